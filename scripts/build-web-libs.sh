#!/usr/bin/env bash
# build-web-libs.sh: builds the libraries the web game links (SDL2, SDL2_mixer with timidity,
# SDL2_ttf with a static freetype, SDL2_image with stb_image) as static WebAssembly libraries
# with emscripten, from Debian's source packages at the versions pinned below, into a prefix
# under .cache/web-prefix/. Prints the prefix's path on its last line. A prefix is reused as long
# as the versions, the compiler and this script are the same (its name is a hash of the three).
#   JOBS=N   parallel compile jobs (default: the number of cores)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache="$root/.cache"
jobs=${JOBS:-$(nproc)}

# The same pins as the Windows build: one set of library versions for every system.
pins=(
  libsdl2=2.26.5+dfsg-1
  libsdl2-mixer=2.6.2+dfsg-2
  libsdl2-ttf=2.20.1+dfsg-2
  libsdl2-image=2.6.3+dfsg-1
  freetype=2.12.1+dfsg-5+deb12u4
)
# Debian's emcc needs Debian's acorn, which the machine's node does not look for by itself.
export NODE_PATH=/usr/share/nodejs
compiler_version=$(emcc --version | head -n 1)
key=$( { printf '%s\n' "${pins[@]}" "$compiler_version"; cat "$0"; } | sha256sum | cut -c1-16)
prefix="$cache/web-prefix/$key"
if [ -f "$prefix/.complete" ]; then
  echo "Web libraries: cached in $prefix" >&2
  echo "$prefix"
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi

# The sources: apt-get source from Debian's archive through a deb-src entry added for the
# purpose and removed again (the machine's own apt configuration is left as it was).
src="$cache/web-src"
mkdir -p "$src"
missing=()
for pin in "${pins[@]}"; do
  version=${pin#*=}
  upstream=${version%-*}
  [ -d "$src/${pin%%=*}-$upstream" ] || missing+=("$pin")
done
if [ ${#missing[@]} -gt 0 ]; then
  list=/etc/apt/sources.list.d/pelmarix-web-deb-src.sources
  remove_list() { "${as_root[@]}" rm -f "$list"; "${as_root[@]}" apt-get update -qq || true; }
  trap remove_list EXIT
  sed -n '/^Types:.*deb/,/^$/p' /etc/apt/sources.list.d/debian.sources |
    sed 's/^Types:.*/Types: deb-src/' | "${as_root[@]}" tee "$list" >/dev/null
  "${as_root[@]}" apt-get update -qq
  (cd "$src" && apt-get source -qq "${missing[@]}" 2>&1 | grep -v '^dpkg-source: info' >&2 || true)
  remove_list
  trap - EXIT
  for pin in "${missing[@]}"; do
    version=${pin#*=}
    [ -d "$src/${pin%%=*}-${version%-*}" ] || { echo "apt-get source $pin failed" >&2; exit 1; }
  done
fi
source_dir() { # NAME: the unpacked source folder of a pinned package
  local pin
  for pin in "${pins[@]}"; do
    if [ "${pin%%=*}" = "$1" ]; then
      local version=${pin#*=}
      echo "$src/$1-${version%-*}"
      return
    fi
  done
}

rm -rf "$prefix" "$cache/web-libs-build"
mkdir -p "$prefix"
work="$cache/web-libs-build"
mkdir -p "$work"
# emcmake does not point pkg-config at the prefix; without this the host's /usr/include leaks in.
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig:$prefix/share/pkgconfig"
export PKG_CONFIG_PATH=""

build() { # NAME SOURCE CMAKE-OPTIONS...: configure, build and install one library
  local name=$1 source=$2
  shift 2
  echo "Web libraries: $name" >&2
  emcmake cmake -S "$source" -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log" >&2; exit 1; }
  cmake --build "$work/$name" -j "$jobs" >>"$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log" >&2; exit 1; }
  cmake --install "$work/$name" >>"$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log" >&2; exit 1; }
}

build sdl2 "$(source_dir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build freetype "$(source_dir freetype)" \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON
build sdl2_ttf "$(source_dir libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF
# MIDI through timidity and a bundled patch set: the browser has no synthesizer of its own.
build sdl2_mixer "$(source_dir libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF \
  -DSDL2MIXER_MIDI=ON -DSDL2MIXER_MIDI_NATIVE=OFF -DSDL2MIXER_MIDI_TIMIDITY=ON \
  -DSDL2MIXER_MIDI_FLUIDSYNTH=OFF \
  -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=ON -DSDL2MIXER_FLAC_DRFLAC=ON \
  -DSDL2MIXER_FLAC_LIBFLAC=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_WAVE=ON
build sdl2_image "$(source_dir libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF

# Their licences, shipped beside the page.
licences="$prefix/share/licences"
mkdir -p "$licences"
for pair in SDL2:libsdl2 SDL2_mixer:libsdl2-mixer SDL2_ttf:libsdl2-ttf SDL2_image:libsdl2-image \
            freetype:freetype; do
  cp "$(source_dir "${pair#*:}")/debian/copyright" "$licences/${pair%%:*}-copyright.txt"
done
cp "$(source_dir libsdl2-mixer)/src/codecs/timidity/COPYING" "$licences/timidity-COPYING.txt"
cp "$(source_dir freetype)/docs/FTL.TXT" "$licences/freetype-FTL.txt"
touch "$prefix/.complete"
rm -rf "$work"
find "$cache/web-prefix" -mindepth 1 -maxdepth 1 ! -name "$key" -exec rm -rf {} +
echo "$prefix"
