#!/usr/bin/env bash
# On the title, the pointer moved onto "}Quit Game" and a left click end the program; a click
# off the items does not.
. "$(dirname "$0")/common.sh"
make_game_copy
start_x
"$WORK/game/pelmarix" --window &
GAME_PID=$!
id=$(wait_for_window)
xdotool mousemove --window "$id" 320 240

running() { kill -0 "$GAME_PID" 2>/dev/null; }

# The button is held for a few frames, as a mouse clicks (quick taps are tap.sh's).
click() {
  xdotool mousedown 1
  sleep 0.2
  xdotool mouseup 1
}

# Far up and left: the pointer stops at the screen's corner (0, 0), wherever it started.
move_pointer_by -420 -300
click
sleep 0.5
running || { echo "a click off the items ended the game" >&2; exit 1; }

# "}Quit Game" covers x 112..215, y 176..183.
move_pointer_by 150 180
running || { echo "the game ended before the click" >&2; exit 1; }
click
for _ in $(seq 1 100); do running || break; sleep 0.1; done
if running; then
  echo "the game did not end after clicking Quit Game" >&2
  exit 1
fi
status=0
wait "$GAME_PID" || status=$?
GAME_PID=""
[ "$status" -eq 0 ] || { echo "the game ended with status $status" >&2; exit 1; }
[ -f "$WORK/game/block.ini" ] || { echo "no settings written at exit" >&2; exit 1; }
echo ok
