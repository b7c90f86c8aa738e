#!/usr/bin/env bash
# --replay without --headless shows the kept game in the window: a short recording ends by
# itself with exit 0, and Esc ends a long one early, also with exit 0; the cursor stays free.
. "$(dirname "$0")/common.sh"
make_game_copy
here=$(cd "$(dirname "$0")" && pwd)
# A game from the title (ended at frame 450 from the pause), and 3000 frames of computer play.
"$WORK/game/pelmarix" --headless --seed 5 --frames 520 --input "$here/../replay/title_input.txt"
short=$(ls "$WORK"/game/replay/game-*.rec)
mv "$short" "$WORK/short.rec"
"$WORK/game/pelmarix" --headless --seed 1 --frames 3000 --play 2424v06 --autoplay
mv "$(ls "$WORK"/game/replay/game-*.rec)" "$WORK/long.rec"
grep -q '^end 2999$' "$WORK/long.rec" || { tail -n 1 "$WORK/long.rec"; exit 1; }
start_x

finish() {  # what: waits for the game's exit status and checks it is 0
  local status=0
  wait "$GAME_PID" || status=$?
  GAME_PID=""
  [ "$status" -eq 0 ] || { echo "$1: the watch ended with status $status" >&2; game_stderr; exit 1; }
}

# 370 frames of the game at 16 ms each, after the menus run through unseen: about 6 s.
start_game --window --replay "$WORK/short.rec"
wait_for_game_end 900 || { echo "the short recording did not end by itself within 90 s" >&2; exit 1; }
finish "short recording"

# 3000 frames would take 48 s.
start_game --window --replay "$WORK/long.rec"
id=$(wait_for_window)
started=$(date +%s)
# The watch holds no cursor: the system cursor leaves the 640 x 480 window.
xdotool mousemove 900 700
sleep 0.5
case "$(xdotool getmouselocation)" in
  "x:900 y:700 "*) ;;
  *) echo "watching held the cursor: $(xdotool getmouselocation)" >&2; exit 1 ;;
esac
xdotool key --window "$id" Escape
wait_for_game_end 150 || { echo "Esc did not end the watch" >&2; exit 1; }
finish "Esc"
echo "short recording ended by itself; Esc ended the long one after $(( $(date +%s) - started )) s"
[ -z "$(ls "$WORK/game/replay")" ] || { echo "watching kept a recording" >&2; exit 1; }
