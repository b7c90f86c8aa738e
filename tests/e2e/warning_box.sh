#!/usr/bin/env bash
# A warning box goes with the game: killed while the box is up (here the start-up's box for a
# damaged sheet), the game leaves no process behind (SDL's box process once lived on as an
# orphan, its box still on the screen).
. "$(dirname "$0")/common.sh"
make_game_copy
start_x
head -c 100 "$GAME_DIR/data/150block.bmp" >"$WORK/game/data/150block.bmp"
"$WORK/game/pelmarix" --window >"$WORK/out.txt" 2>&1 &
game=$!
descendants() {  # the processes below the game: children, and theirs
  local child
  for child in $(pgrep -P "$1" || true); do
    echo "$child"
    descendants "$child"
  done
}
# Up once the same processes have stood below the game for a second and a half.
box="" same=0
for _ in $(seq 1 120); do
  now=$(descendants "$game" | tr '\n' ' ')
  if [ -n "$now" ] && [ "$now" = "$box" ]; then same=$((same + 1)); else same=0; fi
  box=$now
  [ "$same" -ge 3 ] && break
  sleep 0.5
done
[ -n "$box" ] || { echo "no box was shown"; kill -9 "$game"; cat "$WORK/out.txt"; exit 1; }
kill -9 "$game"
wait "$game" 2>/dev/null || true
for _ in $(seq 1 20); do
  left=""
  for pid in $box; do kill -0 "$pid" 2>/dev/null && left="$left $pid"; done
  [ -z "$left" ] && { echo ok; exit 0; }
  sleep 0.5
done
echo "the box's processes outlived the game:$left"
for pid in $left; do kill -9 "$pid" 2>/dev/null || true; done
exit 1
