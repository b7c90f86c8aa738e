#!/usr/bin/env bash
# While the game runs, a second start ends at once with code 0 and one line, and opens no window.
. "$(dirname "$0")/common.sh"
make_game_copy
start_x
start_game --window
wait_for_window >/dev/null
before=$(xdotool search --class pelmarix | wc -l)
start=$(date +%s%N)
set +e
timeout 10 "$WORK/game/pelmarix" --window >"$WORK/out.txt" 2>&1
code=$?
set -e
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
after=$(xdotool search --class pelmarix | wc -l)
[ "$code" -eq 0 ] || { echo "second start ended with $code" >&2; exit 1; }
[ "$(cat "$WORK/out.txt")" = "pelmarix: already running" ] ||
  { echo "second start printed: $(cat "$WORK/out.txt")" >&2; exit 1; }
[ "$before" -eq "$after" ] || { echo "second start opened a window" >&2; exit 1; }
[ "$elapsed" -lt 3000 ] || { echo "second start took $elapsed ms" >&2; exit 1; }
echo ok
