#!/usr/bin/env bash
# Texts typed in a real window reach the stage editor: a title and two comment lines, one ASCII,
# one Japanese (keys that carry the kana's keysyms: the window gets each as committed text, just
# as an input method's), are found in the saved files.
. "$(dirname "$0")/common.sh"
make_game_copy
game="$WORK/game"
start_x
start_game --window --edit typed
id=$(wait_for_window)
wait_for_frames "$id"
started=$(date +%s)

# A block, so that the stage can be saved: field cell (2, 3) at (36, 44).
pointer_to 36 44
xdotool mousedown 1
sleep 0.2
xdotool mouseup 1
sleep 0.2
xdotool key --window "$id" F2
sleep 0.3
# A new theme is titled with its file name: that goes first.
xdotool key --delay 60 --window "$id" BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 60 --window "$id" "Hello"
xdotool key --window "$id" Down Down     # past the author to the first comment line
xdotool type --delay 60 --window "$id" "Line one"
xdotool key --window "$id" Down
# The Japanese characters get keycodes of their own first: xdotool type maps one for a moment
# only, and a busy game reading the key after that would find no character on it.
kana=(U3053 U3093 U306B U3061 U306F)  # こんにちは
read -r -a spare <<<"$(xmodmap -pke | awk 'NF == 3 && $2 > 8 {print $2}' | head -n 5 | tr '\n' ' ')"
[ "${#spare[@]}" -eq 5 ] || { echo "no five free keycodes" >&2; exit 1; }
for k in 0 1 2 3 4; do xmodmap -e "keycode ${spare[$k]} = ${kana[$k]}"; done
sleep 0.5
for k in 0 1 2 3 4 2; do xdotool key --window "$id" "${kana[$k]}"; sleep 0.1; done
xdotool key --window "$id" BackSpace  # the second に goes again
sleep 0.3
xdotool key --window "$id" Return
sleep 0.3
xdotool key --window "$id" ctrl+s
for _ in $(seq 1 50); do [ -f "$game/stage/typed.exp" ] && break; sleep 0.1; done
[ -f "$game/stage/typed.bt2" ] || { echo "Ctrl+S saved nothing" >&2; game_stderr; exit 1; }
xdotool key --window "$id" Escape
wait_for_game_end 100 || { echo "Esc did not leave the saved editor" >&2; exit 1; }
wait "$GAME_PID" || { echo "the editor ended with a failure" >&2; exit 1; }
GAME_PID=""
echo "typed and saved in $(( $(date +%s) - started )) s" >&2

# The comment file holds both lines (in Shift-JIS), and the game reads all three texts back.
lines=$(iconv -f SHIFT_JIS -t UTF-8 "$game/stage/typed.exp" | tr -d '\r')
grep -qx 'Line one' <<<"$lines" && grep -qx 'こんにちは' <<<"$lines" ||
  { echo "the comment file holds:" >&2; echo "$lines" >&2; exit 1; }
"$game/pelmarix" --headless --frames 2 --edit typed --dump-state "$WORK/state.txt"
grep -qx 'editorTitle=Hello' "$WORK/state.txt" && grep -qx 'editorComment1=Line one' "$WORK/state.txt" &&
  grep -qx 'editorComment2=こんにちは' "$WORK/state.txt" || { cat "$WORK/state.txt" >&2; exit 1; }
echo ok
