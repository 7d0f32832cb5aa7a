#!/usr/bin/env bash
# `cmake --install` puts the program, its manual page, its completion files and
# its copyright notice in their places, and nothing else (no library, no test,
# no Debian changelog outside the package).
# Usage: install_file_list.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1
build=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix/usr/local" >/dev/null

got=$(cd "$prefix" && find . -type f -o -type l | sort)
want="./usr/local/bin/brix
./usr/local/share/bash-completion/completions/brix
./usr/local/share/doc/brix/copyright
./usr/local/share/man/man1/brix.1.gz
./usr/local/share/zsh/site-functions/_brix"
if [[ $got != "$want" ]]; then
  echo "FAIL: installed files differ from the expected ones:"
  diff <(echo "$want") <(echo "$got") || true
  exit 1
fi
"$prefix/usr/local/bin/brix" version >/dev/null
gzip -t "$prefix/usr/local/share/man/man1/brix.1.gz"
echo "cmake --install puts exactly the program, its manual page, its completion and its copyright in place"
