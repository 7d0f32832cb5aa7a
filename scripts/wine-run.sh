#!/usr/bin/env bash
# Runs a Windows program under 64-bit wine: scripts/wine-run.sh prog.exe args...
# The wine prefix lives in the Windows build folder (WINEPREFIX overrides it),
# is made once, and wine's own diagnostics are silenced so that the program's
# output is exactly its own.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$here/${BRIX_WINDOWS_BUILD:-build-windows}/wineprefix}
export WINEDEBUG=-all
# Arguments reach the program as UTF-8 text whatever the caller's locale.
export LC_ALL=C.UTF-8
wine=$(command -v wine64 || true)
if [[ -z $wine ]]; then
  # Debian 12 installs the 64-bit loader outside PATH; its "wine" launcher
  # would look for the 32-bit one first.
  wine=/usr/lib/wine/wine64
  export WINELOADER=$wine
fi
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  mkdir -p "$WINEPREFIX"
  WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" wineboot -i >/dev/null 2>&1
fi
exec "$wine" "$@"
