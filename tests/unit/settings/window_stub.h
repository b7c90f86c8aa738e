// A stand-in backend for the settings tests: records the window calls the settings code makes
// and answers the window position; every other call does nothing.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/platform.h"

namespace settings_test {

// Only the move, geometry and snap members carry state; the rest return fixed answers so that the
// class is concrete and can be installed as the current platform.
class WindowStub : public platform::Platform {
 public:
  // Where a move really puts the window; the window system may keep it on the screen.
  std::int32_t minLeft = -100000;
  // Both limits start far outside any desktop, so a move lands where it was asked to unless a test
  // raises them.
  std::int32_t minTop = -100000;
  // The position reported until the first move. Tests may also set it directly, as if the player
  // had dragged the window.
  platform::WindowGeometry geometry{30, 40, 656, 519};
  // Empty until the first call, so a test can tell no move from a move to 0, 0. It keeps the last
  // request until reset.
  std::optional<std::pair<std::int32_t, std::int32_t>> movedTo;
  std::optional<std::pair<bool, std::int32_t>> snap;

  void MoveWindow(std::int32_t left, std::int32_t top) override {
    // Stores the request before the limits apply, while geometry gets the result: with minLeft at
    // -50, a move to -500 records -500 and reports -50. The size stays the same.
    movedTo = {left, top};
    geometry.left = left < minLeft ? minLeft : left;
    geometry.top = top < minTop ? minTop : top;
  }
  platform::WindowGeometry GetWindowGeometry() const override { return geometry; }
  // Recorded even when snapping is off, so the pair can hold false together with a distance.
  void SetScreenSnap(bool enabled, std::int32_t distance) override { snap = {enabled, distance}; }

  bool CreateMainWindow(const std::string&) override { return true; }
  // The position tests work out their limits from this size, for example 1920 - 64, so changing it
  // means changing their tables.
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
  // The text is dropped, so no test can check a warning through this stub.
  void ShowWarning(const std::string&, const std::string&) override {}
  void ProcessMessages(platform::EventSink&) override {}
  bool ReadMouse(platform::MouseState&) override { return false; }
  bool ReadKeyboard(platform::KeyState&) override { return false; }
  bool ReadPad(platform::PadState&) override { return false; }
  void SetWindowIcon(const platform::Picture32&) override {}
  bool OpenAudio(std::int32_t, std::int32_t) override { return false; }
  std::int32_t LoadWave(const std::string&, std::string&) override { return -1; }
  void StopChannel(std::int32_t) override {}
  void PlayOnChannel(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
  bool IsChannelPlaying(std::int32_t) const override { return false; }
  void PlayMusic(const std::string&) override {}
  bool CanDecodeMusic(const std::string&) const override { return true; }
  std::string CurrentMusic() const override { return {}; }
  bool IsMusicPlaying() const override { return false; }
  void StopMusic() override {}
  void SetMusicVolume(std::int32_t) override {}
  void SetMusicLoop(bool) override {}
  void DrawSystemText(platform::PixelView16, std::int32_t, std::int32_t, const std::string&,
                      const std::string&, std::int32_t, std::uint8_t, std::uint8_t,
                      std::uint8_t) override {}
  bool DecodePicture(const std::string&, platform::Picture32&) override { return false; }
  // Time stands still here, and Sleep does not advance it; code that waits for this clock to move
  // on would never finish.
  std::uint32_t Milliseconds() override { return 0; }
  std::uint32_t ClockSeed() override { return 0; }
  void Sleep(std::uint32_t) override {}
  std::string LocalTimeText() override { return {}; }
  bool AcquireInstanceLock(const std::string&) override { return true; }
  void ReleaseInstanceLock() override {}
  std::string OsName() const override { return "Test"; }
  std::string ProgramDirectory() const override { return "/game/"; }
};

}  // namespace settings_test
