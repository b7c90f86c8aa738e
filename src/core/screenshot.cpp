#include "core/screenshot.h"

#include <sys/stat.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "core/app.h"
#include "core/display.h"
#include "core/game_paths.h"
#include "render/screenshot_file.h"
#include "render/surface.h"
#include "settings/settings.h"

namespace {

bool Exists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string FreeScreenshotName(const std::string& folder) {
  for (std::int32_t n = 0; n <= 9999; ++n) {
    std::string name = folder + "snap" + std::to_string(n) + ".bmp";
    if (!Exists(name)) return name;
  }
  return "";  // all 10000 taken: nothing is saved
}

void TakeScreenshot() {
  MakeFolder(ScreenshotFolder());  // a failure shows in the write
  const std::string name = FreeScreenshotName(ScreenshotFolder());
  if (name.empty()) {
    std::fprintf(stderr, "pelmarix: screenshot not saved: %ssnap0.bmp to snap9999.bmp exist\n",
                 ScreenshotFolder().c_str());
    return;
  }
  // The back buffer as the present builds it: black, with the frame unscaled or stretched.
  const std::int32_t w = BackBufferWidth();
  const std::int32_t h = BackBufferHeight();
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return;
  std::vector<std::uint16_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  const platform::PixelView16 back{pixels.data(), w, h, w};
  const platform::ConstPixelView16 frame = std::as_const(frameSurface).View();
  const platform::Rect source{0, 0, 640, 480};
  if (settings.windowMode || settings.scaling != 0) {
    const platform::Rect& r = presentGeometry.presentRect;
    StretchImage16(frame, source, back, {2 * r.left, 2 * r.top, 2 * r.right, 2 * r.bottom});
  } else {
    const std::int32_t x = 2 * presentGeometry.presentOffsetX;
    const std::int32_t y = 2 * presentGeometry.presentOffsetY;
    StretchImage16(frame, source, back, {x, y, x + 640, y + 480});
  }
  // The player pressed the key and looks for the file: say when there is none.
  if (!WriteScreenshotBmp(name, {pixels.data(), w, h, w})) {
    std::fprintf(stderr, "pelmarix: screenshot not saved to %s\n", name.c_str());
  }
}

bool SaveFrameImage(const std::string& path) {
  return WriteScreenshotBmp(path, std::as_const(frameSurface).View());
}
