#!/usr/bin/env bash
# The score server's longer tests, for CI beside scripts/test.sh: the API tests on SQLite and on a
# PostgreSQL server the tests start themselves, the load with 1, 2, 4 and 8 workers (verified
# games a second and the p99 of the table read, printed), the faults (a worker killed mid-check,
# workers killed under load, PostgreSQL restarted under load) and the table page in headless
# Chromium, and a whole theme's record game accepted into its three tables. A Release build in build-scores/, since the figures are the server's real speed.
# SCORES_GAMES sets the games of each load and fault run (default 96).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/setup-test.sh"
build="$root/build-scores"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELMARIX_WERROR=ON >/dev/null
cmake --build "$build"
export TMPDIR="$build/test-tmp"
mkdir -p "$TMPDIR"
scores="$build/pelmarix-scores"
game="$build/game"
games="${SCORES_GAMES:-96}"
tests="$root/tests/scores"
for database in sqlite postgres; do
  PELMARIX_SCORES="$scores" PELMARIX_GAME_DIR="$game" SCORES_DATABASE="$database" \
    python3 "$tests/api_test.py"
done
timeout 600 python3 "$tests/scale_test.py" "$scores" "$game" record postgres
for suite in load faults; do
  for database in sqlite postgres; do
    timeout 900 python3 "$tests/scale_test.py" "$scores" "$game" "$suite" "$database" \
      --games "$games"
  done
done
timeout 300 python3 "$tests/page_test.py" "$scores" "$game"
