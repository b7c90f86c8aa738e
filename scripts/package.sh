#!/usr/bin/env bash
# Builds the Debian package out of the source tree, in build-package/, and checks it with lintian.
# Installs what building and packaging need first (apt-get, as root or through sudo).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
start=$SECONDS

"$root/scripts/setup.sh"
"$root/scripts/install-packages.sh" debhelper devscripts dpkg-dev lintian

# One version number: CMake's project() sets it, the package's changelog must agree.
version=$(sed -n 's/^project(pelmarix VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
packaged=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
if [ "${packaged%-*}" != "$version" ]; then
  echo "debian/changelog packages $packaged but CMakeLists.txt says version $version:" >&2
  echo "add a changelog entry for $version (dch -v $version-1)" >&2
  exit 1
fi

out="$root/build-package"
src="$out/pelmarix-$version"
rm -rf "$src"
mkdir -p "$src"
# lintian leaves scratch files in the temporary folder; keep them here, and remove them.
export TMPDIR="$out/tmp"
mkdir -p "$TMPDIR"
trap 'rm -rf "$TMPDIR" "$src"' EXIT
# The sources as they are in the working tree, without build folders.
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$root" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do if [ -e "$f" ]; then printf '%s\0' "$f"; fi; done |
    tar -cf - --null --no-recursion -T -) | tar -C "$src" -xf -
else
  tar -C "$root" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$src" -xf -
fi

jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
(cd "$src" && dpkg-buildpackage -us -uc -b -J"$jobs")

arch=$(dpkg-architecture -qDEB_HOST_ARCH)
debs=("$out/pelmarix_${packaged}_${arch}.deb" "$out/pelmarix-data_${packaged}_all.deb")
# Every tag down to the pedantic ones fails the build, but one: the first upload of a package
# to Debian closes its "intent to package" bug, and this one has none (README.md).
echo "lintian:"
lintian --pedantic --info --fail-on error,warning,info,pedantic \
  --suppress-tags initial-upload-closes-no-bugs "${debs[@]}"
for deb in "${debs[@]}"; do echo "Built $deb ($(du -k "$deb" | cut -f1) kB)"; done
echo "in $((SECONDS - start)) s"
