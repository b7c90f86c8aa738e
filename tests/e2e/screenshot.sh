#!/usr/bin/env bash
# P in a real window writes snap0.bmp, then snap1.bmp: a 24-bit picture of the back buffer.
. "$(dirname "$0")/common.sh"
make_game_copy
start_x
"$WORK/game/pelmarix" --window &
GAME_PID=$!
id=$(wait_for_window)
wait_for_frames "$id"
xdotool key --window "$id" p
for _ in $(seq 1 50); do [ -f "$WORK/game/snap0.bmp" ] && break; sleep 0.1; done
xdotool key --window "$id" p
for _ in $(seq 1 50); do [ -f "$WORK/game/snap1.bmp" ] && break; sleep 0.1; done
[ -f "$WORK/game/snap0.bmp" ] && [ -f "$WORK/game/snap1.bmp" ] || { echo "no screenshot written" >&2; exit 1; }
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
kill "$GAME_PID"; wait "$GAME_PID" 2>/dev/null || true; GAME_PID=""
echo ok
