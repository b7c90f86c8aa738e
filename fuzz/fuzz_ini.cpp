// Any bytes as block.ini: both start-up passes, then a full save in memory. A save followed by a
// fresh read must give back exactly the settings it was made from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "settings/ini_file.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "unit/settings/window_stub.h"

namespace {

// The settings tests' stand-in backend: the window starts at the desktop origin and goes
// exactly where it is told. A snap distance outside what the settings allow is a finding.
class FuzzWindow : public settings_test::WindowStub {
 public:
  FuzzWindow() {
    geometry = {0, 0, 656, 519};
    minLeft = std::numeric_limits<std::int32_t>::min();
    minTop = std::numeric_limits<std::int32_t>::min();
  }

  void SetScreenSnap(bool enabled, std::int32_t distance) override {
    if (distance < 0 || distance > 127) std::abort();
    WindowStub::SetScreenSnap(enabled, distance);
  }
};

void ReadBothPasses(const IniFile& file) {
  ResetSettings();
  ReadDisplaySettingsFrom(file);
  ReadSettingsFrom(file, "/game/");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzWindow window;
  platform::SetCurrent(&window);

  IniFile file = ParseIniText(std::string_view(reinterpret_cast<const char*>(data), size));
  ReadBothPasses(file);
  if (settings.drawNum < -1 || settings.drawNum > 575) std::abort();
  if (settings.wallpaperType < 0 || settings.wallpaperType > 3) std::abort();
  if (settings.scaling < 0 || settings.scaling > 3) std::abort();
  if (settings.bgmVolume < 0 || settings.bgmVolume > 100) std::abort();

  const Settings first = settings;
  StoreSettings(file);
  if (file.text.size() <= kIniReadCap) {
    ReadBothPasses(ParseIniText(file.text));
    if (!(settings == first)) std::abort();
  }

  platform::SetCurrent(nullptr);
  return 0;
}
