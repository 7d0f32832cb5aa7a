#!/usr/bin/env bash
# Holds every #include in common/, internal/ and cmd/ against the layer table
# (cmake/layers.txt, or the table given): an include of a higher module, of a
# module on the same floor that the table does not allow, of a module missing
# from the table, or of a system header outside the platform module fails.
# Prints one line per offending include and exits 1; silent and 0 when all hold.
#   scripts/check-layers.sh [table [source root]]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
table=$(realpath "${1:-$here/cmake/layers.txt}")
root=${2:-$here}
cd "$root"

dirs=()
for d in common internal cmd; do [[ -d $d ]] && dirs+=("$d"); done
[[ ${#dirs[@]} -gt 0 ]] || { echo "check-layers: no common/, internal/ or cmd/ under $root" >&2; exit 2; }

grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "${dirs[@]}" \
  --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.inc' |
LC_ALL=C awk -v table="$table" '
function fail(msg) { print file ":" line ": " msg; bad++ }
function isExtern(name,   i) {
  for (i = 1; i <= nextern; i++)
    if (substr(name, 1, length(ext[i])) == ext[i]) return 1
  return 0
}
BEGIN {
  floors = 0
  while ((getline row < table) > 0) {
    sub(/#.*/, "", row); sub(/^[ \t]+/, "", row); sub(/[ \t]+$/, "", row)
    if (row == "") continue
    n = split(row, f, /[ \t]+/)
    if (f[1] == "floor") {
      for (i = 2; i <= n; i++) { level[f[i]] = floors; m = f[i]; sub(/.*\//, "", m); moduleOf[m] = f[i] }
      floors++
    } else if (f[1] == "sideways" && n == 3) sideways[f[2] SUBSEP f[3]] = 1
    else if (f[1] == "never" && n == 3) never[f[2] SUBSEP f[3]] = 1
    else if (f[1] == "system") { for (i = 2; i <= n; i++) sysok[f[i]] = 1 }
    else if (f[1] == "extern") { for (i = 2; i <= n; i++) ext[++nextern] = f[i] }
    else { print table ": cannot read: " row > "/dev/stderr"; exit 2 }
  }
  if (floors == 0) { print table ": no floors" > "/dev/stderr"; exit 2 }
}
{
  # path:line:text
  c1 = index($0, ":"); file = substr($0, 1, c1 - 1); rest = substr($0, c1 + 1)
  c2 = index(rest, ":"); line = substr(rest, 1, c2 - 1); text = substr(rest, c2 + 1)
  split(file, p, "/"); from = p[1] "/" p[2]
  if (!(from in level)) { fail(from " is not in the layer table"); next }
  if (match(text, /"[^"]+"/)) {
    name = substr(text, RSTART + 1, RLENGTH - 2)
    if (index(name, "/") == 0) next  # a header beside the file
    top = substr(name, 1, index(name, "/") - 1)
    if (!(top in moduleOf)) {
      if (!isExtern(name)) fail("\"" name "\": " top "/ is no module of the layer table")
      next
    }
    to = moduleOf[top]
    if (to == from) next
    if ((from SUBSEP to) in never) fail(from " may never include " to " (\"" name "\")")
    else if (level[to] < level[from]) fail(from " may not include " to ", a higher layer (\"" name "\")")
    else if (level[to] == level[from] && !((from SUBSEP to) in sideways))
      fail(from " may not include " to ", on its own floor (\"" name "\")")
  } else if (match(text, /<[^>]+>/)) {
    name = substr(text, RSTART + 1, RLENGTH - 2)
    if (name !~ /[.\/]/ || isExtern(name) || (from in sysok)) next
    fail(from " may not include the system header <" name "> (only the platform module may)")
  }
}
END {
  if (bad) { print bad " include(s) break the layer table " table; exit 1 }
}'
