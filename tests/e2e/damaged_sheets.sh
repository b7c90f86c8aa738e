#!/usr/bin/env bash
# A sprite sheet that is there but damaged gets the warning of a missing one, and the game ends
# with block.ini still written (it once started with blank or garbled art and no message).
. "$(dirname "$0")/common.sh"
make_game_copy
cp -r "$WORK/game/data" "$WORK/good"
# kind | sheet
cases=(
  "truncated 150block.bmp"
  "empty 150gauge.bmp"
  "small 150eff.bmp"
  "huge 150font.bmp"
  "negative 150hfont2.bmp"
  "text 150block.bmp"
)
for row in "${cases[@]}"; do
  read -r kind sheet <<<"$row"
  rm -rf "$WORK/game/data" "$WORK/game/block.ini"
  cp -r "$WORK/good" "$WORK/game/data"
  python3 - "$kind" "$WORK/game/data/$sheet" <<'PY'
import struct, sys
kind, path = sys.argv[1], sys.argv[2]
data = bytearray(open(path, 'rb').read())
if kind == 'truncated':
    data = data[:len(data) // 2]
elif kind == 'empty':
    data = b''
elif kind == 'small':  # a whole bitmap, of the wrong size
    row = (100 * 3 + 3) // 4 * 4
    data = b'BM' + struct.pack('<IHHI', 54 + row * 100, 0, 0, 54) + \
        struct.pack('<IiiHHIIiiII', 40, 100, 100, 1, 24, 0, 0, 0, 0, 0, 0) + b'\x40' * (row * 100)
elif kind == 'huge':
    struct.pack_into('<ii', data, 18, 60000, 60000)
elif kind == 'negative':
    struct.pack_into('<i', data, 18, -320)
elif kind == 'text':
    data = b'not a bitmap at all\n' * 100
open(path, 'wb').write(data)
PY
  set +e
  timeout 60 "$WORK/game/pelmarix" --headless --frames 10 >"$WORK/out.txt" 2>&1
  code=$?
  set -e
  [ "$code" -eq 1 ] || { echo "$row: the game ended with $code"; cat "$WORK/out.txt"; exit 1; }
  [ "$(grep -c '必要なBMP、Waveファイルが見つかりません。' "$WORK/out.txt")" -eq 1 ] || { echo "$row"; cat "$WORK/out.txt"; exit 1; }
  grep -q "data/$sheet: " "$WORK/out.txt" || { echo "$row: the sheet is not named"; cat "$WORK/out.txt"; exit 1; }
  grep -q '^Slider=50' "$WORK/game/block.ini" || { echo "$row: block.ini not written"; exit 1; }
done
echo ok
