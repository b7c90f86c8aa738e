#!/usr/bin/env bash
# The focus going to another program while the ball waits on the paddle pauses the game; with
# PauseOnDeactivate=0 in block.ini the game stays where it was.
. "$(dirname "$0")/common.sh"
make_game_copy
start_x
start_other_client

# Prints the scene the game ended in.
scene_after_focus_loss() {
  rm -f "$WORK/state.txt"
  start_game --window --play 2424v06 --frames 900 --dump-state "$WORK/state.txt"
  local id
  id=$(wait_for_window)
  wait_for_frames "$id"
  sleep 5  # the stage intro, then the ball waits on the paddle
  xdotool windowfocus --sync "$OTHER_ID"
  wait_for_game_end 600 || { echo "the game did not end after its frames" >&2; exit 1; }
  wait "$GAME_PID" || true
  GAME_PID=""
  sed -n 's/^scene=//p' "$WORK/state.txt"
}

scene=$(scene_after_focus_loss)
[ "$scene" = scPause ] || { echo "focus lost in serve: scene $scene, not the pause" >&2; exit 1; }
printf '[Other]\nPauseOnDeactivate=0\n' >"$WORK/game/block.ini"
scene=$(scene_after_focus_loss)
[ "$scene" = scServe ] || { echo "PauseOnDeactivate=0: scene $scene, not the serve" >&2; exit 1; }
grep -q '^PauseOnDeactivate=0' "$WORK/game/block.ini" || { echo "the setting was not kept" >&2; exit 1; }
echo ok
