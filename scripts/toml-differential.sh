#!/bin/sh
# The TOML editor against real TOML files, read back by toml++ on its own.
# Not part of CI: it fetches two Debian packages (apt-get download + dpkg -x)
# into a scratch folder outside the repository.
#
#   scripts/toml-differential.sh [build dir] [more folders with .toml files...]
#
# The checker (toml_differential, built with the tests) sets every leaf of
# every valid file, unsets every member of an inline table and adds a key to
# every inline table; each accepted write must hold exactly the intended
# change. Prints the acceptance by construct and the count of wrong writes,
# which must be 0 (the exit status is 1 otherwise).
set -eu

build=${1:-build}
[ $# -gt 0 ] && shift
checker=$build/tests/tomlsplice/toml_differential
[ -x "$checker" ] || { echo "no checker at $checker (cmake --build $build --target toml_differential)" >&2; exit 2; }

scratch=${TOML_DIFF_DIR:-${TMPDIR:-/tmp}/brix-toml-differential}
mkdir -p "$scratch/debs" "$scratch/x"
if [ -z "$(ls "$scratch/debs" 2>/dev/null)" ]; then
    (cd "$scratch/debs" && apt-get download golang-github-burntsushi-toml-dev librust-toml-edit-dev)
fi
for deb in "$scratch"/debs/*.deb; do dpkg -x "$deb" "$scratch/x"; done

list=$scratch/files
# The test suites' invalid files are out: only valid TOML is written to. So
# are files above 256 KiB (generated manifests): a run per leaf, each parsing
# the whole file, would take hours.
find "$scratch/x" "$@" -name '*.toml' -type f -size -256k 2>/dev/null | grep -v '/invalid/' | sort >"$list"
echo "files: $(wc -l <"$list")"

runs=$scratch/runs.tsv
tr '\n' '\0' <"$list" | xargs -0 "$checker" >"$runs"

awk -F '\t' '
    { key = $1 " / " $2; total[key]++; all++ }
    $3 == "accepted" { ok[key]++; accepted++ }
    $3 == "WRONG" { wrong++; print "WRONG: " $0 }
    END {
        for (k in total) printf "%-50s %5d of %5d  %6.1f %%\n", k, ok[k], total[k], 100 * ok[k] / total[k]
        printf "%-50s %5d of %5d  %6.1f %%\n", "all", accepted, all, all ? 100 * accepted / all : 0
        printf "wrong writes: %d\n", wrong
        exit wrong > 0
    }' "$runs" | sort
echo "refused, by message:"
awk -F '\t' '$3 == "refused" { sub(/^[^:]*: [^:]*: /, "", $6); n[$1 " / " $2 ": " $6]++ } END { for (m in n) print n[m] "\t" m }' "$runs" | sort -rn | head -30
