#!/usr/bin/env bash
# Installs what building brix needs, builds build/brix and shows it on the
# sample file. The tests and what they need come with scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DBRIX_TESTS=OFF >/dev/null
cmake --build build --target brix
echo "== build/brix version"
build/brix version
echo "== build/brix examples/config.json"
build/brix examples/config.json
echo "== build/brix examples/config.json get server.port"
build/brix examples/config.json get server.port
echo "== build/brix examples/config.json set port 9090 --dry-run"
build/brix examples/config.json set port 9090 --dry-run
