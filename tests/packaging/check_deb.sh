#!/usr/bin/env bash
# Checks a Debian package of brix without installing it: unpacked into a
# scratch root it holds exactly the program, its manual page, its completion
# files, its copyright and its Debian changelog; its version is the program's
# own and the changelog's latest; its dependencies were computed; the unpacked
# program runs.
# Usage: check_deb.sh PACKAGE.deb
set -euo pipefail
deb=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"

got=$(cd "$root" && find . -type f -o -type l | sort)
want="./usr/bin/brix
./usr/share/bash-completion/completions/brix
./usr/share/doc/brix/changelog.Debian.gz
./usr/share/doc/brix/copyright
./usr/share/man/man1/brix.1.gz
./usr/share/zsh/vendor-completions/_brix"
if [[ $got != "$want" ]]; then
  echo "FAIL: the package's files differ from the expected ones:"
  diff <(echo "$want") <(echo "$got") || true
  exit 1
fi

program_version=$("$root/usr/bin/brix" version)
package_version=$(dpkg-deb -f "$deb" Version)
if [[ "brix ${package_version%-*}" != "$program_version" ]]; then
  echo "FAIL: package version $package_version, program says: $program_version"
  exit 1
fi
changelog_version=$(zcat "$root/usr/share/doc/brix/changelog.Debian.gz" | sed -nE '1s/^brix \(([^)]+)\).*/\1/p')
if [[ $changelog_version != "$package_version" ]]; then
  echo "FAIL: the Debian changelog's latest entry is '$changelog_version', the package is $package_version"
  echo "      (a new version needs its entry in cmake/debian/changelog)"
  exit 1
fi
[[ $(dpkg-deb -f "$deb" Package) == brix ]] || { echo "FAIL: package name"; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libyaml-0-2 libutf8proc2 libtomlplusplus3; do
  [[ $depends == *"$library"* ]] || { echo "FAIL: Depends ($depends) lacks $library"; exit 1; }
done
zcat "$root/usr/share/man/man1/brix.1.gz" | grep -q "^\.TH BRIX 1 .*\"$program_version\"" ||
  { echo "FAIL: the manual page does not carry $program_version"; exit 1; }
echo "$(basename "$deb"): $(dpkg-deb -f "$deb" Package) ${package_version}, files and dependencies as expected"
