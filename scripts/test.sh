#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/setup-test.sh"
build="$root/build-test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPELMARIX_SANITIZE=ON \
  -DPELMARIX_WERROR=ON >/dev/null
cmake --build "$build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Every test's scratch files (the scripts' mktemp folders too) stay below the build folder.
export TMPDIR="$build/test-tmp"
mkdir -p "$TMPDIR"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
