#!/usr/bin/env bash
# The Language setting and the locale choose the warning's language; without its catalog the
# game warns in Japanese and says once why.
. "$(dirname "$0")/common.sh"
make_game_copy
rm "$WORK/game/data/1up.wav"
english='Required BMP or wave files are missing.'
japanese='必要なBMP、Waveファイルが見つかりません。'

# Runs the game with a Language value and a LANGUAGE variable; checks for the text expected.
check() {
  local setting=$1 locale=$2 expected=$3
  printf '[Other]\r\nLanguage=%s\r\n' "$setting" > "$WORK/game/block.ini"
  set +e
  LANGUAGE=$locale "$WORK/game/pelmarix" --headless >"$WORK/out.txt" 2>&1
  set -e
  grep -qF "$expected" "$WORK/out.txt" || {
    echo "Language=$setting LANGUAGE=$locale: no '$expected' in:" >&2
    cat "$WORK/out.txt" >&2
    exit 1
  }
  grep -q "^Language=$setting" "$WORK/game/block.ini"
}

check en ja "$english"
check ja en_US "$japanese"
check auto en_GB.UTF-8 "$english"
check auto ja_JP.UTF-8 "$japanese"

rm "$WORK/game/data/locale/en/LC_MESSAGES/pelmarix.mo"
check en ja "$japanese"
[ "$(grep -c 'pelmarix.mo' "$WORK/out.txt")" -eq 1 ] || { cat "$WORK/out.txt"; exit 1; }
echo ok
