#!/usr/bin/env bash
# While the game runs under Wine, a second start (the same Wine session, as two starts on one
# Windows desktop) is refused by the named mutex: it ends at once with code 0 and one line, and
# opens no window.
. "$(dirname "$0")/common.sh"
make_game_copy
start_x
start_game --window
before=$(xdotool search --onlyvisible --name '^ぱるまり$' | wc -l)
set +e
timeout 60 "$WINE" "$WORK/game/pelmarix.exe" --window >"$WORK/out.txt" 2>&1
code=$?
set -e
after=$(xdotool search --onlyvisible --name '^ぱるまり$' | wc -l)
[ "$code" -eq 0 ] || { echo "second start ended with $code: $(cat "$WORK/out.txt")" >&2; exit 1; }
grep -qx "pelmarix: already running" <(tr -d '\r' <"$WORK/out.txt") ||
  { echo "second start printed: $(cat "$WORK/out.txt")" >&2; exit 1; }
[ "$before" -eq "$after" ] || { echo "second start opened a window" >&2; exit 1; }
game_running || { echo "the first game ended" >&2; exit 1; }
# Once the first has ended, a new start runs again (the mutex went with it).
stop_process "$GAME_PID"
GAME_PID=""
start_game --window
echo ok
