#!/usr/bin/env bash
# Runs the bash completion of brix on command lines over small files and
# compares what it offers with what it should.
# Usage: bash_completion_test.sh BRIX COMPLETION_FILE
# Exits with 77 (skipped) where bash-completion is not installed.
set -uo pipefail
brix=$(realpath "$1")
completion=$(realpath "$2")
framework=/usr/share/bash-completion/bash_completion
[[ -r $framework ]] || { echo "bash-completion is not installed: skipped"; exit 77; }
# shellcheck disable=SC1090
source "$framework"
# shellcheck disable=SC1090
source "$completion"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
mkdir sub
cat >f.json <<'JSON'
{"server": {"host": "h", "port": 1, "tls": false},
 "servers": [{"host": "a"}], "features": ["x", "y"], "name": "n"}
JSON
printf '[Halozat]\nPort=80\nNev=gep\n' >f.ini
cp f.ini ini.cfg
printf '"my key": 1\n"a\\tb": 2\n"host:port": 3\nlist:\n  - 1\n' >odd.yaml

# Completes a line the way readline splits it (at spaces, and at = and : as
# separate words); a line ending in a space completes an empty word.
complete_line() {
  local line=$1 word
  COMP_WORDS=()
  for word in $line; do
    while [[ $word =~ ^([^=:]*)([=:])(.*)$ ]]; do
      [[ -n ${BASH_REMATCH[1]} ]] && COMP_WORDS+=("${BASH_REMATCH[1]}")
      COMP_WORDS+=("${BASH_REMATCH[2]}")
      word=${BASH_REMATCH[3]}
    done
    [[ -n $word ]] && COMP_WORDS+=("$word")
  done
  [[ $line == *" " || $line == *[=:] ]] && COMP_WORDS+=("")
  COMP_WORDS[0]=$brix
  COMP_LINE="$brix ${line#* }"
  COMP_POINT=${#COMP_LINE}
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _brix
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort
}

failures=0
expect() {  # expect LINE WORDS... : the completions are exactly these words
  local line=$1
  shift
  local got want
  got=$(complete_line "$line")
  want=$(printf '%s\n' "$@" | sed '/^$/d' | sort)
  if [[ $got != "$want" ]]; then
    echo "FAIL: brix ${line#* }<TAB>"
    echo "  want: $(echo $want)"
    echo "  got:  $(echo $got)"
    failures=$((failures + 1))
  fi
}
expect_some() {  # expect_some LINE WORDS... : these words are among the completions
  local line=$1 word got
  shift
  got=$(complete_line "$line")
  for word in "$@"; do
    if ! grep -qxF -- "$word" <<<"$got"; then
      echo "FAIL: brix ${line#* }<TAB> does not offer $word (offers: $(echo $got))"
      failures=$((failures + 1))
    fi
  done
}

expect_some "brix " mcp claude version help f.json f.ini sub
expect "brix f.json " get set unset append insert list
expect "brix f.json --dry-run " get set unset append insert list
expect "brix f.json get server." server.host server.port server.tls
expect "brix f.json unset " server.host server.port server.tls servers.0.host features.0 features.1 name port tls
# Short keys: a name that only one value has; two values are named "host".
expect "brix f.json set p" port
expect "brix f.json get h" 
expect "brix --dry-run f.json set --type int n" name
expect "brix f.json append " servers features
expect "brix f.json insert f" features
expect "brix f.json get server.port " 
expect "brix f.json set name=" 
expect "brix f.json set --format=" yaml json toml ini
expect "brix f.json set --type " str int float bool
expect "brix f.ini --encoding 12" 1250 1252
expect "brix f.ini get " Halozat.Port Halozat.Nev Port Nev
expect "brix ini.cfg get " 
expect "brix --format ini ini.cfg get H" Halozat.Port Halozat.Nev
expect "brix ini.cfg --format=ini get H" Halozat.Port Halozat.Nev
expect "brix odd.yaml get my" 'my\ key'
expect "brix odd.yaml get 'my" 'my key'
expect "brix odd.yaml get host:p" port
expect "brix odd.yaml append " list
expect "brix missing.json get " 
expect "brix f.json get --d" --dry-run
expect "brix f.json -- get --d" 
expect "brix mcp --" --root --no-client-roots
expect_some "brix mcp --root " sub
expect "brix claude --st" --status
expect "brix version " 

((failures == 0)) && echo "bash completion offers what it should"
