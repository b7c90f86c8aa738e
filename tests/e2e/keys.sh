#!/usr/bin/env bash
# A key given in [Keys] acts and the key it replaces no longer does: with Pause=Q, Esc on the
# title does nothing and Q ends the game. The file then lists every binding.
. "$(dirname "$0")/common.sh"
make_game_copy
start_x
printf '[Keys]\nPause=Q\nItem1=Nonsense\n' >"$WORK/game/block.ini"
start_game --window
id=$(wait_for_window)
xdotool key --window "$id" Escape
sleep 1
game_running || { echo "Esc still ended the game" >&2; exit 1; }
xdotool key --window "$id" q
wait_for_game_end 100 || { echo "Q did not act as Esc" >&2; exit 1; }
wait "$GAME_PID" || true
GAME_PID=""
for line in Pause=Q Item1=Z MoveLeft=Left Confirm=Space; do
  tr -d "\r" <"$WORK/game/block.ini" | grep -qx "$line" || { echo "block.ini lacks $line" >&2; exit 1; }
done
grep -q 'Item1=Nonsense: no such key' "$WORK/game.err" || { echo "no word about the bad name" >&2; exit 1; }
echo ok
