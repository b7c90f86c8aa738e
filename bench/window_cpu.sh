#!/usr/bin/env bash
# What the game costs on screen, beside lbreakout2: starts its own X server (Xvfb, 1024 x 768 x 24
# unless --screen says otherwise), runs the title and an autoplay game for 20 s each, RUNS times,
# alternating with lbreakout2 in the same X server, and prints per run and as medians:
#   cpu%       process CPU (utime + stime of /proc/PID/stat) over the 20 s, per cent of one core
#   xvfb cpu%  the X server's CPU over the same 20 s (what drawing the pictures sent costs it)
#   hwm MiB    peak resident memory (VmHWM) at the end of the 20 s
#   threads    threads at the end of the 20 s
#   first ms   from exec to the first picture sent to the X server (bench/x_put_counter.c,
#              preloaded into both programs, takes the wall clock of the first XShmPutImage or
#              XPutImage)
#   puts/s     pictures sent to the X server a second over the 20 s (a present may send several
#              rectangles)
#   sent MB/s  their bytes a second
#   sent/pic   (the game) bytes sent a present against the bytes of its whole picture (640 x 480
#              scaled to fit the screen or window, 4 bytes a pixel), at its 62.5 presents a second:
#              1.0 sends the whole picture every frame, above 1.0 bars too, below it only what
#              changed
#   exit ms    (title) from an Escape key to the end of the process
# Full screen (--full): the game takes the screen (block.ini's WindowMode=0) and lbreakout2 runs
# with its fullscreen option. The machine may be shared: the load average is printed before and
# after; the CPU figures are per process, so they hold up fairly well under load, the first
# frame and exit times less so.
#
#   bench/window_cpu.sh [--full] [--screen WxH] [GAME_DIR] [RUNS]
#       GAME_DIR defaults to build-rel/game, RUNS to 3
# PELMARIX_PRESENT=surface|renderer is passed on to the game to measure one path.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
FULL=0
SCREEN=1024x768
while [ $# -gt 0 ]; do
  case $1 in
    --full) FULL=1; shift ;;
    --screen) SCREEN=$2; shift 2 ;;
    *) break ;;
  esac
done
GAME_DIR=${1:-$root/build-rel/game}
RUNS=${2:-3}
SECONDS_MEASURED=${SECONDS_MEASURED:-20}
GAME_FPS=62.5  # FrameRoop 16 ms
[ -x "$GAME_DIR/pelmarix" ] || { echo "no game at $GAME_DIR" >&2; exit 1; }
SCREEN_W=${SCREEN%x*}
SCREEN_H=${SCREEN#*x}

WORK=$(mktemp -d)
XVFB_PID=""
PID=""
cleanup() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null && wait "$PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

cc -O2 -shared -fPIC -o "$WORK/x_put_counter.so" "$root/bench/x_put_counter.c" -ldl

mkfifo "$WORK/display"
Xvfb -displayfd 3 -screen 0 "${SCREEN}x24" -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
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
# The counters of x_put_counter.c: "puts bytes firstEpochUs".
counters() {
  if [ -s "$WORK/puts" ]; then od -An -t u8 -v "$WORK/puts" | tr -s ' \n' ' '; else echo 0 0 0; fi
}

# The bytes of the whole picture: the 640 x 480 game fitted to the screen (full screen) or the
# 640 x 480 window.
if [ "$FULL" = 1 ]; then
  PICTURE=$(awk -v w="$SCREEN_W" -v h="$SCREEN_H" \
    'BEGIN { pw = w; if (pw * 3 > h * 4) pw = int(h * 4 / 3); printf "%d", pw * int(pw * 3 / 4) * 4 }')
else
  PICTURE=$((640 * 480 * 4))
fi

# Measures PID from 1 s after its start for SECONDS_MEASURED; prints
# "cpu hwm threads xvfbcpu puts/s sentMB/s sent/pic".
measure() {
  sleep 1
  local t0 t1 x0 x1 w0 w1 c0 c1
  t0=$(ticks "$PID")
  x0=$(ticks "$XVFB_PID")
  c0=$(counters)
  w0=$EPOCHREALTIME
  sleep "$SECONDS_MEASURED"
  # A program that ended within the time has nothing to say (lbreakout2 in full screen now and
  # then quits at start).
  if ! t1=$(ticks "$PID" 2>/dev/null) || [ -z "$t1" ]; then
    echo "-"
    return
  fi
  x1=$(ticks "$XVFB_PID")
  c1=$(counters)
  w1=$EPOCHREALTIME
  awk -v a="$t0" -v b="$t1" -v xa="$x0" -v xb="$x1" -v w0="$w0" -v w1="$w1" -v hz="$hz" \
    -v hwm="$(status "$PID" VmHWM)" -v th="$(status "$PID" Threads)" -v c0="$c0" -v c1="$c1" \
    -v pic="$PICTURE" -v fps="$GAME_FPS" \
    'BEGIN { split(c0, p, " "); split(c1, q, " "); s = w1 - w0
             printf "%.1f %.1f %d %.1f %.1f %.2f %.3f", (b - a) / hz / s * 100, hwm / 1024, th,
               (xb - xa) / hz / s * 100, (q[1] - p[1]) / s, (q[2] - p[2]) / s / 1e6,
               (q[2] - p[2]) / s / (pic * fps) }'
}

