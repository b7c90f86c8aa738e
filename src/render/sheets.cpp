#include "render/sheets.h"

#include "render/bitmap_file.h"
#include "render/blender.h"
#include "render/draw.h"
#include "render/sprite_tables.h"
#include "render/surface.h"

void CreateSurfaces(std::int32_t wallpaperType) {
  frameSurface.Create(640, 480);
  if (wallpaperType == 0 || wallpaperType == 1) {
    wallSurface.Create(384, 448);
  } else {
    wallSurface.Create(640, 480);
  }
  blockSheet.Create(512, 480);
  gaugeSheet.Create(256, 256);
  effectSheet.Create(512, 384);
  fontSheet.Create(256, 256);
  hfontSheet.Create(320, 256);
}

bool LoadFontSheet(const std::string& path) {
  const bool ok = LoadBitmapFile(path, fontSheet);
  if (fontSheet.width > 0 && fontSheet.height > 0) fontSheet.colorKey = fontSheet.PixelAt(0, 0);
  frameSurface.colorKey = fontSheet.colorKey;
  return ok;
}

void DrawLoadingPicture() {
  FillRectWrapper(frameSurface, {0, 0, 320, 240}, PixelFromRgb(0, 0, 128));
  DrawSprite(fontSheet, 96, 120, kLoadingCaptionRect);
}

bool LoadOtherSheets(const std::string& dataDir) {
  bool ok = LoadBitmapFile(dataDir + "150block.bmp", blockSheet);
  ok = LoadBitmapFile(dataDir + "150gauge.bmp", gaugeSheet) && ok;
  ok = LoadBitmapFile(dataDir + "150eff.bmp", effectSheet) && ok;
  ok = LoadBitmapFile(dataDir + "150hfont2.bmp", hfontSheet) && ok;
  blockSheet.colorKey = fontSheet.colorKey;
  gaugeSheet.colorKey = fontSheet.colorKey;
  hfontSheet.colorKey = fontSheet.colorKey;
  if (effectSheet.width > 0 && effectSheet.height > 0) {
    effectSheet.colorKey = effectSheet.PixelAt(0, 0);
  }
  PickMaskColor(effectSheet, kMaskSampleX * 2, kMaskSampleY * 2);
  return ok;
}

void PrepareWallpaperSurface() {
  FillRectWrapper(wallSurface, {0, 0, 192, 224}, PixelFromRgb(0, 0, 128));
  if (wallSurface.width > 0 && wallSurface.height > 0) {
    wallSurface.colorKey = wallSurface.PixelAt(0, 0);
  }
}

void DestroySurfaces() {
  for (Surface* s : {&frameSurface, &wallSurface, &blockSheet, &gaugeSheet, &effectSheet,
                     &fontSheet, &hfontSheet}) {
    *s = Surface{};
  }
}
