#!/usr/bin/env bash
# A full-screen size the display cannot give: one warning, 640 x 480 stored, the game ends.
. "$(dirname "$0")/common.sh"
make_game_copy
printf '[Graphic]\r\nFullScreenXRes=4000\r\nFullScreenYRes=3000\r\n' > "$WORK/game/block.ini"
set +e
"$WORK/game/pelmarix" --headless >"$WORK/out.txt" 2>&1
code=$?
set -e
[ "$code" -ne 0 ] || { echo "the game did not fail" >&2; exit 1; }
grep -q 'フルスクリーン：4000x3000 ハイカラー(16bit) モードは利用できません。' "$WORK/out.txt" || { cat "$WORK/out.txt"; exit 1; }
grep -q '^FullScreenXRes=640' "$WORK/game/block.ini"
grep -q '^FullScreenYRes=480' "$WORK/game/block.ini"
echo ok