# The wall clock of the first picture sent, in ms after start (an epoch in seconds).
first_ms() {
  awk -v s="$1" -v c="$(counters)" \
    'BEGIN { split(c, q, " "); if (q[3] == 0) print "-"; else printf "%.1f", (q[3] / 1e6 - s) * 1000 }'
}

median() { grep -v '^-$' | sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A results
record() { results[$1]+="$2"$'\n'; }
record_measure() {
  local who=$1 m=$2 first=$3
  local cpu hwm threads xcpu puts mbs sent
  [ "$m" = "-" ] && return 0
  read -r cpu hwm threads xcpu puts mbs sent <<<"$m"
  record "$who cpu%" "$cpu"
  record "$who xvfb cpu%" "$xcpu"
  record "$who hwm MiB" "$hwm"
  record "$who threads" "$threads"
  record "$who first ms" "$first"
  record "$who puts/s" "$puts"
  record "$who sent MB/s" "$mbs"
  [ "${who%% *}" = pelmarix ] && record "$who sent/pic" "$sent"
  return 0
}

# Sends Escape to the focused window and times the process's end; "-" when it did not end.
time_exit() {
  local start=$EPOCHREALTIME
  xdotool key Escape 2>/dev/null || true
  for _ in $(seq 1 2500); do  # up to about 5 s: the exit writes block.ini with an fsync
    kill -0 "$PID" 2>/dev/null || break
    [ "$(awk '{ print $3 }' "/proc/$PID/stat" 2>/dev/null)" = Z ] && break
    sleep 0.002
  done
  if kill -0 "$PID" 2>/dev/null && [ "$(awk '{ print $3 }' "/proc/$PID/stat" 2>/dev/null)" != Z ]; then
    echo "-"
  else
    awk -v s="$start" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.1f", (e - s) * 1000 }'
  fi
}

# A fresh copy of the game each run: it writes block.ini and records beside its binary.
run_game() {
  local what=$1 run=$2
  rm -rf "$WORK/game" "$WORK/puts"
  mkdir -p "$WORK/game"
  cp "$GAME_DIR/pelmarix" "$WORK/game/"
  for d in data stage music wall; do [ -d "$GAME_DIR/$d" ] && cp -r "$GAME_DIR/$d" "$WORK/game/"; done
  local theme
  theme=$(basename "$(ls "$WORK/game/stage/"*.bt2 | head -n 1)" .bt2)
  local args=(--frames 100000 --seed "$run" --dump-state "$WORK/state.txt")
  if [ "$FULL" = 1 ]; then
    printf '[Graphic]\r\nWindowMode=0\r\n' >"$WORK/game/block.ini"
  else
    args+=(--window)
  fi
  [ "$what" = play ] && args+=(--play "$theme" --autoplay)
  local start=$EPOCHREALTIME
  X_PUT_COUNTER="$WORK/puts" LD_PRELOAD="$WORK/x_put_counter.so" \
    "$WORK/game/pelmarix" "${args[@]}" >/dev/null 2>&1 &
  PID=$!
  local m first exit_ms="-"
  m=$(measure)
  first=$(first_ms "$start")
  [ "$what" = title ] && exit_ms=$(time_exit)
  kill "$PID" 2>/dev/null || true
  wait "$PID" 2>/dev/null || true
  PID=""
  local path
  path=$(awk -F= '$1 == "present" { print $2 }' "$WORK/state.txt" 2>/dev/null || true)
  echo "pelmarix $what run $run: cpu% hwm threads xvfb% puts/s MB/s sent/pic = $m, first ms = $first, exit ms = $exit_ms (${path:-?})"
  record_measure "pelmarix $what" "$m" "$first"
  [ "$what" = title ] && record "pelmarix title exit ms" "$exit_ms"
  return 0
}

# lbreakout2 at its 640 x 480, with a home of its own (full screen through its own option); the
# play run starts a game of its original set from the menu.
lbreakout2_home() {
  rm -rf "$WORK/home"
  mkdir -p "$WORK/home/.lgames"
  [ -f "$WORK/lbreakout2.conf" ] && cp "$WORK/lbreakout2.conf" "$WORK/home/.lgames/"
  return 0
}
# A copy of the binary without its setgid bit, so that the counter can be preloaded (the loader
# ignores LD_PRELOAD for a setgid program). Its configuration file is its own binary-separated format: it is written by one short run, and
# its fullscreen entry turned on.
prepare_lbreakout2() {
  lbreakout2_home
  HOME="$WORK/home" "$WORK/lbreakout2" >/dev/null 2>&1 &
  PID=$!
  sleep 2
  xdotool key Escape 2>/dev/null || true  # it writes the file as it quits
  sleep 1
  kill "$PID" 2>/dev/null || true
  wait "$PID" 2>/dev/null || true
  PID=""
  [ -f "$WORK/home/.lgames/lbreakout2.conf" ] || { echo "lbreakout2 wrote no configuration" >&2; exit 1; }
  LC_ALL=C sed "s/^fullscreen\(.\)0/fullscreen\11/" "$WORK/home/.lgames/lbreakout2.conf" \
    >"$WORK/lbreakout2.conf"
}

run_lbreakout2() {
  local what=$1 run=$2 attempt
  for attempt in 1 2 3; do
    run_lbreakout2_once "$what" "$run" && return 0
    echo "lbreakout2 $what run $run ended early; again"
  done
}

# False when lbreakout2 ended before its time was up.
run_lbreakout2_once() {
  local what=$1 run=$2
  lbreakout2_home
  rm -f "$WORK/puts"
  local start=$EPOCHREALTIME
  HOME="$WORK/home" X_PUT_COUNTER="$WORK/puts" LD_PRELOAD="$WORK/x_put_counter.so" \
    "$WORK/lbreakout2" >/dev/null 2>&1 &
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
    # In full screen its 640 x 480 picture stands unscaled in the middle of the screen.
    xdotool windowfocus "$id" 2>/dev/null || true
    if [ "$FULL" = 1 ]; then
      local ox=$(((SCREEN_W - 640) / 2)) oy=$(((SCREEN_H - 480) / 2))
      xdotool mousemove $((ox + 190)) $((oy + 268)) click 1
      sleep 0.7
      xdotool mousemove $((ox + 183)) $((oy + 279)) click 1
    else
      xdotool mousemove --window "$id" 190 268 click 1
      sleep 0.7
      xdotool mousemove --window "$id" 183 279 click 1
    fi
    (while sleep 2; do xdotool click 1 2>/dev/null || exit 0; done) &
    clicker=$!
  fi
  local m first
  m=$(measure)
  first=$(first_ms "$start")
  [ -n "$clicker" ] && kill "$clicker" 2>/dev/null
  kill "$PID" 2>/dev/null || true
  wait "$PID" 2>/dev/null || true
  PID=""
  [ "$m" = "-" ] && return 1
  echo "lbreakout2 $what run $run: cpu% hwm threads xvfb% puts/s MB/s sent/pic = $m, first ms = $first"
  record_measure "lbreakout2 $what" "$m" "$first"
}

have_lbreakout2=0
[ -x /usr/games/lbreakout2 ] && have_lbreakout2=1
if [ "$have_lbreakout2" = 1 ]; then
  cp /usr/games/lbreakout2 "$WORK/lbreakout2"
  chmod 755 "$WORK/lbreakout2"
  [ "$FULL" = 1 ] && prepare_lbreakout2
fi

echo "screen $SCREEN, $([ "$FULL" = 1 ] && echo "full screen" || echo "window"), picture $PICTURE bytes"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for run in $(seq 1 "$RUNS"); do
  for what in title play; do
    run_game "$what" "$run"
    if [ "$have_lbreakout2" = 1 ]; then run_lbreakout2 "$what" "$run"; fi
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

echo
echo "medians of $RUNS runs:"
for key in $(printf '%s\n' "${!results[@]}" | sed 's/ /_/g' | sort); do
  name=${key//_/ }
  printf '%-28s %s\n' "$name" "$(printf '%s' "${results[$name]}" | median)"
done
if [ "$have_lbreakout2" = 1 ]; then
  echo
  echo "pelmarix / lbreakout2:"
  for what in title play; do
    for m in "cpu%" "first ms"; do
      a=$(printf '%s' "${results[pelmarix $what $m]}" | median)
      b=$(printf '%s' "${results[lbreakout2 $what $m]}" | median)
      awk -v n="$what $m" -v a="$a" -v b="$b" 'BEGIN { if (b + 0 > 0) printf "%-28s %.2f\n", n, a / b }'
    done
  done
fi
