#!/usr/bin/env bash
# Wallpapers whose headers claim huge sizes, with UseSPI on in a real window: each is named once
# on standard error and passed over, and the next picture of the number is shown. (A 30000 x
# 30000 PNG once crashed the picture library; a 20000 x 20000 bitmap cost 1.6 GB at every stage,
# an 8000 x 8000 JPEG 589 MB.)
. "$(dirname "$0")/common.sh"
make_game_copy
start_x
wall="$WORK/game/wall/2424v06"
mkdir -p "$wall"
rm -f "$wall"/*
python3 - "$wall" <<'PY'
import struct, sys, zlib
folder = sys.argv[1]
def png(path, w, h, rows):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    ihdr = struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + chunk(b'IDAT', zlib.compress(rows, 9))
                + chunk(b'IEND', b''))
# 30000 x 30000 claimed, a few rows of data: a small file.
png(folder + '/wall1.a.png', 30000, 30000, b'\0' * (30000 * 3 + 1) * 8)
# A 1-bit bitmap of 20000 x 20000: the header, and the 50 MB of rows as a sparse file.
stride = (20000 + 31) // 32 * 4
offset = 14 + 40 + 8
with open(folder + '/wall1.b.bmp', 'wb') as f:
    f.write(b'BM' + struct.pack('<IHHI', offset + stride * 20000, 0, 0, offset))
    f.write(struct.pack('<IiiHHIIiiII', 40, 20000, 20000, 1, 1, 0, 0, 0, 0, 2, 0))
    f.write(b'\xff\xff\xff\0\0\0\0\0')
    f.truncate(offset + stride * 20000)
# A progressive JPEG's header claiming 8000 x 8000 (decoding it would take 589 MB).
with open(folder + '/wall1.bb.jpg', 'wb') as f:
    f.write(b'\xff\xd8\xff\xc2' + struct.pack('>HBHHB', 17, 8, 8000, 8000, 3)
            + b'\x01\x11\x00\x02\x11\x01\x03\x11\x01\xff\xd9')
# The picture that is shown: 4 x 4 of one colour.
png(folder + '/wall1.c.png', 4, 4, (b'\0' + b'\x20\xe0\xa0' * 4) * 4)
PY
printf '[Graphic]\nUseSPI=1\nBackWall=2\n' >"$WORK/game/block.ini"
set +e
timeout 120 "$WORK/game/pelmarix" --window --play 2424v06 --frames 40 \
  --dump-frame "30:$WORK/frame.bmp" >"$WORK/out.txt" 2>&1
code=$?
set -e
[ "$code" -eq 0 ] || { echo "the game ended with $code"; cat "$WORK/out.txt"; exit 1; }
for f in wall1.a.png:8192 wall1.b.bmp:8192 wall1.bb.jpg:megapixels; do
  n=$(grep -c "picture $wall/${f%:*} skipped: .*${f#*:}" "$WORK/out.txt" || true)
  [ "$n" -eq 1 ] || { echo "$f named $n times"; cat "$WORK/out.txt"; exit 1; }
done
python3 - "$WORK/frame.bmp" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
offset, = struct.unpack_from('<I', data, 10)
# The wallpaper's colour, cut to 5-6-5 and mixed 15/16 over black, covers most of the play area.
count = sum(1 for i in range(offset, len(data) - 2, 3)
            if abs(data[i + 2] - 0x1e) <= 8 and abs(data[i + 1] - 0xd2) <= 8 and abs(data[i] - 0x96) <= 8)
assert count > 50000, count
PY
echo ok
