#!/usr/bin/env bash
# With one wave file gone the game warns once, ends, and still writes block.ini.
. "$(dirname "$0")/common.sh"
make_game_copy
rm "$WORK/game/data/1up.wav"
printf '[Graphic]\r\nFullScreenXRes=800\r\nFullScreenYRes=600\r\n' > "$WORK/game/block.ini"
set +e
"$WORK/game/pelmarix" --headless >"$WORK/out.txt" 2>&1
code=$?
set -e
[ "$code" -ne 0 ] || { echo "the game did not fail" >&2; exit 1; }
[ "$(grep -c '必要なBMP、Waveファイルが見つかりません。' "$WORK/out.txt")" -eq 1 ] || { cat "$WORK/out.txt"; exit 1; }
grep -q '圧縮ファイルの解凍に失敗している可能性があります。' "$WORK/out.txt"
grep -q '^Slider=50' "$WORK/game/block.ini"
grep -q '^FullScreenXRes=800' "$WORK/game/block.ini"
echo ok
