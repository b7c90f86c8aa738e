#!/usr/bin/env bash
# The computer player (--autoplay) gets through every stage of THEME's normal game with SEED
# within LIMIT frames (it closes the game at the game's end).
set -euo pipefail
game=${1:?game directory}
theme=${2:?theme}
seed=${3:?seed}
limit=${4:?frame limit}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The game writes block.ini and replays beside its binary: run a private copy.
cp "$game/pelmarix" "$work/"
for d in data stage; do cp -r "$game/$d" "$work/"; done
"$work/pelmarix" --headless --seed "$seed" --frames "$limit" --play "$theme" --autoplay \
  --dump-state "$work/state.txt"
# After the last stage: the name entry with stage 16, or the closing scatter.
if grep -q '^stageIndex=16$' "$work/state.txt" || grep -q '^scene=scScatter$' "$work/state.txt"; then
  echo "$theme seed $seed: every stage cleared at $(grep '^frame=' "$work/state.txt")"
  exit 0
fi
echo "$theme seed $seed: the normal game did not get through within $limit frames:"
cat "$work/state.txt"
exit 1
