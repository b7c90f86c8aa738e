#!/usr/bin/env bash
# windows-window-cpu.sh [WINDOWS_GAME_DIR] [LINUX_GAME_DIR] [SECONDS]: what the title costs in a
# window, the Windows exe under Wine beside the Linux build, one after the other in the same Xvfb
# (1024 x 768 x 24). Each is measured for SECONDS (default 20) once its window has been shown for
# 3 s: the process's CPU (utime + stime), for Wine the game's process plus its session's
# wineserver, in per cent of one core; then the ratio.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
windows=$(cd "${1:-$root/build-win/game}" && pwd)
linux=$(cd "${2:-$root/build-linux-data/game}" && pwd)
measured=${3:-20}
work=$(mktemp -d)
xvfb="" pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  PELMARIX_WINE_SESSION="$work/wine" "$root/scripts/wine-run.sh" --end-session
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
read -r -t 20 n <"$work/display"
export DISPLAY=":$n" SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work/run"
mkdir -p "$work/run" && chmod 700 "$work/run"
hz=$(getconf CLK_TCK)
ticks() { local t=0 p; for p in "$@"; do t=$((t + $(awk '{ print $14 + $15 }' "/proc/$p/stat"))); done; echo "$t"; }
copy() { mkdir -p "$2"; cp "$1"/pelmarix* "$2/"; cp "$1"/*.dll "$2/" 2>/dev/null || true
         for d in data stage music wall; do cp -r "$1/$d" "$2/"; done; }
wait_window() {
  for _ in $(seq 1 1800); do
    [ -n "$(xdotool search --onlyvisible --class pelmarix 2>/dev/null | head -n 1)" ] && return 0
    sleep 0.1
  done
  echo "no window" >&2; cat "$work"/*.err >&2; exit 1
}
measure() {  # PIDS...: CPU per cent of one core over $measured s
  local t0 t1 w0 w1
  sleep 3
  t0=$(ticks "$@"); w0=$EPOCHREALTIME
  sleep "$measured"
  t1=$(ticks "$@"); w1=$EPOCHREALTIME
  awk -v a="$t0" -v b="$t1" -v w0="$w0" -v w1="$w1" -v hz="$hz" 'BEGIN { printf "%.1f", (b - a) / hz / (w1 - w0) * 100 }'
}

copy "$linux" "$work/linux"
SDL_VIDEODRIVER=x11 "$work/linux/pelmarix" --window 2>"$work/linux.err" &
pid=$!
wait_window
linux_cpu=$(measure "$pid")
kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""
sleep 1

copy "$windows" "$work/windows"
export PELMARIX_WINE_SESSION="$work/wine"
"$root/scripts/wine-run.sh" "$work/windows/pelmarix.exe" --window 2>"$work/windows.err" &
pid=$!
wait_window
# The session's own wineserver: it works in a folder named after the prefix's device and inode.
prefix="$work/wine/prefix-${DISPLAY//[^A-Za-z0-9]/_}"
tag="server-$(stat -c %D "$prefix")-$(printf '%x' "$(stat -c %i "$prefix")")"
server=""
for p in $(pgrep wineserver); do
  [ "$(basename "$(readlink "/proc/$p/cwd" 2>/dev/null)")" = "$tag" ] && server=$p
done
[ -n "$server" ] || echo "note: the session's wineserver was not found; the game's process only" >&2
windows_cpu=$(measure "$pid" $server)
echo "title in a window, CPU per cent of one core over ${measured} s:"
echo "  Linux build:          $linux_cpu"
echo "  Windows exe (Wine):   $windows_cpu (game process and its wineserver)"
awk -v l="$linux_cpu" -v w="$windows_cpu" 'BEGIN { if (l > 0) printf "  ratio Windows/Linux:  %.2f\n", w / l }'
