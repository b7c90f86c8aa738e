#!/usr/bin/env bash
# package-windows.sh [--data LINUX_BUILD] [--build DIR] [--no-test]: builds the Windows game
# (scripts/build-windows.sh, Release) and makes its two packages in DIR (default build-win):
#   pelmarix-VERSION-windows-x64.zip  unzip anywhere and run pelmarix.exe
#   pelmarix-VERSION-windows-x64.exe  the installer (Start menu entries, uninstaller)
# then tests the zip under Wine (tests/windows/zip.sh) unless --no-test is given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-win"
test=1
args=()
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; args+=("$1" "$2"); shift 2 ;;
    --data) args+=("$1" "$2"); shift 2 ;;
    --no-test) test=""; shift ;;
    -h | --help) sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "package-windows.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
"$root/scripts/build-windows.sh" "${args[@]}"
build=$(cd "$build" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name="pelmarix-$version-windows-x64"
rm -f "$build/$name.zip" "$build/$name.exe"
(cd "$build" && cpack -G ZIP >/dev/null && cpack -G NSIS >/dev/null)
for f in "$name.zip" "$name.exe"; do
  [ -f "$build/$f" ] || { echo "cpack made no $f" >&2; exit 1; }
  echo "$build/$f ($(du -h "$build/$f" | cut -f1))"
done
if [ -n "$test" ]; then
  PELMARIX_WINE="$root/scripts/wine-run.sh" PELMARIX_SOURCE_DIR="$root" \
    bash "$root/tests/windows/zip.sh" "$build/$name.zip"
fi
