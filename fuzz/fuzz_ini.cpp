// Any bytes as block.ini: both start-up passes, then a full save in memory. A save followed by a
// fresh read must give back exactly the settings it was made from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "settings/ini_file.h"
#include "settings/settings.h"
#include "settings/settings_file.h"

namespace {

// Only the window calls of the settings code do anything; the window goes where it is told.
class FuzzWindow : public platform::Platform {
 public:
  platform::WindowGeometry geometry{0, 0, 656, 519};

  void MoveWindow(std::int32_t left, std::int32_t top) override {
    geometry.left = left;
    geometry.top = top;
  }
  platform::WindowGeometry GetWindowGeometry() const override { return geometry; }
  void SetScreenSnap(bool, std::int32_t distance) override {
    if (distance < 0 || distance > 127) std::abort();
  }

  bool CreateMainWindow(const std::string&) override { return true; }
  std::int32_t DesktopWidth() const override { return 1920; }
  std::int32_t DesktopHeight() const override { return 1080; }
  bool IsFullScreenSizeAvailable(std::int32_t, std::int32_t) const override { return true; }
  bool EnterFullScreen(std::int32_t, std::int32_t) override { return true; }
  bool EnterWindow(std::int32_t, std::int32_t) override { return true; }
  void SetClientSize(std::int32_t, std::int32_t) override {}
  void SetWindowTopMost(bool) override {}
  void MinimizeWindow() override {}
  bool IsWindowMinimized() const override { return false; }
  void ClearBackBuffer() override {}
  void PutFrame(const platform::ConstPixelView16&, const platform::Rect&, std::int32_t,
                std::int32_t) override {}
  void PutFrameStretched(const platform::ConstPixelView16&, const platform::Rect&,
                         const platform::Rect&) override {}
  void Flip() override {}
  void ShowSystemCursor(bool) override {}
  void ConfineCursor(bool, const platform::Rect&) override {}
  void ShowWarning(const std::string&, const std::string&) override {}
  void ProcessMessages(platform::EventSink&) override {}
  bool ReadMouse(platform::MouseState&) override { return false; }
  bool ReadKeyboard(platform::KeyState&) override { return false; }
  bool OpenAudio(std::int32_t, std::int32_t) override { return false; }
  std::int32_t LoadWave(const std::string&, std::string&) override { return -1; }
  void StopChannel(std::int32_t) override {}
  void PlayOnChannel(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
  bool IsChannelPlaying(std::int32_t) const override { return false; }
  void PlayMusic(const std::string&) override {}
  std::string CurrentMusic() const override { return {}; }
  bool IsMusicPlaying() const override { return false; }
  void StopMusic() override {}
  void SetMusicVolume(std::int32_t) override {}
  void SetMusicLoop(bool) override {}
  void DrawSystemText(platform::PixelView16, std::int32_t, std::int32_t, const std::string&,
                      const std::string&, std::int32_t, std::uint8_t, std::uint8_t,
                      std::uint8_t) override {}
  bool DecodePicture(const std::string&, platform::Picture32&) override { return false; }
  std::uint32_t Milliseconds() override { return 0; }
  void Sleep(std::uint32_t) override {}
  std::string LocalTimeText() override { return {}; }
  bool AcquireInstanceLock(const std::string&) override { return true; }
  void ReleaseInstanceLock() override {}
  std::string OsName() const override { return "Fuzz"; }
  std::string ProgramDirectory() const override { return "/game/"; }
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
