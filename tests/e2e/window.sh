#!/usr/bin/env bash
# The window's niceties: its title, the icon from data/icon.png (none without the file), and its
# position kept in block.ini from one run to the next.
. "$(dirname "$0")/common.sh"
make_game_copy
start_x
rm -f "$WORK/game/data/icon.png"

end_game() {
  xdotool key --window "$1" Escape  # on the title: the game ends
  wait_for_game_end 100 || { echo "Esc did not end the game" >&2; exit 1; }
  wait "$GAME_PID" || true
  GAME_PID=""
}

start_game --window
id=$(wait_for_window)
wait_for_frames "$id"  # start-up, which sets the icon, is over
[ "$(xdotool getwindowname "$id")" = "ぱるまり" ] || { echo "wrong title" >&2; exit 1; }
if xprop -id "$id" _NET_WM_ICON | grep -q '='; then echo "an icon without icon.png" >&2; exit 1; fi
xdotool windowmove --sync "$id" 120 60
sleep 0.5
end_game "$id"
tr -d "\r" <"$WORK/game/block.ini" | grep -qx "X=120" &&
  tr -d "\r" <"$WORK/game/block.ini" | grep -qx "Y=60" ||
  { echo "the window position was not stored" >&2; exit 1; }

# A 64 x 64 RGBA picture, red with a transparent corner.
python3 - "$WORK/game/data/icon.png" <<'PY'
import struct, sys, zlib
w = h = 64
rows = b''.join(b'\0' + b''.join(b'\0\0\0\0' if x < 8 and y < 8 else b'\xff\x20\x20\xff'
                                 for x in range(w)) for y in range(h))
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) +
       chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))
open(sys.argv[1], 'wb').write(png)
PY
start_game
id=$(wait_for_window)
wait_for_frames "$id"
xprop -id "$id" _NET_WM_ICON | tee "$WORK/icon.txt" | grep -q "64 x 64" || { echo "no 64 x 64 window icon" >&2; exit 1; }
end_game "$id"
start_game --window
id=$(wait_for_window)
wait_for_frames "$id"
geometry=$(xdotool getwindowgeometry "$id")
echo "$geometry" | grep -q 'Position: 120,60' || { echo "not back at 120,60: $geometry" >&2; exit 1; }
end_game "$id"
echo ok
