#!/usr/bin/env zsh
# Runs the zsh completion of brix on command lines over small files, with the
# completion system's builtins replaced by stand-ins that print what they are
# given, and compares that with what it should offer.
# Usage: zsh_completion_test.zsh BRIX COMPLETION_FILE
emulate -R zsh
brix=${1:A}
completion=${2:A}

dir=$(mktemp -d)
trap 'rm -rf $dir' EXIT
cd $dir || exit 1
print -r -- '{"server": {"host": "h", "port": 1, "tls": false},
 "servers": [{"host": "a"}], "features": ["x", "y"], "name": "n"}' >f.json
printf '[Halozat]\nPort=80\nNev=gep\n' >ini.cfg
printf '"my key": 1\n"a\\tb": 2\n"host:port": 3\nlist:\n  - 1\n' >odd.yaml

# Stand-ins: each prints the words it would offer that begin with PREFIX.
offer() { local w; for w in "$@"; do [[ $w == ${PREFIX}* ]] && print -r -- $w; done }
compadd() { local array; while (( $# )); do [[ $1 == -a ]] && array=$2; shift; done; offer ${(P)array}; }
_describe() { local -a entries; entries=(${(P)4}); offer ${entries%%:*}; }
_files() { print -r -- '<files>'; }
_directories() { print -r -- '<directories>'; }
_arguments() { local spec; for spec in "$@"; do spec=${spec#\*}; offer ${spec%%[=\[]*}; done; }
compset() { [[ $1 == -P ]] && PREFIX=${PREFIX#*=}; }

complete_line() {
  local line=$1 PREFIX CURRENT
  local -a words
  words=(${(z)line})
  [[ $line == *' ' ]] && words+=('')
  words[1]=$brix
  CURRENT=$#words
  PREFIX=$words[CURRENT]
  source $completion | sort
}

failures=0
expect() {  # expect LINE WORDS... : the completions are exactly these words
  local line=$1 got want
  shift
  got=$(complete_line $line)
  want=$(print -rl -- "$@" | sed '/^$/d' | sort)
  if [[ $got != $want ]]; then
    print -r -- "FAIL: brix ${line#* }<TAB>"
    print -r -- "  want: ${(f)want}"
    print -r -- "  got:  ${(f)got}"
    (( failures++ ))
  fi
}

expect 'brix ' mcp claude version help '<files>'
expect 'brix f.json ' get set unset append insert list
expect 'brix f.json get server.' server.host server.port server.tls
expect 'brix --dry-run f.json set --type int n' name
expect 'brix f.json append ' servers features
expect 'brix f.json set p' port
expect 'brix f.json get h'
expect 'brix f.json get server.port '
expect 'brix f.json set name='
expect 'brix f.json --type ' str int float bool
expect 'brix f.json set --format=' yaml json toml ini
expect 'brix f.json get --d' --dry-run
expect 'brix ini.cfg get '
expect 'brix --format ini ini.cfg get H' Halozat.Port Halozat.Nev
expect 'brix ini.cfg --format=ini get H' Halozat.Port Halozat.Nev
expect 'brix odd.yaml get ' 'my key' host:port list.0
expect 'brix odd.yaml insert ' list
expect 'brix missing.json get '
expect 'brix mcp --' --root --no-client-roots
expect 'brix claude --st' --status
expect 'brix version '

(( failures == 0 )) && print "zsh completion offers what it should"
