#!/usr/bin/env bash
# Real-file acceptance of YAML writes. Gathers about 400 YAML files of the
# kinds people edit (playbooks and task lists whose root is a list, role
# defaults, command and argument specs, CI pipelines, compose-style and
# Kubernetes-style manifests, multi-document streams, changelogs) from Debian
# packages (apt-get download, dpkg -x into a scratch folder), then has the
# brix binary write to each of them: a new value of its kind for every leaf,
# unset, a new key beside existing keys, append and insert in lists; every
# accepted write is proven against an independent reading of the new text
# (tests/support/yamlmeaning). Prints the acceptance overall, by operation, by
# construct and by refusal reason, and every wrong write; exits 1 when a write
# was wrong.
#
# Not part of CI: it downloads about 20 MB of packages and runs some tens of
# thousands of brix processes (a few minutes).
#
#   scripts/yaml-acceptance.sh [build dir [scratch dir]]
# The build dir (default build) must hold brix and yaml_acceptance:
#   cmake --build build --target brix yaml_acceptance
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
scratch=${2:-${TMPDIR:-/tmp}/brix-yaml-acceptance}
total=400

brix=$build/brix
measure=$build/tests/yamlsuite/yaml_acceptance
for exe in "$brix" "$measure"; do
  [[ -x $exe ]] || { echo "missing $exe: cmake --build $build --target brix yaml_acceptance" >&2; exit 2; }
done

# Packages with many YAML files of those kinds.
packages=(ansible ansible-core golang-k8s-sigs-structured-merge-diff-dev golang-k8s-kube-openapi-dev
          golang-github-docker-docker-dev patroni podman-compose)
mkdir -p "$scratch/debs" "$scratch/files"
(
  cd "$scratch/debs"
  missing=()
  for p in "${packages[@]}"; do compgen -G "${p}_*.deb" >/dev/null || missing+=("$p"); done
  if ((${#missing[@]})); then
    echo "downloading: ${missing[*]}"
    apt-get download "${missing[@]}" 2>/dev/null || { apt-get update -qq && apt-get download "${missing[@]}"; }
  fi
)
for deb in "$scratch"/debs/*.deb; do
  name=$(basename "$deb" .deb)
  [[ -d $scratch/files/$name ]] || dpkg -x "$deb" "$scratch/files/$name"
  echo "package: $name"
done

all=$scratch/all.txt
find "$scratch/files" -type f \( -name '*.yml' -o -name '*.yaml' \) | LC_ALL=C sort >"$all"

# n lines of stdin, evenly spread.
pick() {
  awk -v n="$1" '{a[NR] = $0} END {
    if (NR <= n) { for (i = 1; i <= NR; i++) print a[i] }
    else { for (i = 0; i < n; i++) print a[int(i * NR / n) + 1] } }'
}
withLine() { tr '\n' '\0' <"$all" | xargs -0 grep -lE "$1" 2>/dev/null || true; }
# Streams with more than one document: "---" lines, counting content before the first.
multiDocument() {
  tr '\n' '\0' <"$all" | xargs -0 awk '
    FNR == 1 { n = 0; seen = 0 }
    /^---/ { n++; seen = 1; next }
    !seen && !/^[ \t]*(#|%|$)/ { n++; seen = 1 }
    n >= 2 { print FILENAME; nextfile }'
}
# Files whose root is a list: the first line of content starts with "- ".
rootList() {
  tr '\n' '\0' <"$all" | xargs -0 awk '
    FNR == 1 { done = 0 }
    done { next }
    /^[ \t]*(#|%|$)/ || /^---[ \t]*$/ { next }
    { done = 1; if (/^- / || /^-$/) print FILENAME }'
}

# A category may be empty (grep fails then): no pipefail while choosing.
set +o pipefail
chosen=$scratch/chosen.txt
{
  withLine '^kind: ' | pick 40
  withLine '^services:' | pick 20
  grep -E '(pipelines|codecov|shippable|travis|gitlab-ci|/workflows/|molecule\.yml|execution-environment)' "$all" | pick 60
  multiDocument | pick 40
  rootList | pick 120
  grep -E '(argument_specs\.yml|/meta/runtime\.yml|/config/[^/]*\.yml|/meta/main\.yml)' "$all" | pick 50
  grep -E 'changelog\.yaml$' "$all" | pick 10
  pick "$total" <"$all"
} | awk -v n="$total" '!seen[$0]++ && kept++ < n' >"$chosen"
set -o pipefail
echo "files chosen: $(wc -l <"$chosen") of $(wc -l <"$all") (list in $chosen)"
echo
"$measure" "$brix" "$chosen"
