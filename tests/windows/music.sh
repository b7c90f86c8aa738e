#!/usr/bin/env bash
# The title music reaches the sound output under Wine. Wine has no sound device here, and the
# system's MIDI synthesizer plays outside SDL's mixer, so the test takes the game's other path:
# PELMARIX_MIDI=timidity with a patch set in data/timidity/, and SDL's disk driver writing what
# the mixer plays into a file. With BGM off the same run writes silence.
. "$(dirname "$0")/common.sh"
patches=/usr/share/midi/freepats
[ -d "$patches/Tone_000" ] || { echo "freepats is not installed (Debian package freepats)" >&2; exit 1; }
make_game_copy
# One piano for every program and every drum: enough to hear that the notes are played.
piano=$(ls "$patches"/Tone_000/000_*.pat | head -n 1)
mkdir -p "$WORK/game/data/timidity"
cp "$piano" "$WORK/game/data/timidity/piano.pat"
{
  echo "bank 0"
  for p in $(seq 0 127); do echo "$p piano.pat"; done
  echo "drumset 0"
  for p in $(seq 27 87); do echo "$p piano.pat"; done
} >"$WORK/game/data/timidity/timidity.cfg"
start_x
export PELMARIX_MIDI=timidity SDL_AUDIODRIVER=disk
run() {  # BGM OUT: the title for 240 frames with music setting BGM, the output into OUT
  printf '[Audio]\r\nBGM=%s\r\n' "$1" >"$WORK/game/block.ini"
  SDL_DISKAUDIOFILE="$(windows_path "$2")" "$WINE" "$WORK/game/pelmarix.exe" --window --frames 240 \
    2>"$WORK/game.err" || { echo "the game ended with $? (BGM=$1)" >&2; game_stderr; exit 1; }
}
run 1 "$WORK/music.raw"
run 0 "$WORK/silence.raw"
python3 - "$WORK/music.raw" "$WORK/silence.raw" <<'PY'
import array, sys
def peak(path):
    samples = array.array("h", open(path, "rb").read())
    return len(samples), max((abs(s) for s in samples), default=0)
(n, loud), (m, quiet) = peak(sys.argv[1]), peak(sys.argv[2])
print(f"with music: {n} samples, peak {loud}; without: {m} samples, peak {quiet}")
if n == 0 or loud < 1000:
    sys.exit("the title music did not reach the output")
if quiet > 100:
    sys.exit("sound without music")
PY
