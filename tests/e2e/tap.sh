#!/usr/bin/env bash
# Quick taps (press and release a few milliseconds apart, as a touchpad sends them) work like
# clicks: a tap on "}Normal Game" and on a theme starts a game, a tap launches the ball, and a
# tap on "}Quit Game" ends the program.
. "$(dirname "$0")/common.sh"
make_game_copy
start_x
start_game --window --dump-state "$WORK/state.txt"
id=$(wait_for_window)
wait_for_frames "$id"

# Each point is inside its item by a few pixels every way. After each tap the game is given the
# frames to act on it.
pointer_to 140 116  # "}Normal Game" (112..215, 112..119)
xdotool click 1
wait_for_frames "$id"
pointer_to 60 60    # the first theme (16..303, 56..63)
xdotool click 1
wait_for_frames "$id"
sleep 3             # the stage intro (60 frames), then the ball waits on the paddle
xdotool click 1     # launches it
wait_for_frames "$id"
sleep 2             # a tap lost in a slow intro is made good; in play it spends an item
xdotool click 1
wait_for_frames "$id"
sleep 1
xdotool key --window "$id" Escape
wait_for_frames "$id"
pointer_to 100 116  # "}EndGame" (80..143, 112..119)
xdotool click 1
wait_for_frames "$id"
pointer_to 30 228   # "}Back" of the theme select (16..55, 224..231)
xdotool click 1
wait_for_frames "$id"
game_running || { echo "the game ended early: the taps were lost and Esc reached the title" >&2; exit 1; }
pointer_to 140 180  # "}Quit Game"
xdotool click 1
wait_for_game_end 100 || { echo "a tap on Quit Game did not end the game" >&2; exit 1; }
wait "$GAME_PID" || { echo "the game failed" >&2; exit 1; }
GAME_PID=""
cat "$WORK/state.txt"
time=$(sed -n 's/^playTimeMs=//p' "$WORK/state.txt")
[ "${time:-0}" -gt 0 ] || { echo "no play: the taps did not start a game and launch the ball" >&2; exit 1; }
echo ok
