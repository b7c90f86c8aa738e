// Creating the surfaces and loading the sprite sheets at start-up, and the loading picture.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// A sprite sheet file of data/ and the size its surface has.
struct SheetFile {
  const char* name;
  std::int32_t width;
  std::int32_t height;
};
extern const std::array<SheetFile, 5> kSheetFiles;

// True when the file is a whole bitmap of exactly width x height; otherwise false with the
// reason. A damaged sheet would start the game with blank or garbled art.
bool CheckSheetFile(const std::string& path, std::int32_t width, std::int32_t height,
                    std::string& reason);

// The seven surfaces, empty; the wallpaper surface's size follows WallpaperType.
void CreateSurfaces(std::int32_t wallpaperType);
// Loads the font sheet from path (data/150font.bmp); the font key (its pixel (0,0)) becomes the key
// of the font sheet and of the frame. False when the file is missing or no bitmap (the sheet stays
// blank).
bool LoadFontSheet(const std::string& path);
// The loading picture in the frame; the caller presents it.
void DrawLoadingPicture();
// Loads the block, gauge, effect and hfont sheets, sets their keys and the blender's mask colour.
// False when any of them failed (the others are still loaded).
// dataDir ends with '/'.
bool LoadOtherSheets(const std::string& dataDir);
// The wallpaper surface's first fill and its key.
void PrepareWallpaperSurface();
// Drops every surface's memory (shutdown and tests).
void DestroySurfaces();
