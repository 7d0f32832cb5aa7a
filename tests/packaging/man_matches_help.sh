#!/usr/bin/env bash
# The manual page says what `brix help` says: the same options with the same
# placeholders, every command and every exit code; it carries the program's
# version and renders without a warning.
# Usage: man_matches_help.sh BRIX MANPAGE (the page with its version filled in)
set -uo pipefail
brix=$1
page=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

help_text=$("$brix" help) || { echo "FAIL: brix help"; exit 1; }

# The lines of one section of the help: from its heading to the empty line.
help_section() { awk -v h="$1" '$0 == h { on = 1; next } on && /^$/ { exit } on'; }
# The lines of one .SH section of the page, up to the next .SH.
man_section() { awk -v h=".SH $1" '$0 == h { on = 1; next } on && /^\.SH / { exit } on' "$page"; }
# The line after each .TP, as plain text: "\-" is a dash, fonts and quotes go.
tp_heads() {
  awk 'tp { print; tp = 0 } /^\.TP/ { tp = 1 }' |
    sed -E 's/^\.(B|I|BI|IB|BR|RB|IR|RI) //; s/\\-/-/g; s/\\f[BIRP]//g; s/"//g; s/  +/ /g; s/ +$//'
}

# Options with their placeholders: "--format F", "--dry-run", "--".
help_options=$(help_section "Kapcsolók:" <<<"$help_text" |
  grep -E '^  --' | sed -E 's/^  //; s/  .*//' | sort)
man_options=$(man_section "KAPCSOLÓK" | tp_heads | sort)
if [[ -z $help_options ]]; then
  fail "no options found in brix help"
elif [[ $help_options != "$man_options" ]]; then
  fail "the options of brix help and of the manual page differ:"
  diff <(echo "$help_options") <(echo "$man_options")
fi

# Every option that brix help names anywhere (--root of mcp, ...) is in the page.
for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$help_text" | sort -u); do
  grep -qF -- "${option//-/\\-}" "$page" || fail "option $option of brix help is not in the manual page"
done

# Every command of the usage lines has an entry among the page's commands.
man_commands=" $(man_section "PARANCSOK" | tp_heads | tr -c 'a-z\n-' ' ' | tr '\n' ' ') "
help_commands=$(help_section "Használat:" <<<"$help_text" |
  grep -E '^  brix ' | sed -E 's/^  //; s/  .*//' | tr ' ' '\n' | grep -E '^[a-z]+$' | grep -vx brix | sort -u)
[[ -n $help_commands ]] || fail "no commands found in brix help"
for command in $help_commands; do
  [[ $man_commands == *" $command "* ]] || fail "command $command of brix help has no entry in the manual page"
done

# Every exit code of the help's closing line is described.
man_codes=" $(man_section "KILÉPÉSI KÓD" | tp_heads | tr '\n' ' ') "
help_codes=$(grep -E '^Kilépési kód:' <<<"$help_text" | grep -oE '\b[0-9]+\b')
[[ -n $help_codes ]] || fail "no exit codes found in brix help"
for code in $help_codes; do
  [[ $man_codes == *" $code "* ]] || fail "exit code $code of brix help is not in the manual page"
done

# The registration command's options, once it is part of the build, are the
# ones its own usage lists ("  -name type" lines after "Usage of ...").
claude_help=$("$brix" claude -h 2>&1)
if grep -q '^Usage of ' <<<"$claude_help"; then
  claude_options=$(grep -E '^  -[a-z]' <<<"$claude_help" | awk '{ print "-" $1 }' | sort)
  man_claude_options=$(man_section "BEJEGYZÉS" | tp_heads | awk '{ print $1 }' | sort)
  if [[ $claude_options != "$man_claude_options" ]]; then
    fail "the options of brix claude -h and of the manual page differ:"
    diff <(echo "$claude_options") <(echo "$man_claude_options")
  fi
fi

version=$("$brix" version | sed 's/^brix //')
grep -qE "^\.TH BRIX 1 .*\"brix $version\"" "$page" || fail "the page's title line does not carry version $version"

if command -v groff >/dev/null; then
  warnings=$(LC_ALL=C.UTF-8 groff -k -man -Tutf8 -ww -z "$page" 2>&1)
  [[ -z $warnings ]] || fail "groff warns about the page: $warnings"
  # Every letter is drawn in a UTF-8 terminal, and in the C locale's ASCII
  # output (with man-db's -mtty-char) a letter loses its accent rather than
  # vanishing.
  utf8=$(LC_ALL=C.UTF-8 groff -k -man -Tutf8 "$page" 2>/dev/null)
  [[ $utf8 == *"kommentmegőrző YAML"* && $utf8 == *"fájl"* ]] ||
    fail "groff -Tutf8 drops Hungarian letters"
  ascii_warnings=$(LC_ALL=C groff -k -mtty-char -man -Tascii -ww -z "$page" 2>&1)
  [[ -z $ascii_warnings ]] || fail "groff -Tascii misses glyphs: $ascii_warnings"
  ascii=$(LC_ALL=C groff -k -mtty-char -man -Tascii "$page" 2>/dev/null | sed 's/.\x08//g')
  [[ $ascii == *"kommentmegorzo YAML"* ]] || fail "groff -Tascii does not degrade ő to o"
fi

((failures == 0)) && echo "the manual page agrees with brix help"
