#!/usr/bin/env bash
# Plays whole normal games with a computer player, headless, and prints the reach table: the
# stage each game ended on ("clear" when it got through every stage), themes by seeds:
#   scripts/rate-games.sh [SEEDS] [THEME...]     e.g. scripts/rate-games.sh 8 2424v06 garden
# The player is the human-like one (--autoplay=human); PLAYER=machine plays with --autoplay.
# Without themes, every theme of the game folder. The game folder is build/game (GAME=DIR for
# another); runs go 6 at a time (JOBS=N); a game is cut off after LIMIT frames ("cut N").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seeds=${1:-8}
shift || true
game=$(cd "${GAME:-$root/build/game}" && pwd)
jobs=${JOBS:-6}
limit=${LIMIT:-400000}
case ${PLAYER:-human} in
  human) player=--autoplay=human ;;
  machine) player=--autoplay ;;
  *) echo "PLAYER is human or machine" >&2; exit 2 ;;
esac
themes=("$@")
if [ ${#themes[@]} -eq 0 ]; then
  for f in "$game"/stage/*.bt2; do themes+=("$(basename "$f" .bt2)"); done
fi
for t in "${themes[@]}"; do
  [ -f "$game/stage/$t.bt2" ] || { echo "no theme $t in $game/stage" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One private game folder per worker slot: the game writes block.ini and replays beside its
# binary, and a record table there would send a game to the name entry.
for ((j = 0; j < jobs; ++j)); do
  mkdir -p "$work/game$j"
  cp "$game/pelmarix" "$work/game$j/"
  cp -r "$game/data" "$game/stage" "$work/game$j/"
done

run() {  # slot theme seed
  local dir="$work/game$1" out="$work/result.$2.$3"
  rm -rf "$dir/replay" "$dir/record"
  "$dir/pelmarix" --headless --seed "$3" --frames "$limit" --play "$2" "$player" \
    --dump-state "$out.state" >/dev/null 2>&1 || true
  # The computer closes the game at its end: all stages cleared (the scatter, or the name entry
  # after stage 16), or out of balls on a stage.
  awk -F= -v limit="$limit" '{ v[$1] = $2 } END {
    if (v["scene"] == "scScatter" || v["stageIndex"] == 16) r = "clear"
    else if (v["frame"] >= limit) r = "cut" (v["stageIndex"] + 1)
    else r = v["stageIndex"] + 1
    printf "%s %d\n", r, v["frame"] }' "$out.state" >"$out"
}
export -f run
export work limit player

i=0
for t in "${themes[@]}"; do
  for ((seed = 1; seed <= seeds; ++seed)); do
    echo "$((i % jobs)) $t $seed"
    i=$((i + 1))
  done
done | xargs -P "$jobs" -L 1 bash -c 'run "$0" "$1" "$2"'

# The median of reached stages counts a cleared game as stage 17.
printf "%-10s" theme
for ((seed = 1; seed <= seeds; ++seed)); do printf " %6s" "s$seed"; done
printf " %7s %8s %11s\n" median cleared "max frames"
for t in "${themes[@]}"; do
  printf "%-10s" "$t"
  for ((seed = 1; seed <= seeds; ++seed)); do printf " %6s" "$(cut -d' ' -f1 "$work/result.$t.$seed")"; done
  reach=$(for ((seed = 1; seed <= seeds; ++seed)); do cut -d' ' -f1 "$work/result.$t.$seed"; done |
    sed 's/^clear$/17/; s/^cut//' | sort -n |
    awk '{ a[NR] = $1 } END { if (NR % 2) print a[(NR + 1) / 2]; else printf "%.1f\n", (a[NR / 2] + a[NR / 2 + 1]) / 2 }')
  files=()
  for ((seed = 1; seed <= seeds; ++seed)); do files+=("$work/result.$t.$seed"); done
  cleared=$(cat "${files[@]}" | grep -c '^clear ' || true)
  longest=$(cat "${files[@]}" | cut -d' ' -f2 | sort -n | tail -n 1)
  printf " %7s %8s %11s\n" "$reach" "$cleared/$seeds" "$longest"
done
