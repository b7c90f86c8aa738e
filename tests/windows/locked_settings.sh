#!/usr/bin/env bash
# block.ini kept open without sharing by another program (an editor, a backup tool): the game
# plays, says once that it cannot save the settings, and leaves the file as it was.
. "$(dirname "$0")/common.sh"
hold=${2:?hold_file.exe}
make_game_copy
printf '[Graphic]\r\nWindowMode=1\r\n[Other]\r\nLanguage=en\r\n' >"$WORK/game/block.ini"
cp "$WORK/game/block.ini" "$WORK/before.ini"
mkfifo "$WORK/hold.in"
"$WINE" "$hold" "$(windows_path "$WORK/game/block.ini")" <"$WORK/hold.in" >"$WORK/hold.out" &
holder=$!
exec 7>"$WORK/hold.in"
for _ in $(seq 1 300); do grep -q held "$WORK/hold.out" 2>/dev/null && break; sleep 0.1; done
grep -q held "$WORK/hold.out" || { echo "the helper could not hold block.ini" >&2; exit 1; }
set +e
"$WINE" "$WORK/game/pelmarix.exe" --headless --seed 2 --frames 120 --play 2424v06 --autoplay \
  2>"$WORK/game.err"
code=$?
set -e
exec 7>&-
wait "$holder" || true
[ "$code" -eq 0 ] || { echo "the game ended with $code" >&2; game_stderr; exit 1; }
cmp -s "$WORK/game/block.ini" "$WORK/before.ini" || { echo "block.ini was changed" >&2; exit 1; }
n=$(grep -c "settings not saved" "$WORK/game.err" || true)
[ "$n" -eq 1 ] || { echo "told $n times that the settings were not saved" >&2; game_stderr; exit 1; }
grep -q "in use by another program" "$WORK/game.err" || { game_stderr; exit 1; }
compgen -G "$WORK/game/block.ini.*.tmp" >/dev/null && { echo "a temporary file was left" >&2; exit 1; }
echo "ok: $(tr -d '\r' <"$WORK/game.err" | grep 'settings not saved')"
