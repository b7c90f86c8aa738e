#include "app/screenshot.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "app/app.h"
#include "app/display.h"
#include "base/game_paths.h"
#include "base/system.h"
#include "platform/present_scale.h"
#include "render/screenshot_file.h"
#include "render/surface.h"

namespace {

bool Exists(const std::string& path) { return sys::Exists(path); }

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
  // The back buffer as the screen shows it: black, with the frame where the geometry puts it,
  // scaled as the present scales it.
  const std::int32_t w = BackBufferWidth();
  const std::int32_t h = BackBufferHeight();
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return;
  const platform::Rect picture = PresentedPicture();
  const platform::PresentPlan plan = platform::PlanPresent({0, 0, 640, 480}, picture, w, h, w, h);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  platform::PresentScaler scaler;
  scaler.Prepare(plan);
  const platform::Rect& v = plan.visible;
  if (v.right > v.left && v.bottom > v.top) {
    scaler.Draw(std::as_const(frameSurface).View(),
                pixels.data() + static_cast<std::ptrdiff_t>(v.top) * w + v.left, w,
                platform::Widen::wdFile);
  }
  // The player pressed the key and looks for the file: say when there is none.
  if (!WriteScreenshotBmp(name, pixels.data(), w, h, w)) {
    std::fprintf(stderr, "pelmarix: screenshot not saved to %s\n", name.c_str());
  }
}

bool SaveFrameImage(const std::string& path) {
  return WriteScreenshotBmp(path, std::as_const(frameSurface).View());
}
