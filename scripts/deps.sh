#!/usr/bin/env bash
# Installs the Debian packages that building and testing brix need, if any is
# missing, and the pinned npm packages of the MCP client tests. Pass "--ci" to
# add what the sanitizer and fuzzing builds need.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake ninja-build pkg-config libyaml-dev nlohmann-json3-dev
          libtomlplusplus-dev libutf8proc-dev libgtest-dev libgmock-dev libbenchmark-dev)
# The Debian package (cpack -G DEB: dpkg-shlibdeps, file) and the tests of the
# manual page and of the shell completion.
packages+=(dpkg-dev file groff-base bash-completion zsh)
if [[ "${1:-}" == "--ci" ]]; then
  packages+=(clang libclang-rt-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# Node.js runs the official MCP clients; a machine that has it keeps its own.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  missing+=(nodejs npm)
fi
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

# The official MCP clients, exactly as pinned; installed again only when the lock file changed.
lock=tests/mcp/package-lock.json
stamp=tests/mcp/node_modules/.installed-package-lock.json
if ! cmp -s "$lock" "$stamp"; then
  echo "installing the MCP clients (npm ci in tests/mcp)"
  (cd tests/mcp && npm ci --no-audit --no-fund --loglevel=error)
  cp "$lock" "$stamp"
fi
