#!/usr/bin/env bash
# P in a real window writes snap0.bmp, then the next free name: a 24-bit picture of the back
# buffer; a screenshot that cannot be written is named on standard error.
. "$(dirname "$0")/common.sh"
make_game_copy
start_x
start_game --window
id=$(wait_for_window)
wait_for_frames "$id"
# Keys count only once the window has been activated, which a loaded machine may take a while
# to report: P is pressed until the first picture appears.
for _ in $(seq 1 30); do
  xdotool key --window "$id" p
  for _ in $(seq 1 20); do [ -f "$WORK/game/snap0.bmp" ] && break 2; sleep 0.1; done
done
[ -f "$WORK/game/snap0.bmp" ] || { echo "no screenshot written within 60 s" >&2; game_stderr; exit 1; }
snaps() { find "$WORK/game" -maxdepth 1 -name 'snap*.bmp' | wc -l; }
# A loaded machine may take seconds to write and sync a picture: a press is repeated after 5 s.
sleep 2
next=$(snaps)
for _ in $(seq 1 12); do
  xdotool key --window "$id" p
  for _ in $(seq 1 50); do [ -f "$WORK/game/snap$next.bmp" ] && break 2; sleep 0.1; done
done
[ -f "$WORK/game/snap$next.bmp" ] || { echo "no second screenshot snap$next.bmp" >&2; exit 1; }
python3 - "$WORK/game/snap0.bmp" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
assert data[:2] == b'BM', 'magic'
size, r1, r2, offset, hsize, w, h, planes, bpp, comp, isize = struct.unpack_from('<IHHIIiiHHII', data, 2)
row = (3 * w + 3) // 4 * 4
assert (offset, hsize, planes, bpp, comp) == (54, 40, 1, 24, 0), 'header'
assert (w, h) == (640, 480), (w, h)
assert isize == row * h and size == 54 + row * h == len(data), 'sizes'
# The title screen is not black everywhere.
assert any(b != 0 for b in data[54:]), 'empty picture'
PY
# A game folder that can no longer be written makes the next picture fail: read-only for a
# player, immutable for root (whom no mode bit stops). Nothing placed in the folder would do:
# the temporary file's name is new every time.
sleep 2
next=$(snaps)
if [ "$(id -u)" -eq 0 ]; then
  chattr +i "$WORK/game" || { echo "skipped the failed picture: chattr +i not possible here"; exit 0; }
  trap 'chattr -i "$WORK/game" 2>/dev/null; cleanup' EXIT
else
  chmod a-w "$WORK/game"
  trap 'chmod u+w "$WORK/game" 2>/dev/null; cleanup' EXIT
fi
for _ in $(seq 1 12); do
  xdotool key --window "$id" p
  for _ in $(seq 1 50); do grep -q 'screenshot not saved' "$WORK/game.err" && break 2; sleep 0.1; done
done
# One line for each failed picture, naming it.
failed=$(grep -c 'screenshot not saved' "$WORK/game.err" || true)
[ "$failed" -ge 1 ] && [ "$(grep -c "screenshot not saved to .*snap$next.bmp\$" "$WORK/game.err")" -eq "$failed" ] ||
  { echo "a failed screenshot was not named:" >&2; cat "$WORK/game.err" >&2; exit 1; }
[ ! -e "$WORK/game/snap$next.bmp" ] || { echo "snap$next.bmp written after all" >&2; exit 1; }
kill "$GAME_PID"; wait "$GAME_PID" 2>/dev/null || true; GAME_PID=""
echo ok
