#!/usr/bin/env bash
# zip.sh ZIP: the Windows zip end to end, as a player gets it: unzipped into a folder of its own,
# it holds the game, every DLL it loads, its data, the README and the licences; the game runs
# from there under Wine, keeps its settings and games beside itself, and shows its title in a
# window; the theme tool runs too.
set -euo pipefail
zip=$(realpath "${1:?zip}")
here=$(cd "$(dirname "$0")" && pwd)
export PELMARIX_WINE=${PELMARIX_WINE:-$here/../../scripts/wine-run.sh}
export PELMARIX_SOURCE_DIR=${PELMARIX_SOURCE_DIR:-$here/../..}
. "$here/common.sh" "$zip"
folder="$WORK/My Games"
mkdir -p "$folder"
unzip -q "$zip" -d "$folder"
name=$(basename "$zip" .zip)
game="$folder/$name"
[ -d "$game" ] || { echo "the zip holds no folder $name" >&2; exit 1; }

for f in pelmarix.exe themepack.exe README.txt LICENSE.txt data/fonts/ipag.ttf data/150font.bmp \
         data/icon.png data/locale/en/LC_MESSAGES/pelmarix.mo stage/2424v06.bt2 music/title.mid; do
  [ -s "$game/$f" ] || { echo "the zip lacks $f" >&2; exit 1; }
done
for d in wall/2424v06 licences; do
  [ -d "$game/$d" ] || { echo "the zip lacks $d/" >&2; exit 1; }
done
# Every DLL a program of the zip loads is in the zip or is part of Windows.
system_dlls="kernel32 user32 gdi32 shell32 advapi32 ole32 oleaut32 imm32 winmm version setupapi
  msvcrt bcrypt shlwapi uuid comdlg32 dinput8 dxgi d3d9 d3d11 hid cfgmgr32 ws2_32 ntdll"
for bin in "$game"/*.exe "$game"/*.dll; do
  for dll in $(x86_64-w64-mingw32-objdump -p "$bin" | awk '/DLL Name:/ {print $3}'); do
    lower=$(echo "${dll%.dll}" | tr 'A-Z' 'a-z')
    lower=${lower%.DLL}
    [ -f "$game/$dll" ] && continue
    grep -qw "$lower" <<<"$system_dlls" && continue
    case $lower in api-ms-win-*) continue ;; esac
    echo "$(basename "$bin") needs $dll, which the zip lacks" >&2
    exit 1
  done
done
# A licence for each bundled library and the font.
for l in SDL2 SDL2_mixer SDL2_ttf SDL2_image freetype mingw-w64 IPA-Gothic-font; do
  compgen -G "$game/licences/$l*" >/dev/null || { echo "no licence for $l in licences/" >&2; exit 1; }
done
grep -q $'\r$' "$game/README.txt" || { echo "README.txt lacks Windows line ends" >&2; exit 1; }

# The game from the unzipped folder: its settings and its kept game land beside it.
"$WINE" "$game/pelmarix.exe" --headless --seed 3 --frames 200 --play 2424v06 --autoplay
[ -f "$game/block.ini" ] || { echo "no block.ini beside the unzipped exe" >&2; exit 1; }
compgen -G "$game/replay/game-*.rec" >/dev/null || { echo "no kept game beside the unzipped exe" >&2; exit 1; }
kept=$(ls "$game"/replay/game-*.rec | head -n 1)
"$WINE" "$game/pelmarix.exe" --headless --replay "$(windows_path "$kept")"
"$WINE" "$game/themepack.exe" list "$(windows_path "$game/stage/2424v06.bt2")" >"$WORK/list.txt"
[ -s "$WORK/list.txt" ] || { echo "themepack.exe listed nothing" >&2; exit 1; }
rm -rf "$game/block.ini" "$game/replay" "$game/record"

# And in a window: the title as on Linux, a click, a key, settings beside it, a clean end.
bash "$here/window.sh" "$game"
echo "zip ok: $(du -h "$zip" | cut -f1) $(basename "$zip")"
