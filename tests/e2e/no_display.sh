#!/usr/bin/env bash
# With no display to reach and no video driver named, the game ends at once with code 1 and one
# line saying why, rather than running on in an invisible window.
. "$(dirname "$0")/common.sh"
for card in /dev/dri/card*; do
  if [ -r "$card" ] && [ -w "$card" ]; then
    echo "a KMS display is usable here: the game would open on it; nothing to test"
    exit 0
  fi
done
make_game_copy
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
set +e
timeout 60 "$WORK/game/pelmarix" >"$WORK/out.txt" 2>&1
code=$?
set -e
[ "$code" -eq 1 ] || { echo "ended with $code: $(cat "$WORK/out.txt")" >&2; exit 1; }
[ "$(wc -l <"$WORK/out.txt")" -eq 1 ] || { echo "printed: $(cat "$WORK/out.txt")" >&2; exit 1; }
grep -q '^pelmarix: cannot open the game window: .*x11' "$WORK/out.txt" || { cat "$WORK/out.txt" >&2; exit 1; }
# The lock went with it: the next start is not taken for a second copy.
set +e
timeout 60 "$WORK/game/pelmarix" >"$WORK/again.txt" 2>&1
code=$?
set -e
[ "$code" -eq 1 ] && ! grep -q 'already running' "$WORK/again.txt" || { cat "$WORK/again.txt" >&2; exit 1; }
echo ok
