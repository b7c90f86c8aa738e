#!/usr/bin/env bash
# build-windows-libs.sh: cross-builds the libraries the Windows game links (SDL2, SDL2_mixer,
# SDL2_ttf with a static freetype, SDL2_image, and GoogleTest for the unit tests) from Debian's
# source packages, at the versions pinned below, into a prefix under .cache/windows-prefix/.
# Prints the prefix's path on its last line. A prefix is reused as long as the versions, the
# compiler and this script are the same (its name is a hash of the three); a new one is built
# beside it otherwise.
#   JOBS=N   parallel compile jobs (default: the number of cores)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache="$root/.cache"
jobs=${JOBS:-$(nproc)}

# Debian 12's source packages. The tarballs are "+dfsg" ones, but what these builds use is
# inside them: timidity and native MIDI, stb_vorbis, dr_mp3, dr_flac, stb_image.
pins=(
  libsdl2=2.26.5+dfsg-1
  libsdl2-mixer=2.6.2+dfsg-2
  libsdl2-ttf=2.20.1+dfsg-2
  libsdl2-image=2.6.3+dfsg-1
  freetype=2.12.1+dfsg-5+deb12u4
)
mingw=x86_64-w64-mingw32
toolchain="$root/cmake/toolchain-mingw64.cmake"
compiler_version=$("$mingw-g++-posix" --version | head -n 1)
# GoogleTest is built from the googletest package's sources in /usr/src.
gtest_version=$(dpkg-query -W -f='${Version}' googletest)

key=$( { printf '%s\n' "${pins[@]}" "$compiler_version" "googletest=$gtest_version"
         cat "$0" "$toolchain"; } | sha256sum | cut -c1-16)
prefix="$cache/windows-prefix/$key"
if [ -f "$prefix/.complete" ]; then
  echo "Windows libraries: cached in $prefix" >&2
  echo "$prefix"
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi

# The sources: apt-get source from Debian's archive through a deb-src entry added for the
# purpose and removed again (the machine's own apt configuration is left as it was).
src="$cache/windows-src"
mkdir -p "$src"
missing=()
for pin in "${pins[@]}"; do
  name=${pin%%=*}
  version=${pin#*=}
  upstream=${version%-*}
  upstream=${upstream#*:}
  [ -d "$src/$name-$upstream" ] || missing+=("$pin")
done
if [ ${#missing[@]} -gt 0 ]; then
  list=/etc/apt/sources.list.d/pelmarix-deb-src.sources
  remove_list() { "${as_root[@]}" rm -f "$list"; "${as_root[@]}" apt-get update -qq || true; }
  trap remove_list EXIT
  # The same archives, suites and keys as the machine's own deb entries.
  sed -n '/^Types:.*deb/,/^$/p' /etc/apt/sources.list.d/debian.sources |
    sed 's/^Types:.*/Types: deb-src/' | "${as_root[@]}" tee "$list" >/dev/null
  "${as_root[@]}" apt-get update -qq
  (cd "$src" && apt-get source -qq "${missing[@]}" 2>&1 | grep -v '^dpkg-source: info' >&2 || true)
  remove_list
  trap - EXIT
  for pin in "${missing[@]}"; do
    version=${pin#*=}
    upstream=${version%-*}
    [ -d "$src/${pin%%=*}-$upstream" ] || { echo "apt-get source $pin failed" >&2; exit 1; }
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

# Installed straight into the final folder (the .pc files and CMake packages name it); the
# stamp .complete, written last, is what makes it count.
staging="$prefix"
rm -rf "$staging" "$cache/windows-libs-build"
mkdir -p "$staging"
work="$cache/windows-libs-build"
export PELMARIX_WINDOWS_PREFIX="$staging"

build() { # NAME SOURCE CMAKE-OPTIONS...: configure, build and install one library
  local name=$1 source=$2
  shift 2
  echo "Windows libraries: $name" >&2
  cmake -S "$source" -B "$work/$name" -G Ninja --toolchain "$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$staging" \
    -DPELMARIX_WINDOWS_PREFIX="$staging" "$@" >"$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log" >&2; exit 1; }
  cmake --build "$work/$name" -j "$jobs" >>"$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log" >&2; exit 1; }
  cmake --install "$work/$name" >>"$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log" >&2; exit 1; }
}

mkdir -p "$work"
build sdl2 "$(source_dir libsdl2)" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
# freetype goes into SDL2_ttf.dll: static, and without the optional libraries.
build freetype "$(source_dir freetype)" -DBUILD_SHARED_LIBS=OFF \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON
build sdl2_ttf "$(source_dir libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF
# MIDI through Windows' own synthesizer (native MIDI), and timidity with a patch set, which is
# what the tests hear under Wine; no fluidsynth (no Windows build of it from Debian's sources).
build sdl2_mixer "$(source_dir libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF \
  -DSDL2MIXER_MIDI=ON -DSDL2MIXER_MIDI_NATIVE=ON -DSDL2MIXER_MIDI_TIMIDITY=ON \
  -DSDL2MIXER_MIDI_FLUIDSYNTH=OFF \
  -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=ON -DSDL2MIXER_FLAC_DRFLAC=ON \
  -DSDL2MIXER_FLAC_LIBFLAC=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_WAVE=ON
build sdl2_image "$(source_dir libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_BACKEND_WIC=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
build googletest /usr/src/googletest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON

# What the game ships with it: the posix thread model's runtime DLL, from the compiler.
cp "$(ls /usr/$mingw/lib/libwinpthread-1.dll 2>/dev/null ||
      "$mingw-gcc-posix" -print-file-name=libwinpthread-1.dll)" "$staging/bin/"
# Their licences, shipped with the game: the upstream texts and Debian's full account of every
# file in each source package (the codecs SDL2_mixer and SDL2_image carry inside included).
licences="$staging/share/licences"
mkdir -p "$licences"
for pair in SDL2:libsdl2 SDL2_mixer:libsdl2-mixer SDL2_ttf:libsdl2-ttf SDL2_image:libsdl2-image \
            freetype:freetype; do
  dir=$(source_dir "${pair#*:}")
  cp "$dir/debian/copyright" "$licences/${pair%%:*}-copyright.txt"
done
for name in SDL2 SDL2_mixer SDL2_ttf SDL2_image; do
  case $name in
    SDL2) dir=$(source_dir libsdl2) ;;
    *) dir=$(source_dir "lib$(echo "$name" | tr 'A-Z_' 'a-z-')") ;;
  esac
  cp "$dir/LICENSE.txt" "$licences/$name-LICENSE.txt"
done
cp "$(source_dir libsdl2-mixer)/src/codecs/timidity/COPYING" "$licences/timidity-COPYING.txt"
cp "$(source_dir freetype)/docs/FTL.TXT" "$licences/freetype-FTL.txt"
# libwinpthread-1.dll, and the runtime code of mingw-w64 and GCC linked into each program.
cp /usr/share/doc/mingw-w64-common/copyright "$licences/mingw-w64-copyright.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$licences/gcc-runtime-copyright.txt"
touch "$staging/.complete"
rm -rf "$work"
# The patched-tree copies of sources stay for the next prefix; older prefixes are removed.
find "$cache/windows-prefix" -mindepth 1 -maxdepth 1 ! -name "$key" -exec rm -rf {} +
echo "$prefix"
