// The wallpaper behind the blocks: the picture chosen by BackWall is fitted to the stage or the
// screen region, blended over the background colour and composed once into wallSurface whenever
// the stage, the theme or a wallpaper setting changes. DrawWallpaperArea copies it every frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "render/surface.h"

struct WallpaperState {
  // Pictures other than Windows bitmaps are decoded only when UseSPI was on at start-up; a
  // change in the options screen waits for the next start.
  bool decodeOtherFormats = false;
  // Pictures named on standard error for their size, once per run.
  std::vector<std::string> reportedPictures;
};

extern WallpaperState wallpaper;

void ResetWallpaper();

// Start-up, right after the settings are read: latches UseSPI for the picture loader.
void StartPictureLoader();

// Region of a WallpaperType in logical units: 192 x 224 for the stage types 0 and 1, 320 x 240
// for the screen types.
struct WallpaperRegion {
  std::int32_t width = 192;
  std::int32_t height = 224;
};
WallpaperRegion WallpaperRegionFor(std::int32_t wallpaperType);

// Size and place of a fitted picture, in surface pixels.
struct WallpaperFit {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
};
// Fills the region on one axis with the aspect kept, centred on the other.
WallpaperFit FitWallpaper(std::int32_t pictureWidth, std::int32_t pictureHeight,
                          std::int32_t wallpaperType);

// Blend type and alpha of a WallpaperTransparency value.
struct WallpaperBlend {
  std::int32_t type = 3;
  std::int32_t alpha = 255;
};
WallpaperBlend WallpaperBlendFor(std::int32_t transparency);

// Scales a picture to width x height into a 16-bit surface (truncating each channel): halftone
// averages the source area under each destination pixel, otherwise each destination pixel takes
// one source pixel.
void ScalePicture(const platform::Picture32& picture, std::int32_t width, std::int32_t height,
                  bool halftone, Surface& out);

// Reads a picture file: a Windows bitmap always, other formats only while decodeOtherFormats is
// on. A name ending in ".bmp" tries the bitmap reader first, any other the decoder first. A
// picture above the size limit (its header read first) is refused with one line on standard
// error.
bool LoadPictureFile(const std::string& path, platform::Picture32& picture);

// The folder of the numbered pictures: the player's data folder + "wall/" + the current theme's
// name for Sync Theme (Wall -1), else WallDir. Pictures of the player's folder come before the
// shipped ones of the same folder.
std::string WallpaperFolder();

// The surface anew at the size of the WallpaperType (384 x 448 or 640 x 480), cleared to the
// background colour.
void CreateWallpaperSurface(std::int32_t wallpaperType);

// Composes wallSurface for the current settings, theme and stage.
void LoadWallpaper();
// Composes wallSurface from the first readable picture named baseName + "." + any extension in
// the wallpaper folder; the background colour when none reads.
void LoadWallpaperFile(std::string_view baseName);
