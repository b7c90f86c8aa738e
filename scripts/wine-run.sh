#!/usr/bin/env bash
# wine-run.sh PROGRAM.exe ARGS...: runs a Windows program of the build under Wine, in the
# project's own Wine prefix (.cache/wine-prefix, or $WINEPREFIX when set), made on first use.
# The cross build's ctest runs every Windows test through it (CMAKE_CROSSCOMPILING_EMULATOR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$root/.cache/wine-prefix}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer prompts: the game needs neither.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
wine=$(command -v wine || command -v wine64)
if [ ! -f "$WINEPREFIX/.pelmarix-ready" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  # One maker at a time: parallel tests wait for the first.
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/.pelmarix-ready" ]; then
    rm -rf "$WINEPREFIX"
    DISPLAY= "$wine" wineboot -i >/dev/null 2>&1
    wineserver -w 2>/dev/null || true
    touch "$WINEPREFIX/.pelmarix-ready"
  fi
  flock -u 9
  exec 9>&-
fi
exec "$wine" "$@"
