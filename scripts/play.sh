#!/usr/bin/env bash
# Sets up, builds the game (Release) and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELMARIX_TESTS=OFF >/dev/null
cmake --build "$root/build"
exec "$root/build/game/pelmarix" "$@"
