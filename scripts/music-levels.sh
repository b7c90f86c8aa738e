#!/usr/bin/env bash
# music-levels.sh [GAME_DIR] [GAIN]: renders every music file a player hears (the title, the
# select and name-entry tracks, then each theme's game tracks) through fluidsynth with the sound
# font the game plays with, and prints each one's RMS and peak in dBFS at the synthesizer gain
# GAIN (default 1.0: the game sets the gain to BGMVolume / 100, so 1.0 is its loudest), then the
# spread of the RMS levels and the highest peak. Peaks above 0 dBFS clip.
# With --check SPREAD_DB it exits with 1 when the RMS levels spread wider than that or a peak
# reaches 0 dBFS. Needs fluidsynth, fluid-soundfont-gm and sox (scripts/setup-test.sh).
set -euo pipefail

check=""
if [ "${1:-}" = "--check" ]; then
  check=$2
  shift 2
fi
game=${1:-build/game}
gain=${2:-1.0}
font=${PELMARIX_SOUND_FONT:-/usr/share/sounds/sf2/default-GM.sf2}
[ -r "$font" ] || font=/usr/share/sounds/sf2/FluidR3_GM.sf2
for tool in fluidsynth sox awk; do
  command -v "$tool" >/dev/null || { echo "music-levels: $tool is missing" >&2; exit 2; }
done
[ -r "$font" ] || { echo "music-levels: no General MIDI sound font" >&2; exit 2; }
[ -d "$game/music" ] || { echo "music-levels: $game/music is missing" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tracks=()
for name in title select nameentry; do
  [ -f "$game/music/$name.mid" ] && tracks+=("$game/music/$name.mid")
done
for theme in "$game"/music/*/; do
  for n in $(seq 1 16); do
    [ -f "${theme%/}/game$n.mid" ] && tracks+=("${theme%/}/game$n.mid")
  done
done
[ ${#tracks[@]} -gt 0 ] || { echo "music-levels: no music in $game/music" >&2; exit 2; }

# Rendered a sixteenth as loud in floating point, so nothing clips on the way; 24.08 dB are added
# back. The synthesizer's output is linear in its gain.
render() {
  local i=$1 track=$2
  fluidsynth -n -i -q -g "$(awk -v g="$gain" 'BEGIN { print g / 16 }')" -r 44100 -O float \
    -T wav -F "$work/$i.wav" "$font" "$track" >/dev/null 2>&1
  sox "$work/$i.wav" -n stats 2>&1 |
    awk -v t="$track" '$1 == "Pk" && $2 == "lev" { pk = $4 } $1 == "RMS" && $2 == "lev" { rms = $4 }
      END { printf "%s %.2f %.2f\n", t, rms + 24.08, pk + 24.08 }' >"$work/$i.txt"
  rm -f "$work/$i.wav"
}
export -f render
export work font gain

jobs=${PELMARIX_JOBS:-4}
for i in "${!tracks[@]}"; do printf '%s\0%s\0' "$i" "${tracks[$i]}"; done |
  xargs -0 -n 2 -P "$jobs" bash -c 'render "$0" "$1"'

printf '%-34s %9s %9s\n' "track (gain $gain)" "RMS dBFS" "peak dBFS"
for i in "${!tracks[@]}"; do cat "$work/$i.txt"; done |
  awk -v game="$game/music/" -v check="$check" '
    { name = substr($1, length(game) + 1); rms = $2 + 0; pk = $3 + 0
      printf "%-34s %9.2f %9.2f\n", name, rms, pk
      if (NR == 1 || rms < lo) { lo = rms; loName = name }
      if (NR == 1 || rms > hi) { hi = rms; hiName = name }
      if (NR == 1 || pk > top) { top = pk; topName = name } }
    END {
      printf "spread %.2f dB (%s %.2f .. %s %.2f); highest peak %.2f dBFS (%s)\n",
             hi - lo, loName, lo, hiName, hi, top, topName
      if (check != "" && (hi - lo > check + 0 || top >= 0)) exit 1 }'
