#!/usr/bin/env bash
# A game controller plays the running game in its window, with no mouse or key touched: a pad
# plugged in after the start moves the pointer (stick and d-pad), confirms with A on the title
# and the theme select, launches the ball, pauses with Start, ends the game and quits from the
# title. The pad is SDL's virtual one, put into the game by virtual_pad.cpp, which steps through
# the script below in frames played with the focus held.
. "$(dirname "$0")/common.sh"
PAD_LIBRARY=${2:?the virtual pad library}
make_game_copy
start_x

# The pointer moves 6 logical pixels a frame with the stick pushed all the way, 2 with the d-pad;
# each screen starts from the top left corner, where the pointer stops at (0, 0).
cat >"$WORK/pad.txt" <<'EOF'
20 -                           # the pad is announced and opened
60 stick=-32768,-32768         # to (0, 0)
20 stick=32767,0               # x 120
58 down                        # y 116: on "}Normal Game" (112..215, 112..119)
5 a
60 -
60 stick=-32768,-32768
30 down right                  # (60, 60): the first theme (16..303, 56..63)
5 a
150 -                          # the stage intro, then the ball waits on the paddle
5 a                            # the serve
180 -                          # the ball in play
5 start                        # pause
60 -
60 stick=-32768,-32768
50 down right
8 down                         # (100, 116): "}EndGame" (80..143, 112..119)
5 a
60 -
60 stick=-32768,-32768
15 down right
99 down                        # (30, 228): "}Back" of the theme select (16..55, 224..231)
5 a
60 -
60 stick=-32768,-32768
70 down right
20 down                        # (140, 180): "}Quit Game" (112..215, 176..183)
5 a
EOF

# The pad library is loaded into the game and the tools start_game runs; it acts only where SDL
# runs. It comes before the sanitizer runtime, which it leaves alone.
export ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0"
export PELMARIX_TEST_PAD="$WORK/pad.txt" PELMARIX_TEST_PAD_DONE="$WORK/pad.done"
LD_PRELOAD="$PAD_LIBRARY" start_game --window --dump-state "$WORK/state.txt"
wait_for_window >/dev/null  # the script's frames count from here

if ! wait_for_game_end 1200; then
  [ -e "$WORK/pad.done" ] || echo "the pad script did not run to its end (the focus lost?)" >&2
  echo "the pad's A on \"}Quit Game\" did not end the game" >&2
  exit 1
fi
wait "$GAME_PID" || { echo "the game failed" >&2; game_stderr; exit 1; }
GAME_PID=""
cat "$WORK/state.txt"
time=$(sed -n 's/^playTimeMs=//p' "$WORK/state.txt")
[ "${time:-0}" -gt 0 ] || { echo "no play: the pad did not start a game and serve" >&2; exit 1; }
echo ok
