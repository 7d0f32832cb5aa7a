#!/usr/bin/env bash
# Installs what the tests need, builds everything with its tests and runs
# them. Under CI (CI=true) warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --tests
node=$(scripts/node.sh)
echo "== the MCP client tests run with Node.js $("$node" --version): $node"
werror=OFF
if [[ "${CI:-}" == "true" ]]; then werror=ON; fi
cmake -S . -B build -G Ninja -DBRIX_TESTS=ON -DBRIX_BENCH=ON -DBRIX_WERROR=$werror \
  -DNODE_EXECUTABLE="$node" >/dev/null
cmake --build build
cd build
ctest --output-on-failure -j2
