#!/usr/bin/env bash
# The game in a folder named in Japanese (as a Japanese user name puts it): it starts, writes
# its settings beside itself, records a game into that folder and replays it.
. "$(dirname "$0")/common.sh"
# Wine hands the program its command line from the locale's encoding.
export LC_CTYPE=C.UTF-8
folder="$WORK/ユーザー/ぱるまり ゲーム"
make_game_copy "$folder"
"$WINE" "$folder/pelmarix.exe" --headless --seed 5 --frames 300 --play 2424v06 --autoplay \
  --record "$(windows_path "$folder/記録.rec")"
[ -f "$folder/block.ini" ] || { echo "no block.ini beside the exe in $folder" >&2; ls -la "$folder" >&2; exit 1; }
[ -s "$folder/記録.rec" ] || { echo "no recording written in $folder" >&2; exit 1; }
"$WINE" "$folder/pelmarix.exe" --headless --replay "$(windows_path "$folder/記録.rec")"
# A kept game lands in the folder's replay/ too.
compgen -G "$folder/replay/game-*.rec" >/dev/null ||
  { echo "no kept game in $folder/replay" >&2; ls -la "$folder" >&2; exit 1; }
echo ok
