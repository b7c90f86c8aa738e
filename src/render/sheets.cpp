/*
 * Creates, fills and releases the surfaces that all drawing uses. CreateSurfaces must come first,
 * then LoadFontSheet, because LoadOtherSheets copies the font sheet's colour key to three more
 * sheets. The loading picture needs only the frame and the font sheet, so it can be shown between
 * those two loads.
 */
#include "render/sheets.h"

#include <vector>

#include "render/bitmap_file.h"
#include "render/blender.h"
#include "render/draw.h"
#include "render/sprite_tables.h"
#include "render/surface.h"

// Sizes are in bitmap pixels, twice the logical units used for drawing. The order must match the
// sheets array in CreateSurfaces, which pairs the two by index.
const std::array<SheetFile, 5> kSheetFiles = {{{"150font.bmp", 256, 256},
                                               {"150block.bmp", 512, 480},
                                               {"150gauge.bmp", 256, 256},
                                               {"150eff.bmp", 512, 384},
                                               {"150hfont2.bmp", 320, 256}}};

// Compares the size found in the file with the expected one and sets reason only on failure, for
// example "256 x 128 instead of 256 x 256".
bool CheckSheetFile(const std::string& path, std::int32_t width, std::int32_t height,
                    std::string& reason) {
  std::vector<std::uint8_t> bytes;
  std::int32_t w = 0;
  std::int32_t h = 0;
  if (!ReadWholeFile(path, bytes) || !ReadBitmapSize(bytes, w, h)) {
    reason = "not a readable bitmap";
    return false;
  }
  if (w != width || h != height) {
    reason = std::to_string(w) + " x " + std::to_string(h) + " instead of " +
             std::to_string(width) + " x " + std::to_string(height);
    return false;
  }
  return true;
}

void CreateSurfaces(std::int32_t wallpaperType) {
  frameSurface.Create(640, 480);
  if (wallpaperType == 0 || wallpaperType == 1) {
    // 192 x 224 logical units doubled, just the play area; other types get the full frame size.
    wallSurface.Create(384, 448);
  } else {
    wallSurface.Create(640, 480);
  }
  Surface* sheets[] = {&fontSheet, &blockSheet, &gaugeSheet, &effectSheet, &hfontSheet};
  for (std::size_t i = 0; i < kSheetFiles.size(); ++i) {
    sheets[i]->Create(kSheetFiles[i].width, kSheetFiles[i].height);
  }
}

bool LoadFontSheet(const std::string& path) {
  const bool ok = LoadBitmapFile(path, fontSheet);
  // The top left pixel serves as the transparent colour. An empty surface has no such pixel, so
  // its key is left as it was.
  if (fontSheet.width > 0 && fontSheet.height > 0) fontSheet.colorKey = fontSheet.PixelAt(0, 0);
  frameSurface.colorKey = fontSheet.colorKey;
  return ok;
}

void DrawLoadingPicture() {
  FillRectWrapper(frameSurface, {0, 0, 320, 240}, PixelFromRgb(0, 0, 128));
  DrawSprite(fontSheet, 96, 120, kLoadingCaptionRect);
}

bool LoadOtherSheets(const std::string& dataDir) {
  // dataDir must end with a separator, as none is added. Each load stands left of && ok, so one
  // failure does not skip the remaining sheets but still makes the result false.
  bool ok = LoadBitmapFile(dataDir + "150block.bmp", blockSheet);
  ok = LoadBitmapFile(dataDir + "150gauge.bmp", gaugeSheet) && ok;
  ok = LoadBitmapFile(dataDir + "150eff.bmp", effectSheet) && ok;
  ok = LoadBitmapFile(dataDir + "150hfont2.bmp", hfontSheet) && ok;
  blockSheet.colorKey = fontSheet.colorKey;
  gaugeSheet.colorKey = fontSheet.colorKey;
  hfontSheet.colorKey = fontSheet.colorKey;
  if (effectSheet.width > 0 && effectSheet.height > 0) {
    // The effect sheet takes the key from its own corner, not from the font sheet, and so must be
    // loaded by now.
    effectSheet.colorKey = effectSheet.PixelAt(0, 0);
  }
  PickMaskColor(effectSheet, kMaskSampleX * 2, kMaskSampleY * 2);
  return ok;
}

void PrepareWallpaperSurface() {
  // Filled before the key is read, so the key becomes this dark blue.
  FillRectWrapper(wallSurface, {0, 0, 192, 224}, PixelFromRgb(0, 0, 128));
  if (wallSurface.width > 0 && wallSurface.height > 0) {
    wallSurface.colorKey = wallSurface.PixelAt(0, 0);
  }
}

// Each surface is replaced by a default one, so CreateSurfaces and the loads have to run again
// before more drawing.
void DestroySurfaces() {
  for (Surface* s : {&frameSurface, &wallSurface, &blockSheet, &gaugeSheet, &effectSheet,
                     &fontSheet, &hfontSheet}) {
    *s = Surface{};
  }
}
