#!/usr/bin/env bash
# build-web.sh [--data LINUX_BUILD] [--build DIR] [--serve [PORT]]: builds the game for the web
# browser with emscripten into DIR (default build-web); DIR/site is the folder to serve (any
# static web server: index.html, pelmarix.js, pelmarix.wasm, pelmarix.data, licences/).
#   --data LINUX_BUILD  a Linux build folder of these sources whose generated art, sounds, music
#                       and stages go into the page (default: build-linux-data, built here in
#                       Release when it has none)
#   --serve [PORT]      then serves DIR/site on http://127.0.0.1:PORT/ (default 8000) until Ctrl+C
#   JOBS=N              parallel compile jobs (default: the number of cores)
# Installs the Debian packages it needs (as root or through sudo), builds the libraries once
# (scripts/build-web-libs.sh, cached in .cache/web-prefix/) and reuses them after.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
data=""
build="$root/build-web"
serve=""
while [ $# -gt 0 ]; do
  case $1 in
    --data) data=$(cd "${2:?--data needs a folder}" && pwd); shift 2 ;;
    --build) mkdir -p "${2:?--build needs a folder}"; build=$(cd "$2" && pwd); shift 2 ;;
    --serve)
      serve=8000
      if [[ ${2:-} =~ ^[0-9]+$ ]]; then serve=$2; shift; fi
      shift ;;
    -h | --help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "build-web.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
jobs=${JOBS:-$(nproc)}

# Beyond scripts/setup.sh: emscripten (with Debian's node and acorn), apt-get source's unpacker,
# the font and the patch set the page carries, and brotli to measure the transfer.
"$root/scripts/setup.sh"
"$root/scripts/install-packages.sh" emscripten dpkg-dev python3 fonts-ipafont-gothic freepats \
  brotli
export NODE_PATH=/usr/share/nodejs

prefix=$(JOBS=$jobs "$root/scripts/build-web-libs.sh" | tail -n 1)

if [ -z "$data" ]; then
  data="$root/build-linux-data"
  echo "Linux build for the game data: $data" >&2
  cmake -S "$root" -B "$data" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELMARIX_TESTS=OFF >/dev/null
  cmake --build "$data" -j "$jobs"
fi
[ -f "$data/game/data/150font.bmp" ] ||
  { echo "$data holds no built game data (game/data/150font.bmp)" >&2; exit 1; }

# emcmake does not point pkg-config at the prefix: the host's libraries must not leak in.
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DPELMARIX_WEB_PREFIX="$prefix" -DPELMARIX_DATA_FROM="$data" -DPELMARIX_TESTS=OFF \
  -DPELMARIX_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs" --target pelmarix
echo "Web page: $build/site/index.html" >&2
if [ -n "$serve" ]; then
  echo "Serving $build/site on http://127.0.0.1:$serve/ (Ctrl+C ends)" >&2
  exec python3 -m http.server --bind 127.0.0.1 --directory "$build/site" "$serve"
fi
