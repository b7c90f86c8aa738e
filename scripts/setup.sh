#!/usr/bin/env bash
# Installs the Debian packages that building and playing the game need: the compiler and build
# tools, the SDL libraries, and the fonts and the sound font the game draws and plays with;
# libcurl, through which the game sends record games to a score server; and what the score server
# pelmarix-scores is built with (HTTP, JSON, SQLite, PostgreSQL's client, OpenSSL's hash, zlib).
# scripts/setup-test.sh adds what the tests need, scripts/package.sh what packaging needs.
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail
exec "$(dirname "$0")/install-packages.sh" \
  build-essential cmake ninja-build pkg-config \
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-image-dev libmpg123-dev \
  libfontconfig-dev libfreetype-dev libpng-dev libx11-dev gettext \
  fonts-dejavu-core fonts-ipafont-gothic fluid-soundfont-gm \
  libcurl4-openssl-dev \
  libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpqxx-dev libssl-dev zlib1g-dev
