#!/usr/bin/env bash
# The Windows exe in a real window under Wine: it shows the title as the Linux build draws it
# (the golden frame), a click opens the options, a key comes back, Esc on the title ends the
# game with status 0, and block.ini is written beside the exe. Prints the time from the start
# under Wine to the title on screen.
. "$(dirname "$0")/common.sh"
golden="${PELMARIX_SOURCE_DIR:?}/tests/golden/title.bmp"
make_game_copy
start_x
# The title's fixed parts: the logo and the copyright lines (the pointer, the help line and the
# highlighted item depend on where the pointer is).
title_regions=(190,40,460,165 60,400,580,470)

# Waits up to $2 tenths of a second for the window's picture to match (or, with "differ", to
# stop matching) the title; prints the last match fraction.
wait_for_title() {
  local id=$1 tenths=$2 want=${3:-match} fraction=0 i
  for ((i = 0; i < tenths; i += 3)); do
    if capture_window "$id" "$WORK/shot.ppm"; then
      fraction=$(frame_match "$WORK/shot.ppm" "$golden" "${title_regions[@]}")
      if [ "$want" = match ] && python3 -c "import sys; sys.exit(0 if $fraction >= 0.97 else 1)"; then
        echo "$fraction"; return 0
      fi
      if [ "$want" = differ ] && python3 -c "import sys; sys.exit(0 if $fraction < 0.5 else 1)"; then
        echo "$fraction"; return 0
      fi
    fi
    sleep 0.3
  done
  echo "$fraction"
  return 1
}

click() { xdotool mousedown 1; sleep 0.5; xdotool mouseup 1; }
move_pointer_by() {  # in steps of at most 3 counts, as a hand on a mouse does
  local dx=$1 dy=$2 sx sy step=3
  while [ "$dx" -ne 0 ] || [ "$dy" -ne 0 ]; do
    sx=$(( dx > step ? step : (dx < -step ? -step : dx) ))
    sy=$(( dy > step ? step : (dy < -step ? -step : dy) ))
    xdotool mousemove_relative -- "$sx" "$sy"
    dx=$(( dx - sx )); dy=$(( dy - sy ))
    step=$(( 5 - step ))
    sleep 0.01
  done
  sleep 0.3
}

start=$(date +%s%N)
start_game --window
id=$(find_window)
if ! fraction=$(wait_for_title "$id" 600); then
  capture_window "$id" "$WORK/shot.ppm" && cp "$WORK/shot.ppm" "${TMPDIR:-/tmp}/windows-title-failed.ppm"
  echo "the window never showed the title (best match $fraction); the last picture is in ${TMPDIR:-/tmp}/windows-title-failed.ppm" >&2
  game_stderr
  exit 1
fi
shown=$(( ($(date +%s%N) - start) / 1000000 ))
echo "title on screen ${shown} ms after the start under Wine (match $fraction)"

focus_window "$id"
# The click: the pointer to the corner, then onto "Option" (x 112..215, y 160..167 of the
# 320 x 240 logical screen). The game holds the pointer: motion is relative.
opened=""
for attempt in 1 2 3; do
  move_pointer_by -420 -300
  move_pointer_by 150 163
  click
  if wait_for_title "$id" 50 differ >/dev/null; then opened=1; break; fi
done
[ -n "$opened" ] || { echo "a click on Option did not leave the title" >&2; game_stderr; exit 1; }
# The key: Esc goes back from the options to the title...
xdotool key --window "$id" Escape
wait_for_title "$id" 100 >/dev/null || { echo "Esc did not bring the title back" >&2; exit 1; }
# ...and on the title ends the game.
sleep 0.5
xdotool key --window "$id" Escape
wait_for_game_end 300 || { echo "Esc on the title did not end the game" >&2; exit 1; }
status=0
wait "$GAME_PID" || status=$?
GAME_PID=""
[ "$status" -eq 0 ] || { echo "the game ended with status $status" >&2; game_stderr; exit 1; }
[ -f "$WORK/game/block.ini" ] || { echo "no block.ini beside the exe" >&2; ls -la "$WORK/game" >&2; exit 1; }
echo ok
