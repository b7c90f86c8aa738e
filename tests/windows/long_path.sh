#!/usr/bin/env bash
# The game in a folder whose path is longer than MAX_PATH (260): it starts, reads its data,
# writes block.ini and its kept game there, and replays a recording from there.
. "$(dirname "$0")/common.sh"
folder="$WORK"
while [ ${#folder} -lt 300 ]; do folder="$folder/a-rather-long-folder-name-$((${#folder} % 7))"; done
make_game_copy "$folder"
cp "${PELMARIX_SOURCE_DIR:?}/tests/replay/miss.rec" "$folder/miss.rec"
game="$(windows_path "$folder")"
echo "folder of ${#game} characters"
# The exe's own path is past the limit too.
"$WINE" "$folder/pelmarix.exe" --headless --seed 4 --frames 200 --play 2424v06 --autoplay
[ -f "$folder/block.ini" ] || { echo "no block.ini in the long folder" >&2; exit 1; }
compgen -G "$folder/replay/game-*.rec" >/dev/null || { echo "no kept game in the long folder" >&2; exit 1; }
"$WINE" "$folder/pelmarix.exe" --headless --replay "$game\\miss.rec"
echo ok
