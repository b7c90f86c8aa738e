#!/usr/bin/env bash
# Records the replay corpus again after a deliberate change of play:
#   tests/replay/record.sh build/game
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game=$(cd "${1:?game directory}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$game/pelmarix" "$work/"
for d in data stage; do cp -r "$game/$d" "$work/"; done
grep -v '^#' "$here/recordings.txt" | while IFS='|' read -r name options; do
  name=$(echo "$name" | xargs)
  [ -n "$name" ] || continue
  (cd "$here" && eval "\"$work/pelmarix\" --headless $options --record \"$here/$name.rec\"")
  echo "recorded $name"
done
