#!/usr/bin/env bash
# A game played from the title is kept in the replay folder when it ends, replays exactly, and
# --list-replays shows it; a replay writes nothing of the player's (block.ini, records,
# replays). A damaged, truncated or foreign file, one of another game version or format, and one
# made with other theme files are refused with exit 2 and a message naming why.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game=${1:?game directory}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The game keeps its files beside its binary: run a private copy.
cp "$game/pelmarix" "$work/"
for d in data stage; do cp -r "$game/$d" "$work/"; done
"$work/pelmarix" --headless --seed 5 --frames 520 --input "$here/title_input.txt" \
  --dump-state "$work/state.txt"
grep -q '^scene=scThemeSelect$' "$work/state.txt" || { cat "$work/state.txt"; exit 1; }
kept=("$work"/replay/game-*-2424v06.rec)
[ "${#kept[@]}" -eq 1 ] && [ -f "${kept[0]}" ] || { ls -la "$work/replay" || true; exit 1; }
rec=${kept[0]}
# The game began at the end of frame 80: its own recording starts up with --play and the state
# the game began in, and numbers frame 81 of the session 0.
grep -q '^start 0$' "$rec" || { head -n 5 "$rec"; echo "no start line for frame 0"; exit 1; }
grep -q '^arg 2424v06$' "$rec" || { head -n 8 "$rec"; echo "no --play of the theme"; exit 1; }
grep -q '^end 369$' "$rec" || { tail -n 2 "$rec"; echo "the game did not end at frame 450"; exit 1; }
[ "$(grep -c ' h ' "$rec")" -eq 370 ] || { echo "not the game's 370 frames alone"; exit 1; }
"$work/pelmarix" --list-replays >"$work/list.txt"
grep -q "2424v06 .* normal .* $(basename "$rec")\$" "$work/list.txt" || { cat "$work/list.txt"; exit 1; }

snapshot() { (cd "$work" && find block.ini record replay -type f -exec md5sum {} + | sort); }
before=$(snapshot)
"$work/pelmarix" --headless --replay "$rec" || { echo "the kept game did not replay (exit $?)"; exit 1; }
[ "$before" = "$(snapshot)" ] || { echo "the replay changed the player's files"; exit 1; }

# The short hashes of format 2 still catch a change: the pointer now misses End Game.
sed 's/^349 mouse 0 14 /349 mouse 0 -30 /' "$rec" >"$work/moved.rec"
! cmp -s "$rec" "$work/moved.rec" || { echo "no motion at frame 349 to change"; exit 1; }
set +e
"$work/pelmarix" --headless --replay "$work/moved.rec" 2>"$work/out.txt"
code=$?
set -e
[ "$code" -eq 3 ] && grep -q "differs at frame 369" "$work/out.txt" ||
  { echo "a changed recording gave exit $code"; cat "$work/out.txt"; exit 1; }

lines=$(wc -l <"$rec")
make_case() {  # KIND
  case "$1" in
    damaged) awk -v n=$((lines / 2)) 'NR == n { print "garbage here" } { print }' "$rec" ;;
    truncated) head -n $((lines / 2)) "$rec" ;;
    foreign) head -c 3000 "$work/data/150font.bmp" ;;
    version) sed '2s/^version [^ ]* /version 0.1 /' "$rec" ;;
    format) sed '1s/.*/pelmarix-replay 7/' "$rec" ;;
    theme) sed 's/^data .*/data 0000000000000000/' "$rec" ;;
  esac
}
# kind | text of the message
cases=(
  "damaged unreadable line"
  "truncated cut short"
  "foreign is not a recording of this game"
  "version was recorded by version 0.1 of the game"
  "format in format 7"
  "theme other theme files"
)
for row in "${cases[@]}"; do
  read -r kind text <<<"$row"
  make_case "$kind" >"$work/case.rec"
  set +e
  "$work/pelmarix" --headless --replay "$work/case.rec" >"$work/out.txt" 2>&1
  code=$?
  set -e
  [ "$code" -eq 2 ] || { echo "$kind: exit $code, not 2"; cat "$work/out.txt"; exit 1; }
  grep -q "$text" "$work/out.txt" || { echo "$kind: no message \"$text\""; cat "$work/out.txt"; exit 1; }
  [ "$(wc -l <"$work/out.txt")" -eq 1 ] || { echo "$kind: more than one line"; cat "$work/out.txt"; exit 1; }
done
[ "$before" = "$(snapshot)" ] || { echo "a refused replay changed the player's files"; exit 1; }
echo "kept $(basename "$rec"), replayed it, refused ${#cases[@]} damaged copies"
