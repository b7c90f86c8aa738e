// Generates the game's sound effects and music.
#pragma once

#include <cstdint>
#include <string>

// Writes the fifteen effect wave files into dataDir, and into musicDir the menu tracks
// (title.mid, select.mid, nameentry.mid) and the default theme's game tracks
// (2424v06/game1.mid .. game16.mid). Folders are created when missing. Returns 0 on success,
// 1 when any file could not be written.
int GenerateSoundAssets(const std::string& dataDir, const std::string& musicDir);

// Writes game1.mid .. game16.mid into dir (created when missing); the seed picks the set's
// character (see ComposeGameTrack: 0 the starter theme, 1 Clockwork, 2 Flower Garden), another
// seed gives another set. Returns 0 on success, 1 on a write failure.
int GenerateGameTracks(const std::string& dir, std::uint32_t seed);
