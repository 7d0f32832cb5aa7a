#!/usr/bin/env bash
# Runs lintian on a brix package and fails on any warning or error, except
# the tags listed here with the reason they stay.
# Usage: lintian.sh PACKAGE.deb
set -euo pipefail
deb=$1
command -v lintian >/dev/null || { echo "lintian is not installed (scripts/deps.sh --ci installs it)"; exit 1; }
kept_tags=(
  # The project has no public mail address yet; the Maintainer field and the
  # changelog name brix@localhost until it has one.
  bogus-mail-host
  bogus-mail-host-in-debian-changelog
  # The package is built by the project, not uploaded to Debian: there is no
  # ITP bug for the first entry to close.
  initial-upload-closes-no-bugs
)
suppress=()
if ((${#kept_tags[@]})); then suppress=(--suppress-tags "$(IFS=,; echo "${kept_tags[*]}")"); fi
lintian --fail-on error,warning --display-info "${suppress[@]}" "$deb"
echo "lintian: $(basename "$deb") is clean"
