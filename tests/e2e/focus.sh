#!/usr/bin/env bash
# After the focus goes to another program and comes back, with the system cursor parked at a
# screen edge, the game still reads every count of motion: about 190 counts move the pointer
# from the bottom-right corner onto "}Quit Game" and a held click ends the game. In window mode,
# in full screen, and in window mode with the cursor freed by F12 before and caught by F12 after.
. "$(dirname "$0")/common.sh"
make_game_copy
start_x
start_other_client

run_case() {
  local mode=$1 f12=$2 id
  rm -f "$WORK/game/block.ini"
  start_game $mode
  id=$(wait_for_window)
  wait_for_frames "$id"
  move_pointer_by 400 300  # the game pointer to the bottom-right corner (319, 239)
  [ "$f12" = yes ] && { xdotool key --window "$id" F12; wait_for_frames "$id"; }
  xdotool windowfocus --sync "$OTHER_ID"
  sleep 0.5
  xdotool mousemove 0 0  # the system cursor parked in the screen's top-left corner
  sleep 0.3
  xdotool windowfocus --sync "$id"
  wait_for_frames "$id"  # the game has seen the focus come back
  [ "$f12" = yes ] && { xdotool key --window "$id" F12; wait_for_frames "$id"; }
  # A starved machine can drop a few counts of a long motion: the way from the bottom-right
  # corner is tried again, still all after the focus came back.
  local attempt ended=""
  for attempt in 1 2 3; do
    [ "$attempt" -eq 1 ] || move_pointer_by 400 300
    move_pointer_by -130 -59  # to (189, 180), inside "}Quit Game" (112..215, 176..183)
    game_running || { echo "$mode F12=$f12: the game ended early" >&2; exit 1; }
    xdotool mousedown 1
    sleep 0.2
    xdotool mouseup 1
    if wait_for_game_end 100; then
      ended=1
      break
    fi
  done
  [ -n "$ended" ] || {
    echo "$mode F12=$f12: the motion after the focus came back did not reach Quit Game" >&2
    exit 1
  }
  wait "$GAME_PID" || true
  GAME_PID=""
}

run_case --window no
run_case "" no
run_case --window yes
echo ok
