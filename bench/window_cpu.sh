#!/usr/bin/env bash
# What the game costs in a window: starts its own X server (Xvfb 1024 x 768 x 24), runs the title
# and an autoplay game for 20 s each, RUNS times, and prints per run and as medians:
#   cpu%      process CPU (utime + stime of /proc/PID/stat) over the 20 s, per cent of one core
#   hwm MiB   peak resident memory (VmHWM) at the end of the 20 s
#   threads   threads at the end of the 20 s
#   first ms  from exec to the first frame shown: the wall clock taken just before exec against
#             the game's firstFrameEpochUs (--dump-state), i.e. until SDL_UpdateWindowSurface or
#             SDL_RenderPresent of the first frame has returned
# With lbreakout2 installed (Debian package lbreakout2) it runs beside in the same X server: its
# menu, and a game started from it by clicks, for the same 20 s.
#
#   bench/window_cpu.sh [GAME_DIR] [RUNS]      GAME_DIR defaults to build-rel/game, RUNS to 3
# PELMARIX_PRESENT=surface|renderer is passed on to the game to measure one path.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
GAME_DIR=${1:-$root/build-rel/game}
RUNS=${2:-3}
SECONDS_MEASURED=20
[ -x "$GAME_DIR/pelmarix" ] || { echo "no game at $GAME_DIR" >&2; exit 1; }

WORK=$(mktemp -d)
XVFB_PID=""
PID=""
cleanup() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null && wait "$PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

mkfifo "$WORK/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
XVFB_PID=$!
read -r -t 20 n <"$WORK/display" || { echo "no X server could be started" >&2; exit 1; }
export DISPLAY=":$n"
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

mkdir -p "$WORK/run" "$WORK/home"
chmod 700 "$WORK/run"
export XDG_RUNTIME_DIR="$WORK/run" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
hz=$(getconf CLK_TCK)

# utime + stime in clock ticks.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
status() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/status"; }

# Measures PID from 1 s after its start for SECONDS_MEASURED; prints "cpu hwm threads".
measure() {
  sleep 1
  local t0 t1 w0 w1
  t0=$(ticks "$PID")
  w0=$EPOCHREALTIME
  sleep "$SECONDS_MEASURED"
  t1=$(ticks "$PID")
  w1=$EPOCHREALTIME
  awk -v a="$t0" -v b="$t1" -v w0="$w0" -v w1="$w1" -v hz="$hz" -v hwm="$(status "$PID" VmHWM)" \
    -v th="$(status "$PID" Threads)" \
    'BEGIN { printf "%.1f %.1f %d", (b - a) / hz / (w1 - w0) * 100, hwm / 1024, th }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A results
record() { results[$1]+="$2"$'\n'; }

# A fresh copy of the game each run: it writes block.ini and records beside its binary.
run_game() {
  local what=$1 run=$2
  rm -rf "$WORK/game"
  mkdir -p "$WORK/game"
  cp "$GAME_DIR/pelmarix" "$WORK/game/"
  for d in data stage music wall; do [ -d "$GAME_DIR/$d" ] && cp -r "$GAME_DIR/$d" "$WORK/game/"; done
  local theme
  theme=$(basename "$(ls "$WORK/game/stage/"*.bt2 | head -n 1)" .bt2)
  local args=(--window --frames 1500 --seed "$run" --dump-state "$WORK/state.txt")
  [ "$what" = play ] && args+=(--play "$theme" --autoplay)
  local start=$EPOCHREALTIME
  "$WORK/game/pelmarix" "${args[@]}" >/dev/null 2>&1 &
  PID=$!
  local m
  m=$(measure)
  wait "$PID" || true
  PID=""
  local epoch first path
  epoch=$(awk -F= '$1 == "firstFrameEpochUs" { print $2 }' "$WORK/state.txt")
  path=$(awk -F= '$1 == "present" { print $2 }' "$WORK/state.txt")
  first=$(awk -v s="$start" -v e="$epoch" 'BEGIN { printf "%.1f", (e / 1e6 - s) * 1000 }')
  echo "pelmarix $what run $run: cpu% hwm threads = $m, first ms = $first ($path)"
  read -r cpu hwm threads <<<"$m"
  record "pelmarix $what cpu%" "$cpu"
  record "pelmarix $what hwm MiB" "$hwm"
  record "pelmarix $what threads" "$threads"
  record "pelmarix $what first ms" "$first"
}

# lbreakout2 in a window at its default 640 x 480, with a home of its own; the play run starts a
# game of its original set from the menu.
run_lbreakout2() {
  local what=$1 run=$2
  rm -rf "$WORK/home"
  mkdir -p "$WORK/home"
  HOME="$WORK/home" /usr/games/lbreakout2 >/dev/null 2>&1 &
  PID=$!
  local clicker=""
  if [ "$what" = play ]; then
    local id=""
    for _ in $(seq 1 100); do
      id=$(xdotool search --name LBreakout2 2>/dev/null | head -n 1 || true)
      [ -n "$id" ] && break
      sleep 0.1
    done
    sleep 1
    # Local Game, then Start Original Set (XTEST clicks: it ignores sent events); then a click
    # every two seconds serves the ball again after each miss.
    xdotool windowfocus "$id" 2>/dev/null || true
    xdotool mousemove --window "$id" 190 268 click 1
    sleep 0.7
    xdotool mousemove --window "$id" 183 279 click 1
    (while sleep 2; do xdotool click 1 2>/dev/null || exit 0; done) &
    clicker=$!
  fi
  local m
  m=$(measure)
  [ -n "$clicker" ] && kill "$clicker" 2>/dev/null
  kill "$PID" 2>/dev/null || true
  wait "$PID" 2>/dev/null || true
  PID=""
  echo "lbreakout2 $what run $run: cpu% hwm threads = $m"
  read -r cpu hwm threads <<<"$m"
  record "lbreakout2 $what cpu%" "$cpu"
  record "lbreakout2 $what hwm MiB" "$hwm"
  record "lbreakout2 $what threads" "$threads"
}

uptime
for run in $(seq 1 "$RUNS"); do
  for what in title play; do
    run_game "$what" "$run"
    if [ -x /usr/games/lbreakout2 ]; then run_lbreakout2 "$what" "$run"; fi
  done
done
uptime

echo
echo "medians of $RUNS runs:"
for key in $(printf '%s\n' "${!results[@]}" | sed 's/ /_/g' | sort); do
  name=${key//_/ }
  printf '%-28s %s\n' "$name" "$(printf '%s' "${results[$name]}" | median)"
done
