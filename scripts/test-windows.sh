#!/usr/bin/env bash
# test-windows.sh [--data LINUX_BUILD]: the Windows tests, under Wine. Cross-builds the game, the
# theme tool and the unit tests (scripts/build-windows.sh into build-win), runs ctest there (the
# unit tests; the committed recordings replayed with Linux's hashes; a game recorded under Wine
# replayed on Linux; the title in a real window, a click, a key and the settings beside the exe;
# a second copy refused; the hostile and damaged files; a settings file held by another program;
# folders named in Japanese and past MAX_PATH; the music reaching the output), then makes
# the zip and the installer and tests the zip unzipped (scripts/package-windows.sh).
#   --data LINUX_BUILD  the Linux build whose game data is packed and whose game replays the
#                       recording made under Wine (default: build-linux-data, built if needed)
# The libraries, their sources and the Wine prefix are cached in .cache/ (or $PELMARIX_CACHE).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
args=()
while [ $# -gt 0 ]; do
  case $1 in
    --data) args+=(--data "${2:?--data needs a folder}"); shift 2 ;;
    -h | --help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "test-windows.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
# The window tests' X server, pointer, screen capture and zip tools, and the patches the music
# test plays the MIDI with.
"$root/scripts/install-packages.sh" xvfb xauth xdotool x11-utils imagemagick unzip python3 freepats
"$root/scripts/build-windows.sh" "${args[@]}"
build="$root/build-win"
mkdir -p "$build/test-tmp"
TMPDIR="$build/test-tmp" ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
"$root/scripts/package-windows.sh" "${args[@]}"
