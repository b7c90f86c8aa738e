#!/usr/bin/env bash
# The computer player (--autoplay) clears stage STAGE of THEME within 20,000 frames.
set -euo pipefail
game=${1:?game directory}
theme=${2:?theme}
stage=${3:?stage}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The game writes block.ini beside its binary: run a private copy.
cp "$game/pelmarix" "$work/"
for d in data stage; do cp -r "$game/$d" "$work/"; done
"$work/pelmarix" --headless --seed 1 --frames 20000 --play "$theme:$stage" --autoplay \
  --dump-state "$work/state.txt"
grep -q '^blocksRemaining=0$' "$work/state.txt" || {
  echo "$theme stage $stage not cleared in 20,000 frames:"
  cat "$work/state.txt"
  exit 1
}
echo "$theme stage $stage cleared at $(grep '^frame=' "$work/state.txt")"
