#!/usr/bin/env bash
# A game recorded by the Windows exe under Wine replays on the Linux build frame for frame, and
# the Windows exe replays it too.
. "$(dirname "$0")/common.sh"
linux=${PELMARIX_LINUX_GAME:?the Linux game folder}
make_game_copy
# A computer-played game long enough to break blocks, lose a ball and use items.
"$WINE" "$WORK/game/pelmarix.exe" --headless --seed 19 --frames 2400 --play 2424v06 --autoplay \
  --record "$(windows_path "$WORK/wine.rec")"
grep -q '^end ' "$WORK/wine.rec" || { echo "the recording has no end line" >&2; exit 1; }
hashes=$(grep -c ' h ' "$WORK/wine.rec" || true)
[ "$hashes" -gt 2000 ] || { echo "only $hashes frame hashes recorded" >&2; exit 1; }
# The Linux game from a private copy (it writes block.ini beside itself).
mkdir -p "$WORK/linux"
cp "$linux/pelmarix" "$WORK/linux/"
for d in data stage; do cp -r "$linux/$d" "$WORK/linux/"; done
ASAN_OPTIONS=detect_leaks=0 "$WORK/linux/pelmarix" --headless --replay "$WORK/wine.rec"
"$WINE" "$WORK/game/pelmarix.exe" --headless --replay "$(windows_path "$WORK/wine.rec")"
echo "a game of $hashes frames recorded under Wine replays on Linux and under Wine"
