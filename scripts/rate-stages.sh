#!/usr/bin/env bash
# Rates the stages of a theme with the human-like computer player: every stage is played alone
# (as from the stage select) with several seeds, headless, and a table is printed:
#   scripts/rate-stages.sh THEME [SEEDS]        e.g. scripts/rate-stages.sh garden 7
# The game folder is build/game (set GAME=DIR for another); runs go 8 at a time (JOBS=N).
# A stage ends when it is cleared, when the last ball is lost (4 misses) or after LIMIT frames.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
theme=${1:?usage: rate-stages.sh THEME [SEEDS]}
seeds=${2:-7}
game=$(cd "${GAME:-$root/build/game}" && pwd)
jobs=${JOBS:-8}
limit=${LIMIT:-40000}
themepack="$game/../tools/themepack/themepack"
[ -f "$game/stage/$theme.bt2" ] || { echo "no theme $theme in $game/stage" >&2; exit 2; }
[ -x "$themepack" ] || { echo "no themepack beside $game" >&2; exit 2; }
stages=$("$themepack" list "$game/stage/$theme.bt2" | sed -n 's/.*", \([0-9]*\) stages,.*/\1/p')
[ -n "$stages" ] || { echo "cannot read the stage count of $theme" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One private game folder per worker slot: the game writes block.ini beside its binary.
for ((j = 0; j < jobs; ++j)); do
  mkdir -p "$work/game$j"
  cp "$game/pelmarix" "$work/game$j/"
  cp -r "$game/data" "$game/stage" "$work/game$j/"
done

run() {  # slot stage seed
  local dir="$work/game$1" out="$work/result.$2.$3"
  "$dir/pelmarix" --headless --seed "$3" --frames "$limit" --play "$theme:$2" --autoplay=human \
    --dump-state "$out.state" >/dev/null 2>&1 || true
  # scene, play seconds, balls lost (4 when the game ended), blocks left
  awk -F= '{ v[$1] = $2 } END {
    lost = v["scene"] == "scRetry" ? 4 : 3 - v["lives"]
    printf "%s %.1f %d %d\n", v["scene"], v["playTimeMs"] / 1000, lost, v["blocksRemaining"] }' \
    "$out.state" >"$out"
}
export -f run
export work theme limit

i=0
for ((stage = 1; stage <= stages; ++stage)); do
  for ((seed = 1; seed <= seeds; ++seed)); do
    echo "$((i % jobs)) $stage $seed"
    i=$((i + 1))
  done
done | xargs -P "$jobs" -L 1 bash -c 'run "$0" "$1" "$2"'

median() { sort -n | awk '{ a[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print a[(NR + 1) / 2]; else printf "%.1f\n", (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

printf "%-5s %-8s %10s %10s %10s %11s\n" stage cleared "median s" "max s" "lives lost" "blocks left"
for ((stage = 1; stage <= stages; ++stage)); do
  files=("$work"/result."$stage".*[0-9])
  cleared=$(cat "${files[@]}" | awk '$4 == 0' | wc -l)
  time=$(cat "${files[@]}" | awk '$4 == 0 { print $2 }' | median)
  longest=$(cat "${files[@]}" | awk '$4 == 0 { print $2 }' | sort -n | tail -n 1)
  lost=$(cat "${files[@]}" | awk '{ print $3 }' | median)
  left=$(cat "${files[@]}" | awk '{ print $4 }' | median)
  printf "%-5s %-8s %10s %10s %10s %11s\n" "$stage" "$cleared/$seeds" "$time" "${longest:--}" "$lost" "$left"
done
