#!/usr/bin/env bash
# Installs what is missing, builds everything with its tests and runs them.
# Under CI (CI=true) warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
werror=OFF
if [[ "${CI:-}" == "true" ]]; then werror=ON; fi
cmake -S . -B build -G Ninja -DBRIX_TESTS=ON -DBRIX_BENCH=ON -DBRIX_WERROR=$werror >/dev/null
cmake --build build
cd build
ctest --output-on-failure -j2
