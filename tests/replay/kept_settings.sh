#!/usr/bin/env bash
# A kept game plays back with block.ini as the game read it, not as the player's file stands
# now: the game below turns Custom quality on (which reads block.ini) and Transparency off, and
# its own save then leaves VisualEffect=0 in the file. Its replay beside that file draws the
# same frames, and takes no screenshot again for the recorded P press.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game=${1:?game directory}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$game/pelmarix" "$work/"
for d in data stage; do cp -r "$game/$d" "$work/"; done
# The frames the game is played in, less base (the replay's numbering).
dumps() { for f in 300 560 700 727; do echo "--dump-frame $((f - ${2:-0})):$1/f$((f - ${2:-0})).bmp"; done; }
mkdir "$work/played" "$work/replayed"
# shellcheck disable=SC2046
"$work/pelmarix" --headless --seed 7 --frames 800 --input "$here/custom_quality_input.txt" \
  --record "$work/session.rec" $(dumps "$work/played")
grep -q '^VisualEffect=0' "$work/block.ini" || { cat "$work/block.ini"; exit 1; }
snaps=$(ls "$work"/snap*.bmp | wc -l)
[ "$snaps" -eq 1 ] || { echo "the P press took $snaps screenshots"; exit 1; }
rec=$(ls "$work"/replay/game-*.rec)
# The kept game numbers its frames from its start: the session frame of its frame 0 is where
# the state hashes of the two recordings line up.
base=$(awk 'FNR == NR { if ($2 == "h") kept[$1] = $3; next }
            $2 == "h" { session[$1] = $3 }
            END { for (d = 0; d <= 800; ++d) { ok = 1
                    for (k in kept) if (session[k + d] != kept[k]) { ok = 0; break }
                    if (ok) { print d; exit } } }' "$rec" "$work/session.rec")
[ -n "$base" ] || { echo "the kept game's hashes are not the session's"; exit 1; }
# shellcheck disable=SC2046
"$work/pelmarix" --headless --replay "$rec" $(dumps "$work/replayed" "$base")
for f in 300 560 700 727; do
  cmp -s "$work/played/f$f.bmp" "$work/replayed/f$((f - base)).bmp" ||
    { echo "frame $f of the replay differs from the game as played"; exit 1; }
done
[ "$(ls "$work"/snap*.bmp | wc -l)" -eq 1 ] || { echo "the replay took a screenshot"; exit 1; }
echo ok
