#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR with the Debian prefix and checks the layout: the
# binaries, the data folders, the desktop entry and metadata (validated), the icons (PNG of the
# size their folder names) and the manual pages (rendered without a warning).
set -euo pipefail
build=$1 id=$2

for tool in desktop-file-validate appstreamcli groff; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is missing (scripts/setup-test.sh installs it)"
    exit 77
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/pelmarix-install.XXXXXX")
manifest="$build/install_manifest.txt"
# `cmake --install` rewrites the build's manifest; keep the player's own for their uninstall.
[ -f "$manifest" ] && cp -p "$manifest" "$work/manifest.saved"
cleanup() {
  if [ -f "$work/manifest.saved" ]; then cp -p "$work/manifest.saved" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$work"
}
trap cleanup EXIT

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log"
root="$work/root/usr"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

for exe in games/pelmarix games/pelmarix-themepack; do
  [ -x "$root/$exe" ] || fail "$exe is not installed as a program"
done
data="$root/share/games/pelmarix"
for f in data/150font.bmp data/150block.bmp data/150gauge.bmp data/150eff.bmp data/150hfont2.bmp \
  data/enterv.wav data/icon.png data/block-template.ini stage/2424v06.bt2 stage/2424v06.exp music/title.mid \
  wall/2424v06/wall1.bmp; do
  [ -f "$data/$f" ] || fail "share/games/pelmarix/$f is missing"
done
# What a game run from the build folder writes is the player's, not data.
leftovers=$(cd "$data" && find . \( -name '*.tmp' -o -name 'block.ini' -o -name 'snap*.bmp' \
  -o -path './record*' \) -print)
[ -z "$leftovers" ] || fail "files a game run writes were installed: $leftovers"
for f in "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
  share/man/man6/pelmarix.6 share/man/man6/pelmarix-themepack.6 \
  share/doc/pelmarix/README.md share/doc/pelmarix/LICENSE; do
  [ -f "$root/$f" ] || fail "$f is missing"
done
# Nothing may land outside the prefix.
outside=$(cd "$work/root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$outside" ] || fail "installed outside the prefix: $outside"

if ! desktop-file-validate "$root/share/applications/$id.desktop" >"$work/desktop.log" 2>&1 ||
  [ -s "$work/desktop.log" ]; then
  fail "desktop-file-validate: $(cat "$work/desktop.log")"
fi
grep -qx "Icon=$id" "$root/share/applications/$id.desktop" || fail "the desktop entry's icon is not $id"
if ! appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml" >"$work/meta.log" 2>&1; then
  fail "appstreamcli validate: $(cat "$work/meta.log")"
fi
grep -q "<id>$id</id>" "$root/share/metainfo/$id.metainfo.xml" || fail "the metadata's id is not $id"

# PNG signature, then the IHDR's width, height, bit depth and colour type (8-bit RGBA).
is_rgba_png() {
  local header expect
  header=$(od -An -tx1 -N26 "$1" | tr -d ' \n')
  expect=$(printf '89504e470d0a1a0a0000000d49484452%08x%08x0806' "$2" "$2")
  [ "$header" = "$expect" ]
}
for size in 16 24 32 48 64 128 256; do
  icon="$root/share/icons/hicolor/${size}x${size}/apps/$id.png"
  if [ ! -f "$icon" ]; then
    fail "the ${size}x${size} icon is missing"
  elif ! is_rgba_png "$icon" "$size"; then
    fail "the ${size}x${size} icon is not a ${size}x${size} RGBA PNG"
  fi
done
is_rgba_png "$data/data/icon.png" 64 || fail "data/icon.png is not a 64x64 RGBA PNG"

for page in pelmarix pelmarix-themepack; do
  if ! LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$root/share/man/man6/$page.6" >"$work/man.log" 2>&1 ||
    [ -s "$work/man.log" ]; then
    fail "$page.6 renders with warnings: $(cat "$work/man.log")"
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "$failures problems in the installed layout"
  exit 1
fi
echo "installed layout checked: $(cd "$work/root" && find . -type f | wc -l) files"
