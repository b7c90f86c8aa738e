#!/usr/bin/env bash
# themepack check fails on comment lines that run past the pause panel and names each of them,
# and only them: lines of exactly the panel's width pass.
set -uo pipefail
themepack=${1:?themepack}
fixture=${2:?fixture folder}
out=$("$themepack" check "$fixture" 2>&1)
code=$?
echo "$out"
[ "$code" -eq 1 ] || { echo "expected exit 1, got $code"; exit 1; }
expected="stage 2, comment line 3
stage 3, English comment line 2"
found=$(echo "$out" | grep -o 'stage [0-9]*, [A-Za-z ]*line [0-9]*')
[ "$found" = "$expected" ] || { echo "expected exactly:"; echo "$expected"; exit 1; }
