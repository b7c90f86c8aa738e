#!/usr/bin/env bash
# Installs what the tests need on top of scripts/setup.sh: GoogleTest and Google Benchmark, an X
# server with the fonts of its message boxes and the tools that drive it for the end-to-end
# tests, Python for their picture checks, the validators and man page renderer of the install
# test, and the synthesizer and sound tool that measure the music's loudness
# (scripts/music-levels.sh), and the PostgreSQL server, curl and Chromium that the score
# server's tests start (scripts/test-scores.sh).
# The tests build with the default compiler; only the fuzz build (fuzz/) needs clang, lld and
# libclang-rt-14-dev.
set -euo pipefail
exec "$(dirname "$0")/install-packages.sh" \
  libgtest-dev libgmock-dev googletest libbenchmark-dev \
  xvfb xauth xdotool x11-utils x11-xserver-utils xfonts-base python3 \
  fluidsynth sox \
  desktop-file-utils appstream groff-base \
  postgresql curl chromium
