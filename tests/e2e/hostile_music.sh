#!/usr/bin/env bash
# Damaged music with BGM on, in a real window with sound: a game started and played to its
# frame limit ends normally, each unplayable file is named once on standard error, and nothing
# floods it (the synthesizer once looped forever on such files, holding the mixer's lock, and
# the first sound effect then waited for it): damaged files, and files that parse but ask more
# of the synthesizer than it plays in real time.
. "$(dirname "$0")/common.sh"
make_game_copy
start_x
good="$GAME_DIR/music/title.mid"
size=$(stat -c %s "$good")

damage() {  # KIND OUT
  case "$1" in
    empty) : >"$2" ;;
    cut30) head -c 30 "$good" >"$2" ;;
    half) head -c $((size / 2)) "$good" >"$2" ;;
    garbage) { head -c 14 "$good"; head -c 4000 /dev/urandom; } >"$2" ;;
    text) head -c 3000 < <(yes 'not a piece of music') >"$2" ;;
    # Silent MP3 frames (MPEG 1 layer III, 128 kbit/s, 417 bytes), damaged: a broken header in
    # every tenth frame, 40 KB overwritten, or every frame's contents but not its header.
    headers | region | inside) python3 - "$1" "$2" <<'PY' ;;
import random, sys
frame = b"\xff\xfb\x90\x00" + bytes(413)
data = bytearray(frame * 400)
random.seed(1)
if sys.argv[1] == "headers":
    for f in range(20, 400, 10): data[f * 417 + 1] = 0
elif sys.argv[1] == "region":
    for at in range(20000, 60000): data[at] = random.randrange(256)
else:
    for f in range(20, 400):
        for at in range(f * 417 + 4, f * 417 + 417): data[at] = random.randrange(256)
open(sys.argv[2], "wb").write(bytes(data))
PY
    # Pieces that parse but ask more of the synthesizer than it plays in real time.
    tracks | tempo) python3 - "$1" "$2" <<'PY' ;;
import struct, sys
def track(events): return b"MTrk" + struct.pack(">I", len(events)) + events
def header(tracks): return b"MThd" + struct.pack(">IHHH", 6, 1, tracks, 96)
end = b"\x00\xff\x2f\x00"
if sys.argv[1] == "tracks":  # 65,535 one-note tracks
    data = header(65535) + track(b"\x00\x90\x3c\x40\x60\x80\x3c\x00" + end) * 65535
else:  # 200,000 notes at a tempo of 1 microsecond a quarter
    notes = b"".join(b"\x01\x90" + bytes([k % 128]) + b"\x40\x00\x80" + bytes([k % 128]) + b"\x00"
                     for k in range(200000))
    data = header(1) + track(b"\x00\xff\x51\x03\x00\x00\x01" + notes + end)
open(sys.argv[2], "wb").write(data)
PY
  esac
}

# title music | game music | extension list | times each is named (damage inside the frames of
# an MP3 is not seen before it plays; the decoder plays it silent, and quietly)
cases=(
  "empty cut30 .mid 1"
  "half garbage .mid 1"
  "text text .mp3 1"
  "tracks tempo .mid 1"
  "headers region .mp3 1"
  "inside inside .mp3 0"
)
for row in "${cases[@]}"; do
  read -r titleKind gameKind ext named <<<"$row"
  rm -f "$WORK/game/music/title".* "$WORK/game/music/2424v06/game1".*
  damage "$titleKind" "$WORK/game/music/title$ext"
  damage "$gameKind" "$WORK/game/music/2424v06/game1$ext"
  printf '[Audio]\nBGM=1\nMusicExt=%s\n' "$ext" >"$WORK/game/block.ini"
  set +e
  timeout 120 "$WORK/game/pelmarix" --window --play 2424v06 --autoplay --frames 300 \
    --dump-state "$WORK/state.txt" >"$WORK/out.txt" 2>&1
  code=$?
  set -e
  [ "$code" -eq 0 ] || { echo "$row: the game ended with $code"; head -c 2000 "$WORK/out.txt"; exit 1; }
  grep -q '^frame=300$' "$WORK/state.txt" || { echo "$row: not all frames played"; exit 1; }
  for f in "music/title$ext" "music/2424v06/game1$ext"; do
    n=$(grep -c "music $WORK/game/$f \(skipped\|is damaged\)" "$WORK/out.txt" || true)
    [ "$n" -eq "$named" ] || { echo "$row: $f named $n times"; head -c 2000 "$WORK/out.txt"; exit 1; }
  done
  lines=$(wc -l <"$WORK/out.txt")
  [ "$lines" -le 4 ] || { echo "$row: $lines lines on standard error"; head -c 2000 "$WORK/out.txt"; exit 1; }
done
echo ok
