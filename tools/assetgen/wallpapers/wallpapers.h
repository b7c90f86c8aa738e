// The wallpaper pictures: wall1.bmp .. wall16.bmp for every theme folder, quiet abstract
// backgrounds at the play area's full resolution, dark enough that blocks stay readable.
#pragma once

#include <array>
#include <string>
#include <string_view>

// The theme folders that get pictures; each has its own palette.
inline constexpr std::array<std::string_view, 3> kWallpaperThemes = {"2424v06", "clockwork",
                                                                     "garden"};

// Writes wallDir + theme + "/wall" + n + ".bmp" (24-bit) for every theme of kWallpaperThemes and
// n = 1..16, creating the folders. wallDir is the game's wall folder ("game/wall/"). The same
// program always writes the same bytes. Returns 0, or 1 after a message when a file cannot be
// written.
int GenerateWallpapers(const std::string& wallDir);
