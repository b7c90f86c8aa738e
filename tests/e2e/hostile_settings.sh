#!/usr/bin/env bash
# Window sizes and positions from block.ini beyond any display: the game starts and plays within
# the desktop and keeps the held values (a WindowXRes of 100000 once gave a black window, INT_MAX
# aborted headless start-up, and INT_MIN positions overflowed).
. "$(dirname "$0")/common.sh"
make_game_copy
# block.ini keys | backend | width written back
cases=(
  "WindowXRes=2147483647|WindowYRes=2147483647|[Window]|X=-2147483648|Y=-2147483648 --headless 1920"
  "WindowXRes=-2147483648|WindowYRes=-2147483648|[Window]|X=2147483647|Y=2147483647 --headless 320"
  "WindowXRes=100000|WindowYRes=100000 --window 1024"
)
for row in "${cases[@]}"; do
  read -r keys backend width <<<"$row"
  [ "$backend" = --window ] && [ -z "${DISPLAY:-}" ] && start_x
  printf '[Graphic]\nWindowMode=1\n%s\n' "$(tr '|' '\n' <<<"$keys")" >"$WORK/game/block.ini"
  set +e
  timeout 120 "$WORK/game/pelmarix" "$backend" --play 2424v06 --frames 60 --dump-state "$WORK/state.txt" \
    >"$WORK/out.txt" 2>&1
  code=$?
  set -e
  [ "$code" -eq 0 ] || { echo "$keys: the game ended with $code"; cat "$WORK/out.txt"; exit 1; }
  grep -q '^frame=60$' "$WORK/state.txt" || { echo "$keys: not all frames played"; exit 1; }
  grep -q "^WindowXRes=$width\$" "$WORK/game/block.ini" || { echo "$keys"; cat "$WORK/game/block.ini"; exit 1; }
done
# A key binding of 5,000 characters is named in a line of its own, cut to what a reader needs.
printf '[Keys]\nPause=%s\n' "$(head -c 5000 < <(yes x | tr -d '\n'))" >"$WORK/game/block.ini"
timeout 120 "$WORK/game/pelmarix" --headless --frames 5 >"$WORK/out.txt" 2>&1 ||
  { echo "a long key name: the game ended with $?"; exit 1; }
grep -q 'Pause=xxx.*\.\.\.: no such key' "$WORK/out.txt" || { head -c 300 "$WORK/out.txt"; exit 1; }
[ "$(wc -c <"$WORK/out.txt")" -lt 300 ] || { echo "the key name is quoted whole"; exit 1; }
# A block.ini that is a FIFO once held start-up for ever: it is read without waiting, named once,
# and left as it is.
rm -f "$WORK/game/block.ini"
mkfifo "$WORK/game/block.ini"
set +e
timeout 60 "$WORK/game/pelmarix" --headless --play 2424v06 --frames 60 --dump-state "$WORK/state.txt" \
  >"$WORK/out.txt" 2>&1
code=$?
set -e
[ "$code" -eq 0 ] || { echo "a FIFO block.ini: the game ended with $code"; cat "$WORK/out.txt"; exit 1; }
[ -p "$WORK/game/block.ini" ] || { echo "the FIFO block.ini was written over"; exit 1; }
[ "$(grep -c 'block.ini is not a regular file' "$WORK/out.txt")" -eq 1 ] ||
  { echo "a FIFO block.ini was not named once:"; cat "$WORK/out.txt"; exit 1; }
echo ok
