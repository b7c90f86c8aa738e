// Small sheets made in the test for the menu widgets and screens: every piece a widget draws has
// a colour of its own, so a test can tell from the frame which piece landed where.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "app/app.h"
#include "audio/sound_effects.h"
#include "base/translation.h"
#include "game/game_mode.h"
#include "input/input.h"
#include "platform/headless/headless_platform.h"
#include "render/blender.h"
#include "render/surface.h"
#include "settings/settings.h"
#include "ui/widgets.h"

namespace ui_test {

constexpr std::uint16_t kKey = 0xF81F;         // transparent in the test sheets
constexpr std::uint16_t kBackground = 0x8410;  // what the frame holds before a widget draws

// Fills the logical rectangle r of a sheet with one pixel value.
inline void PaintSheet(Surface& sheet, Rect r, std::uint16_t pixel) {
  for (std::int32_t y = 2 * r.top; y < 2 * r.bottom; ++y) {
    for (std::int32_t x = 2 * r.left; x < 2 * r.right; ++x) sheet.Row(y)[x] = pixel;
  }
}

// Frame pixel at logical (x, y) (the top-left of its 2 x 2 block).
inline std::uint16_t FramePixel(std::int32_t x, std::int32_t y) {
  return frameSurface.PixelAt(2 * x, 2 * y);
}

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetCurrent(&headless);
    settings = Settings{};
    ResetTranslation();  // the Japanese texts, whatever the machine's locale
    ResetAppState();
    ResetInput();
    ResetWidgets();
    ResetGameMode();
    ResetSoundEffects();
    ResetBlender();
    frameSurface.Create(640, 480);
    fontSheet.Create(256, 256);
    blockSheet.Create(512, 480);
    for (Surface* s : {&frameSurface, &fontSheet, &blockSheet}) {
      s->colorKey = kKey;
      std::fill(s->pixels.begin(), s->pixels.end(), kKey);
    }
    ClearFrame();
  }
  void TearDown() override {
    ResetTranslation();
    platform::SetCurrent(nullptr);
  }
  void ClearFrame() {
    std::fill(frameSurface.pixels.begin(), frameSurface.pixels.end(), kBackground);
  }

  platform::HeadlessPlatform headless;
};

}  // namespace ui_test
