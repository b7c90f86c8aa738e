#!/usr/bin/env bash
# build-windows.sh [--data LINUX_BUILD] [--build DIR] [--debug]: cross-builds the game, the
# theme tool and the unit tests for 64-bit Windows into DIR (default build-win; the game folder
# is DIR/game, ready to copy to a Windows machine).
#   --data LINUX_BUILD  a Linux build folder of these sources whose generated art, sounds, music
#                       and stages are packed (default: build-linux-data, built here in Release
#                       when it has none)
#   --debug             a Debug build (default Release)
#   JOBS=N              parallel compile jobs (default: the number of cores)
# Installs the Debian packages it needs (as root or through sudo), builds the libraries once
# (scripts/build-windows-libs.sh, cached in .cache/windows-prefix/) and reuses them after.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
data=""
build="$root/build-win"
type=Release
while [ $# -gt 0 ]; do
  case $1 in
    --data) data=$(cd "${2:?--data needs a folder}" && pwd); shift 2 ;;
    --build) mkdir -p "${2:?--build needs a folder}"; build=$(cd "$2" && pwd); shift 2 ;;
    --debug) type=Debug; shift ;;
    -h | --help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "build-windows.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
jobs=${JOBS:-$(nproc)}

# What building for Windows needs beyond scripts/setup.sh: the cross compilers (posix threads),
# Wine to run the tests and the theme packing, apt-get source's unpacker, and the packagers.
"$root/scripts/setup.sh"
"$root/scripts/install-packages.sh" \
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools \
  wine wine64 dpkg-dev googletest python3 nsis zip fonts-ipafont-gothic

prefix=$(JOBS=$jobs "$root/scripts/build-windows-libs.sh" | tail -n 1)

if [ -z "$data" ]; then
  data="$root/build-linux-data"
  echo "Linux build for the game data: $data" >&2
  cmake -S "$root" -B "$data" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELMARIX_TESTS=OFF >/dev/null
  cmake --build "$data" -j "$jobs"
fi
[ -f "$data/game/data/150font.bmp" ] ||
  { echo "$data holds no built game data (game/data/150font.bmp)" >&2; exit 1; }

cmake -S "$root" -B "$build" -G Ninja --toolchain "$root/cmake/toolchain-mingw64.cmake" \
  -DCMAKE_BUILD_TYPE="$type" -DPELMARIX_WINDOWS_PREFIX="$prefix" -DPELMARIX_DATA_FROM="$data" \
  -DPELMARIX_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs"
echo "Windows game: $build/game/pelmarix.exe" >&2
