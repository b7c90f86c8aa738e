#!/usr/bin/env bash
# A recording made on Linux replays under Wine with every frame's state hash the same.
. "$(dirname "$0")/common.sh"
recording=${2:?recording}
make_game_copy
cp "$recording" "$WORK/game.rec"
"$WINE" "$WORK/game/pelmarix.exe" --headless --replay "$(windows_path "$WORK/game.rec")"
