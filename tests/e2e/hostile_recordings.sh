#!/usr/bin/env bash
# Damaged recordings and input scripts through the real binary, headless: a recording cut short,
# holding only its header, asking for absurd frame numbers or carrying settings start-up would
# never allow is refused with exit 2 and a message (not 0, "replayed exactly", nor 3, "differs");
# mouse counts of an input script beyond what a mouse reports are held to it without overflow.
. "$(dirname "$0")/common.sh"
make_game_copy
rec="$(dirname "$0")/../replay/miss.rec"
lines=$(wc -l <"$rec")
header() { head -n 5 "$rec"; }
make_case() {  # KIND OUT
  case "$1" in
    cut) head -n $((lines / 2)) "$rec" ;;
    header) header ;;
    bigframe) header; echo "100000000 hash 0000000000000000"; echo "end 100000000" ;;
    bigend) sed '$d' "$rec"; echo "end 99999999999" ;;
    nohash) grep -v '^699 hash' "$rec" ;;
    after) cat "$rec"; echo "700 hash 0000000000000000" ;;
    interval) sed 's/frameInterval=16/frameInterval=-1/' "$rec" ;;
    slider) sed 's/sliderSpeed=50/sliderSpeed=2147483647/' "$rec" ;;
    notnumber) sed 's/ballSpeed=350/ballSpeed=fast/' "$rec" ;;
    mouse) sed '0,/ mouse /s/ mouse [-0-9]* / mouse 2147483647 /' "$rec" ;;
    fps) sed '0,/ fps /s/ fps [0-9]*/ fps 99999999/' "$rec" ;;
    whole) cat "$rec" ;;
  esac >"$2"
}
# kind | exit code | text of the message
cases=(
  "cut 2 cut short"
  "header 2 cut short"
  "bigframe 2 out of range"
  "bigend 2 out of range"
  "nohash 2 no hash for the last frame"
  "after 2 a line after the end"
  "interval 2 frameInterval=-1 lies outside 8..16"
  "slider 2 sliderSpeed=2147483647 lies outside 5..300"
  "notnumber 2 not a number"
  "mouse 2 mouse counts out of range"
  "fps 2 fps out of range"
  "whole 0 "
)
for row in "${cases[@]}"; do
  read -r kind want text <<<"$row"
  make_case "$kind" "$WORK/case.rec"
  set +e
  timeout 120 "$WORK/game/pelmarix" --headless --replay "$WORK/case.rec" >"$WORK/out.txt" 2>&1
  code=$?
  set -e
  [ "$code" -eq "$want" ] || { echo "$kind: exit $code, not $want"; cat "$WORK/out.txt"; exit 1; }
  if [ -n "$text" ]; then
    grep -q "$text" "$WORK/out.txt" || { echo "$kind: no message \"$text\""; cat "$WORK/out.txt"; exit 1; }
  fi
done

# Two moves of INT_MAX in one frame, and one of INT_MIN: held to a mouse's counts.
printf '0 press left\n5 release left\n10 move 2147483647 0\n10 move 2147483647 0\n11 move -2147483648 -2147483648\n12 wheel 2147483647\n12 wheel 2147483647\n' >"$WORK/input.txt"
timeout 120 "$WORK/game/pelmarix" --headless --play 2424v06 --frames 20 --input "$WORK/input.txt" \
  --record "$WORK/input.rec" >"$WORK/out.txt" 2>&1 || { cat "$WORK/out.txt"; exit 1; }
grep -q '^10 mouse 32767 0 0 ' "$WORK/input.rec" || { grep mouse "$WORK/input.rec"; exit 1; }
grep -q '^11 mouse -32767 -32767 0 ' "$WORK/input.rec" || { grep mouse "$WORK/input.rec"; exit 1; }
# What was recorded replays.
timeout 120 "$WORK/game/pelmarix" --headless --replay "$WORK/input.rec" >"$WORK/out.txt" 2>&1 || { cat "$WORK/out.txt"; exit 1; }
echo ok
