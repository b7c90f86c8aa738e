#!/usr/bin/env bash
# Replays one recording and checks every frame's state hash; with "tampered", changes one motion
# of the recording and expects the replay to fail at that frame.
set -euo pipefail
game=${1:?game directory}
recording=${2:?recording}
mode=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The game writes block.ini beside its binary: run a private copy.
cp "$game/pelmarix" "$work/"
for d in data stage; do cp -r "$game/$d" "$work/"; done
if [ "$mode" != "tampered" ]; then
  # Not exec: the trap must still remove the copy when the game has ended.
  "$work/pelmarix" --headless --replay "$recording"
  exit $?
fi
# Halve the paddle's motion from the first frame that moves it by more than ten counts on: the
# state hash sees scores, blocks and time, and one nudge of the paddle may change none of them.
awk '!frame && $2 == "mouse" && ($3 > 10 || $3 < -10) { frame = $1 }
     frame && $2 == "mouse" { $3 = int($3 / 2) }
     { print } END { print frame > "/dev/stderr" }' "$recording" >"$work/tampered.rec" 2>"$work/frame"
set +e
"$work/pelmarix" --headless --replay "$work/tampered.rec" 2>"$work/out"
code=$?
set -e
[ "$code" -eq 3 ] || { echo "a changed input replayed without complaint (exit $code)"; exit 1; }
grep -q "differs at frame" "$work/out" || { cat "$work/out"; exit 1; }
echo "changed input at frame $(cat "$work/frame") detected: $(tail -n 1 "$work/out")"
