#!/usr/bin/env bash
# The stage editor in a real window: paint a row, test-play the stage, come back with Esc to the
# same edits, save, and leave.
. "$(dirname "$0")/common.sh"
make_game_copy
start_x
start_game --window --edit windowed
id=$(wait_for_window)
xdotool mousemove --window "$id" 320 240

shot() {  # the game's own screenshot key; prints the file written
  local n
  n=$(ls "$WORK/game"/snap*.bmp 2>/dev/null | wc -l)
  xdotool key --window "$id" p
  for _ in $(seq 1 50); do [ -f "$WORK/game/snap$n.bmp" ] && break; sleep 0.1; done
  echo "$WORK/game/snap$n.bmp"
}
# Logical pixels of field row 3 that are not black.
painted() {
  python3 - "$1" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
w, h = struct.unpack_from('<ii', d, 18)
row = (3 * w + 3) // 4 * 4
y = 2 * 44          # logical row 44: the middle of field row 3
lit = 0
for x in range(2 * 16, 2 * 208, 2):
    o = 54 + (h - 1 - y) * row + 3 * x
    if sum(d[o:o + 3]) > 60:
        lit += 1
print(lit)
PY
}

# To the top-left corner, then to field cell (2, 3) at (36, 44), and drag right over 8 cells.
move_pointer_by -420 -300
move_pointer_by 36 44
xdotool mousedown 1
sleep 0.2
move_pointer_by 64 0
xdotool mouseup 1
sleep 0.3
before=$(painted "$(shot)")
# A loaded machine may deliver the motion late, so any painted cell will do; what matters is that
# the test play leaves the edits as they were.
[ "$before" -ge 8 ] || { echo "the drag painted $before pixels of row 3" >&2; exit 1; }

# Test play, then Esc back to the editor: the row is still there.
xdotool key --window "$id" F5
sleep 2
game_running || { echo "the game ended in the test play" >&2; exit 1; }
xdotool key --window "$id" Escape
sleep 1
after=$(painted "$(shot)")
[ "$after" -eq "$before" ] || { echo "the edits changed over the test play: $before, $after" >&2; exit 1; }

xdotool key --window "$id" ctrl+s
for _ in $(seq 1 50); do [ -f "$WORK/game/stage/windowed.bt2" ] && break; sleep 0.1; done
[ -f "$WORK/game/stage/windowed.bt2" ] || { echo "Ctrl+S saved nothing" >&2; exit 1; }
xdotool key --window "$id" Escape  # nothing unsaved: the editor ends
for _ in $(seq 1 100); do game_running || break; sleep 0.1; done
game_running && { echo "Esc did not leave the saved editor" >&2; exit 1; }
wait "$GAME_PID" || { echo "the editor ended with a failure" >&2; exit 1; }
GAME_PID=""
echo ok
