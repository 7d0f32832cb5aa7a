#!/usr/bin/env bash
# Installs the Debian packages that building and testing brix need, if any is
# missing. Pass "--ci" to add what the sanitizer and fuzzing builds need.
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config libyaml-dev nlohmann-json3-dev
          libtomlplusplus-dev libutf8proc-dev libgtest-dev libgmock-dev libbenchmark-dev)
if [[ "${1:-}" == "--ci" ]]; then
  packages+=(clang libclang-rt-dev)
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
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
