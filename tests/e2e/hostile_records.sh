#!/usr/bin/env bash
# Record files through the real binary: one that fails its check is kept as NAME.bad before the
# defaults are written; one that cannot be read is left as it is, the player is told once, and
# the game plays on (it was once taken for missing and overwritten).
. "$(dirname "$0")/common.sh"
make_game_copy
mkdir -p "$WORK/game/record"
rec="$WORK/game/record/2424v06.brf"
play() {
  set +e
  timeout 120 "$WORK/game/pelmarix" --headless --play 2424v06 --frames 30 >"$WORK/out.txt" 2>&1
  code=$?
  set -e
  [ "$code" -eq 0 ] || { echo "$1: the game ended with $code"; cat "$WORK/out.txt"; exit 1; }
}

# A fresh file, then one number changed by hand.
play fresh
[ "$(stat -c %s "$rec")" -eq 1636 ] || { echo "no record file written"; exit 1; }
python3 - "$rec" <<'PY'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
data[40] ^= 1
open(sys.argv[1], 'wb').write(data)
PY
cp "$rec" "$WORK/tampered"
play tampered
cmp -s "$rec.bad" "$WORK/tampered" || { echo "the tampered file was not kept as .bad"; exit 1; }
cmp -s "$rec" "$WORK/tampered" && { echo "the defaults were not written"; exit 1; }
grep -q "failed its check; kept as $rec.bad" "$WORK/out.txt" || { cat "$WORK/out.txt"; exit 1; }

# Unreadable: a folder in the file's place (root reads every file, but no folder as a file).
rm -f "$rec" "$rec.bad"
mkdir "$rec"
play unreadable
[ -d "$rec" ] || { echo "the unreadable record file was replaced"; exit 1; }
n=$(grep -c "record file $rec cannot be read" "$WORK/out.txt" || true)
[ "$n" -eq 1 ] || { echo "told $n times"; cat "$WORK/out.txt"; exit 1; }
grep -q '記録ファイルを読み込めませんでした。' "$WORK/out.txt" || { cat "$WORK/out.txt"; exit 1; }
echo ok
