#!/usr/bin/env bash
# linux_script.sh WINDOWS_GAME_DIR SCRIPT: runs one of the Linux end-to-end scripts (the hostile
# files, the damaged data) against the Windows exe under Wine. The script gets a game folder whose
# `pelmarix` is a stand-in that runs pelmarix.exe under Wine from wherever the script copied it.
set -euo pipefail
game=$(cd "${1:?Windows game directory}" && pwd)
script=${2:?script}
work=$(mktemp -d)
export PELMARIX_WINE_SESSION="$work/wine"
trap '"$PELMARIX_WINE" --end-session; rm -rf "$work"' EXIT
mkdir -p "$work/game"
for d in data stage music wall; do
  [ -d "$game/$d" ] && cp -r "$game/$d" "$work/game/"
done
cat >"$work/game/pelmarix" <<SHIM
#!/usr/bin/env bash
# The Windows game beside this stand-in (the script's copy of the folder), run under Wine.
here=\$(cd "\$(dirname "\$0")" && pwd)
[ -f "\$here/pelmarix.exe" ] || cp "$game"/pelmarix.exe "$game"/*.dll "\$here/"
# The scripts ask SDL for X11; the Windows SDL draws through Wine's windows.
unset SDL_VIDEODRIVER
# Paths in its messages as the script knows them: Wine's drive Z: is the Linux root.
exec "${PELMARIX_WINE:?}" "\$here/pelmarix.exe" "\$@" 2> >(sed -u 's|Z:/|/|g' >&2)
SHIM
chmod +x "$work/game/pelmarix"
bash "$script" "$work/game"
