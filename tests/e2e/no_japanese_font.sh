#!/usr/bin/env bash
# Where no installed font has Japanese glyphs the game warns once and plays on.
. "$(dirname "$0")/common.sh"
fonts=/usr/share/fonts/truetype/dejavu
[ -d "$fonts" ] || { echo "no DejaVu fonts to build a font setup without Japanese: nothing to test"; exit 0; }
make_game_copy
cat >"$WORK/fonts.conf" <<CONF
<?xml version="1.0"?>
<fontconfig><dir>$fonts</dir><cachedir>$WORK/fontcache</cachedir></fontconfig>
CONF
export FONTCONFIG_FILE=$WORK/fonts.conf
start_x
start_game --window
wait_for_window >/dev/null
sleep 1
kill -0 "$GAME_PID" 2>/dev/null || { echo "the game ended: $(cat "$WORK/game.err")" >&2; exit 1; }
[ "$(grep -c 'no installed font has Japanese glyphs' "$WORK/game.err")" -eq 1 ] ||
  { echo "stderr: $(cat "$WORK/game.err")" >&2; exit 1; }
echo ok
