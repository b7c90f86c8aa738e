#!/usr/bin/env bash
# The newest entry of the Debian changelog must package the version CMake sets: VERSION-REVISION.
set -euo pipefail
changelog=$1 version=$2
first=$(head -n 1 "$changelog")
if [[ ! $first =~ ^pelmarix\ \(([^\)]+)\) ]]; then
  echo "FAIL: the first line of $changelog is not a pelmarix entry: $first" >&2
  exit 1
fi
packaged=${BASH_REMATCH[1]}
if [[ ${packaged%-*} != "$version" || $packaged != *-* ]]; then
  echo "FAIL: $changelog packages $packaged, CMake's project() says $version (want $version-N)" >&2
  exit 1
fi
echo "debian/changelog packages $packaged"
