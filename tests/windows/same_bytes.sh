#!/usr/bin/env bash
# brix.exe under wine must behave byte for byte like the Linux brix: for each
# command below both programs run in their own copy of the same files (called
# by relative name from that folder; "< file" feeds a file to standard input),
# and their exit codes, standard output, standard error and every file left in
# the folder (the edited file, its .bak) are compared.
#
#   tests/windows/same_bytes.sh <linux brix> <brix.exe>
set -euo pipefail
linux_brix=$(realpath "$1")
windows_exe=$(realpath "$2")
wine_run=$(realpath "$(dirname "$0")/../../scripts/wine-run.sh")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fixtures=$work/fixtures
mkdir -p "$fixtures"
cat >"$fixtures/app.yaml" <<'YAML'
# alkalmazás
server:
  host: example.org   # a gép
  port: 8080
users:
  - név: Kovács Péter
    city: Győr
YAML
printf '{\n  "name": "brix",\n  "opts": {"level": 3, "tags": ["a", "b"]}\n}\n' >"$fixtures/cfg.json"
printf '# toml\n[db]\nuser = "admin"\nport = 5432\n' >"$fixtures/cfg.toml"
printf '[Beállítások]\r\nNév=Árvíztűrő tükörfúrógép\r\nVáros=Győr\r\n; megjegyzés\r\n[Hálózat]\r\nCím=példa.hu\r\n' |
  iconv -f UTF-8 -t CP1250 >"$fixtures/hu-1250.ini"
printf '[Général]\nNom=Élodie\nVille=Besançon\n' | iconv -f UTF-8 -t CP1252 >"$fixtures/fr-1252.ini"
printf '{\n  "mcpServers": {\n    "other": {"command": "o"}\n  },\n  "theme": "dark"\n}\n' >"$fixtures/claude.json"
printf '{"mcpServers": {"nuvo-brix": {"command": "C:\\\\brix\\\\brix.exe", "args": ["mcp"]}}}\n' \
  >"$fixtures/claude-registered.json"
# An MCP session: the handshake, then a read and a refused write (no write roots).
cat >"$fixtures/mcp.in" <<'JSON'
{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"t","version":"1"}}}
{"jsonrpc":"2.0","method":"notifications/initialized"}
{"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"get","arguments":{"file":"hu-1250.ini","key":"Beállítások.Név"}}}
{"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"list","arguments":{"file":"app.yaml"}}}
{"jsonrpc":"2.0","id":4,"method":"tools/call","params":{"name":"set","arguments":{"file":"cfg.toml","key":"db.port","value":"1"}}}
JSON

cases=(
  "app.yaml"
  "app.yaml get server.port"
  "app.yaml get users.0.név"
  "app.yaml set server.port 9090"
  "app.yaml set city Pécs"
  "app.yaml set nincs.ilyen --dry-run x"
  "cfg.json"
  "cfg.json get opts.tags.1"
  "cfg.json set opts.level 4"
  "cfg.json set name új"
  "cfg.toml"
  "cfg.toml set db.port 6543"
  "hu-1250.ini"
  "hu-1250.ini get Beállítások.Név"
  "hu-1250.ini get beállítások"
  "hu-1250.ini set Beállítások.Város Székesfehérvár"
  "hu-1250.ini set Hálózat.Cím ő€"
  "hu-1250.ini set Új.Kulcs érték --no-backup"
  "fr-1252.ini"
  "fr-1252.ini set Général.Ville Besançon-les-Bains"
  "nincs.yaml get a"
  "app.yaml get"
  "help"
  "version"
  "claude --claude-config claude.json --exe C:\brix\brix.exe --no-client-roots"
  "claude --status --claude-config claude-registered.json"
  "claude --remove --claude-config claude-registered.json"
  "mcp --no-client-roots < mcp.in"
)

run_in() {  # run_in <folder> <stdin> <program> <args...>
  local dir=$1 input=$2 code=0; shift 2
  (cd "$dir" && exec "$@" <"$input") >"$dir.out" 2>"$dir.err" || code=$?
  echo "$code" >"$dir.code"
}

failed=0
for c in "${cases[@]}"; do
  read -r -a args <<<"$c"
  input=/dev/null
  if ((${#args[@]} >= 2)) && [[ ${args[-2]} == "<" ]]; then
    input=${args[-1]}
    args=("${args[@]:0:${#args[@]}-2}")
  fi
  rm -rf "$work/linux" "$work/windows"
  cp -r "$fixtures" "$work/linux"
  cp -r "$fixtures" "$work/windows"
  run_in "$work/linux" "$input" "$linux_brix" "${args[@]}"
  run_in "$work/windows" "$input" "$wine_run" "$windows_exe" "${args[@]}"
  if [[ ${args[0]} == mcp ]]; then
    # The server answers concurrent calls in the order they finish; one
    # message per line.
    for side in linux windows; do sort -o "$work/$side.out" "$work/$side.out"; done
  fi
  for part in code out err; do
    if ! cmp -s "$work/linux.$part" "$work/windows.$part"; then
      echo "FAIL brix $c: $part differs"
      diff <(od -c "$work/linux.$part") <(od -c "$work/windows.$part") | head -10 || true
      failed=1
    fi
  done
  if ! diff -r "$work/linux" "$work/windows" >/dev/null; then
    echo "FAIL brix $c: the files differ"
    diff -r "$work/linux" "$work/windows" | head -10 || true
    failed=1
  fi
done
if ((failed)); then exit 1; fi
echo "same bytes: ${#cases[@]} commands"
