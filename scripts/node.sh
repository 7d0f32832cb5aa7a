#!/usr/bin/env bash
# Prints the path of a Node.js that can run the MCP client tests (20 or newer).
# The machine's own node is used when it is new enough; otherwise the `node`
# package of the npm registry (which ships the binary) is installed into
# .tools/node once, with the machine's npm. Messages go to standard error.
set -euo pipefail
cd "$(dirname "$0")/.."
minimum_major=20
pinned=20.20.2
local_node=$PWD/.tools/node/node_modules/node/bin/node

major() { "$1" -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0; }

if command -v node >/dev/null && (($(major node) >= minimum_major)); then
  command -v node
  exit 0
fi
if [[ -x $local_node ]] && [[ $("$local_node" --version) == "v$pinned" ]]; then
  echo "$local_node"
  exit 0
fi
have=$(command -v node >/dev/null && node --version || echo "nincs")
echo "Node.js $have is older than $minimum_major: installing node@$pinned from npm into .tools/node" >&2
mkdir -p .tools/node
(cd .tools/node && npm install --no-audit --no-fund --no-save --prefix . "node@$pinned" >&2)
[[ -x $local_node ]] || { echo "node@$pinned did not install $local_node" >&2; exit 1; }
echo "$local_node"
