#!/usr/bin/env bash
# On the title, the pointer moved onto "}Quit Game" and a left click end the program; a click
# off the items does not.
. "$(dirname "$0")/common.sh"
make_game_copy
start_x
start_game --window
id=$(wait_for_window)
xdotool mousemove --window "$id" 320 240

# The button is held for a few frames: the game reads it once per frame, so a press and release
# inside one frame would never reach a menu. A starved game takes a good part of a second for a
# frame; holding longer only repeats the item, which here changes nothing.
click() {
  xdotool mousedown 1
  sleep 1.5
  xdotool mouseup 1
}

# Far up and left: the pointer stops at the screen's corner (0, 0), wherever it started.
move_pointer_by -420 -300
click
sleep 1
game_running || { echo "a click off the items ended the game" >&2; exit 1; }

# "}Quit Game" covers x 112..215, y 176..183. A loaded machine can let the game miss motion
# while its window is still taking the input: the way from the corner is tried again.
for attempt in 1 2 3 4 5; do
  [ "$attempt" -eq 1 ] || move_pointer_by -420 -300
  move_pointer_by 150 180
  game_running || { echo "the game ended before the click" >&2; exit 1; }
  click
  for _ in $(seq 1 100); do game_running || break 2; sleep 0.1; done
done
if game_running; then
  echo "the game did not end after clicking Quit Game five times" >&2
  game_stderr
  exit 1
fi
status=0
wait "$GAME_PID" || status=$?
GAME_PID=""
[ "$status" -eq 0 ] || { echo "the game ended with status $status" >&2; exit 1; }
[ -f "$WORK/game/block.ini" ] || { echo "no settings written at exit" >&2; exit 1; }
echo ok
