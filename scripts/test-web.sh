#!/usr/bin/env bash
# test-web.sh [--figures]: builds the web page (scripts/build-web.sh) and tests it in Debian's
# Chromium, headless, driven by playwright-core (tests/web/run.mjs): the title frame against
# the desktop's golden frame, a click and keys, the settings across a reload, a game played by
# the computer ending as on Linux, the committed recordings replaying with Linux's hashes, a
# dropped recording watched to its end, hostile files refused, and no request to another host.
#   --figures   also measures the transfer size, the load, the CPU beside the desktop game and
#               the frame rate over a minute (tests/web/figures.mjs; about two minutes more)
#   JOBS=N      parallel compile jobs (default: the number of cores)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
figures=()
case ${1:-} in
  --figures) figures=(--figures) ;;
  "") ;;
  *) echo "test-web.sh: unknown option $1" >&2; exit 2 ;;
esac

"$root/scripts/build-web.sh"
"$root/scripts/install-packages.sh" chromium
# Node.js and npm from Debian where the machine has none of its own.
command -v npm >/dev/null 2>&1 || "$root/scripts/install-packages.sh" nodejs npm
if [ ${#figures[@]} -gt 0 ]; then
  # The desktop game beside the page, in a window of its own.
  "$root/scripts/install-packages.sh" xvfb xdotool
fi
# playwright-core at the version of the committed lock, without its own browser download.
(cd "$root/tests/web" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
# Every angle the paddle's reflection passes to sin and cos, through glibc and through
# emscripten's C library.
trig="$root/build-web/trig"
mkdir -p "$trig"
g++ -std=c++20 -O2 -ffp-contract=off "$root/tests/web/trig_inputs.cpp" -o "$trig/trig_inputs"
NODE_PATH=/usr/share/nodejs em++ -std=c++20 -O2 -ffp-contract=off -sALLOW_MEMORY_GROWTH=1 \
  -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0 -sNODERAWFS=1 "$root/tests/web/trig_inputs.cpp" \
  -o "$trig/trig_inputs.js"
cd "$root/tests/web"
exec node run.mjs "$root/build-web/site" "$root" --linux "$root/build-linux-data/game" \
  --trig "$trig/trig_inputs" "$trig/trig_inputs.js" "${figures[@]}"
