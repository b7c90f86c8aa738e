#!/usr/bin/env bash
# Builds the Release configuration (the one players and the package get) from scratch with
# warnings as errors: the optimiser's deeper analysis warns where the Debug build of test.sh
# does not, and this keeps that build clean too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/setup-test.sh"
build="$root/build-release-check"
rm -rf "$build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELMARIX_WERROR=ON >/dev/null
cmake --build "$build"
echo "Release build with warnings as errors: clean"
