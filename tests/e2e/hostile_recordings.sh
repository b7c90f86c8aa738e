#!/usr/bin/env bash
# Damaged recordings and input scripts through the real binary, headless: a recording cut short,
# holding only its header, asking for absurd frame numbers or carrying settings start-up would
# never allow is refused with exit 2 and a message (not 0, "replayed exactly", nor 3, "differs");
# one whose frames are out of order, hashed twice or go on after its end is refused the same way,
# and one whose game stops before its end differs (exit 3) whatever hashes follow;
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
    # A window close at frame 1, every later hash zeroed: the game ends at frame 1, the hashes
    # after it are never compared.
    quit) awk '$1 == "1" && $2 == "hash" { print "1 w 6 0 0 0" }
               $1 ~ /^[0-9]+$/ && $1 > 1 && $2 == "hash" { print $1, "hash 0000000000000000"; next }
               { print }' "$rec" ;;
    eventafter) sed '$d' "$rec"; echo "700 w 6 0 0 0"; echo "end 699" ;;
    hashafter) sed '$d' "$rec"; echo "700 hash 0000000000000000"; echo "end 699" ;;
    twice) sed '/^300 hash/p' "$rec" ;;
    gap) grep -v '^300 hash' "$rec" ;;
    backwards) sed '/^400 hash/a 5 mouse 1 0 0 0000' "$rec" ;;
    midline) head -n 300 "$rec"; sed -n 301p "$rec" | head -c 12 ;;
    crlf) sed 's/$/\r/' "$rec" ;;
    padmax) sed '/^10 hash/i 10 pad 2147483647 0 0 0 0' "$rec" ;;
    padmin) sed '/^10 hash/i 10 pad 0 -2147483648 0 0 0' "$rec" ;;
    padsteps) sed '/^10 hash/i 10 pad 0 0 0 0 2147483647' "$rec" ;;
    # 97: one past the last key (platform::kKeyCount).
    eventkey) sed '/^10 hash/i 10 w 0 97 0 0' "$rec" ;;
    heldkey) sed '/^10 hash/i 10 keys 97' "$rec" ;;
    longline) head -n 4 "$rec"; printf 'arg --%*s\n' 3000000 x; sed -n '5,$p' "$rec" ;;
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
  "quit 3 differs at frame 2: the game ends there"
  "eventafter 2 frames after the end frame 699"
  "hashafter 2 frames after the end frame 699"
  "twice 2 frame 300 hashed twice"
  "gap 2 no hash for frame 300"
  "backwards 2 out of order"
  "midline 2 cut short"
  "crlf 2 CRLF line ends"
  "padmax 2 pad values out of range"
  "padmin 2 pad values out of range"
  "padsteps 2 pad values out of range"
  "eventkey 2 unreadable event"
  "heldkey 2 key out of range"
  "longline 2 a line longer than any a recording holds"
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
