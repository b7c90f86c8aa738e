// The real backend: SDL2 window and renderer, SDL2_mixer sound and music, SDL2_ttf text with
// fonts found through fontconfig, SDL2_image pictures. Callers see only the Platform interface;
// the SDL objects live behind the pointer so that this header needs no SDL include.
#pragma once

#include <memory>
#include <string>

#include "platform/desktop.h"
#include "platform/platform.h"

namespace platform {

class SdlPlatform final : public Platform {
 public:
  SdlPlatform();
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  bool CreateMainWindow(const std::string& caption) override;
  std::string WindowFailure() const override;
  std::int32_t DesktopWidth() const override;
  std::int32_t DesktopHeight() const override;
  bool IsFullScreenSizeAvailable(std::int32_t width, std::int32_t height) const override;
  bool EnterFullScreen(std::int32_t width, std::int32_t height) override;
  bool EnterWindow(std::int32_t backWidth, std::int32_t backHeight) override;
  void SetClientSize(std::int32_t width, std::int32_t height) override;
  void MoveWindow(std::int32_t left, std::int32_t top) override;
  WindowGeometry GetWindowGeometry() const override;
  void SetWindowTopMost(bool topMost) override;
  void MinimizeWindow() override;
  bool IsWindowMinimized() const override;
  void SetScreenSnap(bool enabled, std::int32_t distance) override;
  void SetWindowIcon(const Picture32& icon) override;

  void ClearBackBuffer() override;
  void PutFrame(const ConstPixelView16& frame, const Rect& src, std::int32_t x,
                std::int32_t y) override;
  void PutFrameStretched(const ConstPixelView16& frame, const Rect& src, const Rect& dst) override;
  void Flip() override;
  // present= surface or renderer, presentReason=, and once a frame was shown firstFrameMs= (from
  // the backend's creation) and firstFrameEpochUs= (wall clock, microseconds).
  std::string VideoStateText() const override;

  void ShowSystemCursor(bool visible) override;
  void SetTextInput(bool on) override;
  void ConfineCursor(bool confine, const Rect& screenRect) override;
  void ShowWarning(const std::string& caption, const std::string& text) override;

  void ProcessMessages(EventSink& sink) override;
  bool ReadMouse(MouseState& state) override;
  bool ReadKeyboard(KeyState& held) override;
  bool ReadPad(PadState& state) override;

  // Without an open device LoadWave returns -1 and leaves error empty (the game runs silent).
  bool OpenAudio(std::int32_t frequency, std::int32_t bits) override;
  std::int32_t LoadWave(const std::string& path, std::string& error) override;
  void StopChannel(std::int32_t channel) override;
  void PlayOnChannel(std::int32_t channel, std::int32_t sample, std::int32_t panCentibel,
                     std::int32_t volumeCentibel) override;
  bool IsChannelPlaying(std::int32_t channel) const override;

  void PlayMusic(const std::string& path) override;
  bool CanDecodeMusic(const std::string& extension) const override;
  std::string CurrentMusic() const override;
  bool IsMusicPlaying() const override;
  void StopMusic() override;
  void SetMusicVolume(std::int32_t percent) override;
  // Takes effect from the next track.
  void SetMusicLoop(bool loop) override;

  void DrawSystemText(PixelView16 target, std::int32_t x, std::int32_t y, const std::string& utf8,
                      const std::string& fontName, std::int32_t pixelSize, std::uint8_t red,
                      std::uint8_t green, std::uint8_t blue) override;
  void PrepareSystemText(const std::string& fontName, std::int32_t pixelSize) override;

  bool DecodePicture(const std::string& path, Picture32& out) override;

  std::uint32_t Milliseconds() override;
  std::uint32_t ClockSeed() override;
  void Sleep(std::uint32_t milliseconds) override;
  std::string LocalTimeText() override;
  bool AcquireInstanceLock(const std::string& name) override;
  void ReleaseInstanceLock() override;
  std::string OsName() const override;
  std::string ProgramDirectory() const override;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

// The font file for a family name and Japanese text (LocateFontFile with the game's bundled font
// folder): the family's own when it has Japanese glyphs, else a system font that has them, else
// the family's own without them (coversJapanese false); path "" when no font is known at all.
FontFile FindFontFile(const std::string& familyName);

}  // namespace platform
