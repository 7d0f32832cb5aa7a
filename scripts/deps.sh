#!/usr/bin/env bash
# Installs the Debian packages that building brix needs, if any is missing.
#   scripts/deps.sh          what building and running brix needs
#   scripts/deps.sh --package also what building its Debian package needs
#                            (cpack -G DEB: dpkg-shlibdeps, file)
#   scripts/deps.sh --tests  also what the tests need: googletest, benchmark,
#                            the manual page and completion tools, the
#                            Debian package tools, and Node.js 20 or newer
#                            with the pinned MCP clients (npm ci in tests/mcp)
#                            and the YAML test suite's cases (npm ci in
#                            tests/yamlsuite)
#   scripts/deps.sh --ci     also what the sanitizer and fuzzing builds and
#                            the package check need
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-build}
case $mode in
  build | --package | --tests | --ci) ;;
  *) echo "usage: scripts/deps.sh [--package | --tests | --ci]" >&2; exit 2 ;;
esac

packages=(g++ cmake ninja-build pkg-config libyaml-dev nlohmann-json3-dev
          libtomlplusplus-dev libutf8proc-dev)
if [[ $mode != build ]]; then
  # The Debian package (cpack -G DEB: dpkg-shlibdeps, file).
  packages+=(dpkg-dev file)
fi
if [[ $mode == --tests || $mode == --ci ]]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev)
  # The tests of the manual page and of the shell completion.
  packages+=(groff-base bash-completion zsh)
  # npm fetches the MCP clients over HTTPS.
  packages+=(ca-certificates)
  if ! command -v npm >/dev/null; then packages+=(npm); fi
fi
if [[ $mode == --ci ]]; then
  packages+=(clang libclang-rt-dev lintian)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
[[ $mode == build || $mode == --package ]] && exit 0

# The official MCP clients and the YAML test suite's cases, exactly as
# pinned, installed by the Node.js that runs the clients; again only when a
# lock file changed.
node=$(scripts/node.sh)
for dir in tests/mcp tests/yamlsuite; do
  lock=$dir/package-lock.json
  stamp=$dir/node_modules/.installed-package-lock.json
  if ! cmp -s "$lock" "$stamp"; then
    echo "installing the pinned npm packages (npm ci in $dir, Node.js $("$node" --version))"
    (cd "$dir" && PATH="$(dirname "$node"):$PATH" npm ci --no-audit --no-fund)
    cp "$lock" "$stamp"
  fi
done
