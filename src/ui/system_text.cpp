#include "ui/system_text.h"

#include "platform/platform.h"
#include "render/surface.h"
#include "render/text.h"
#include "settings/settings.h"

namespace {

constexpr std::int32_t kJapaneseTextPixels = 24;  // 18 points at 96 pixels per inch
constexpr std::uint8_t kShadowGrey = 128;

// Systems older than version 5 place system text one frame pixel lower.
std::int32_t JapaneseTextFrameY(std::int32_t y) {
  return platform::systemInfo.isNt5OrLater ? 2 * y - 2 : 2 * y - 1;
}

}  // namespace

void PrepareJapaneseText() {
  platform::Current().PrepareSystemText(settings.chipFont, kJapaneseTextPixels);
}

void DrawJapaneseText(std::string_view text, std::int32_t x, std::int32_t y) {
  // The shared buffer keeps its capacity, so a line drawn every frame does not allocate.
  textState.systemText.assign(text);
  const std::int32_t frameY = JapaneseTextFrameY(y);
  platform::Platform& p = platform::Current();
  p.DrawSystemText(frameSurface.View(), 2 * x + 2, frameY, textState.systemText, settings.chipFont,
                   kJapaneseTextPixels, kShadowGrey, kShadowGrey, kShadowGrey);
  p.DrawSystemText(frameSurface.View(), 2 * x, frameY, textState.systemText, settings.chipFont,
                   kJapaneseTextPixels, 255, 255, 255);
}
