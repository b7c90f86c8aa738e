#!/usr/bin/env bash
# wine-run.sh PROGRAM.exe ARGS...: runs a Windows program of the build under Wine, in the
# project's own Wine prefix (.cache/wine-prefix, $PELMARIX_CACHE/wine-prefix, or $WINEPREFIX when
# set), made on first use.
# The cross build's ctest runs every Windows test through it (CMAKE_CROSSCOMPILING_EMULATOR).
#   PELMARIX_WINE_SESSION=DIR  runs in a Wine session of its own (its own wineserver) kept in DIR,
#     one per X display: Wine binds its desktop to the display of the session's first program,
#     so a window test's Xvfb and a headless run must not share one. A session prefix links the
#     project prefix's drive and copies its registry, so it costs a second, not a new prefix.
#     `wine-run.sh --end-session` ends the session's servers.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-${PELMARIX_CACHE:-$root/.cache}/wine-prefix}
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
if [ -n "${PELMARIX_WINE_SESSION:-}" ]; then
  if [ "${1:-}" = --end-session ]; then
    for prefix in "$PELMARIX_WINE_SESSION"/prefix-*; do
      [ -d "$prefix" ] && WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    done
    exit 0
  fi
  display=${DISPLAY:-none}
  session="$PELMARIX_WINE_SESSION/prefix-${display//[^A-Za-z0-9]/_}"
  if [ ! -f "$session/.pelmarix-ready" ]; then
    mkdir -p "$session"
    ln -sfn "$WINEPREFIX/drive_c" "$session/drive_c"
    ln -sfn "$WINEPREFIX/dosdevices" "$session/dosdevices"
    cp "$WINEPREFIX"/*.reg "$WINEPREFIX/.update-timestamp" "$session/"
    touch "$session/.pelmarix-ready"
  fi
  export WINEPREFIX=$session
fi
exec "$wine" "$@"
