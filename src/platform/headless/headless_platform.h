// The backend for tests, benchmarks and replays: opens no window and no device, never waits, and
// records every video, sound, music, text, cursor and window call so tests can look at them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {

enum class PresentKind : std::uint8_t { pkNone, pkUnscaled, pkStretched };

struct HeadlessPlayCall {
  std::int32_t channel = 0;
  std::int32_t sample = 0;
  std::int32_t panCentibel = 0;
  std::int32_t volumeCentibel = 0;
  std::uint32_t atMs = 0;  // virtual clock when it started
};

struct HeadlessTextCall {
  std::string text;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::string fontName;
  std::int32_t pixelSize = 0;
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

struct HeadlessWarning {
  std::string caption;
  std::string text;
};

// Everything the game asked of the machine. The lists keep the first kMaxLogEntries calls so that
// long runs do not grow without bound; the counters keep counting.
struct HeadlessRecord {
  static constexpr std::size_t kMaxLogEntries = 4096;

  // video
  bool windowCreated = false;
  std::string caption;
  bool fullScreen = false;
  std::int32_t backWidth = 640;
  std::int32_t backHeight = 480;
  std::int32_t modeChanges = 0;
  std::int32_t clearCount = 0;
  std::int32_t putCount = 0;
  std::int32_t flipCount = 0;
  PresentKind lastPutKind = PresentKind::pkNone;
  Rect lastSrc;
  std::int32_t lastX = 0;  // unscaled put
  std::int32_t lastY = 0;
  Rect lastDst;  // stretched put

  // window (no border: the geometry is the client area)
  WindowGeometry window{0, 0, 640, 480};
  bool topMost = false;
  bool minimized = false;
  bool snapEnabled = false;
  std::int32_t snapDistance = 0;
  std::int32_t iconWidth = 0;  // of the window icon last set; 0: none
  std::int32_t iconHeight = 0;

  // cursor
  bool cursorVisible = true;
  bool cursorConfined = false;
  Rect confineRect;
  std::int32_t cursorShowCalls = 0;
  std::int32_t cursorConfineCalls = 0;

  std::vector<HeadlessWarning> warnings;

  // sound
  std::int32_t openAudioCalls = 0;
  bool audioOpen = false;
  std::int32_t audioFrequency = 0;
  std::int32_t audioBits = 0;
  std::vector<std::string> loadedWaves;  // paths, in sample id order
  std::int32_t playCount = 0;
  std::vector<HeadlessPlayCall> plays;
  std::int32_t stopCount = 0;
  std::vector<std::int32_t> stops;  // channels

  // music
  std::vector<std::string> musicPlays;  // every non-empty PlayMusic path
  std::int32_t musicStops = 0;          // StopMusic calls and PlayMusic("")
  std::int32_t musicVolume = -1;        // last SetMusicVolume, -1 before the first
  bool musicLoop = false;
  std::string currentMusic;
  bool musicPlaying = false;
  // Extensions the stand-in player has no decoder for (tests set them).
  std::vector<std::string> musicWithoutDecoder;

  // system text
  std::int32_t textCount = 0;
  std::vector<HeadlessTextCall> texts;

  // system
  std::string lockName;
  bool lockHeld = false;
};

class HeadlessPlatform final : public Platform {
 public:
  static constexpr std::int32_t kDesktopWidth = 1920;
  static constexpr std::int32_t kDesktopHeight = 1080;
  static constexpr std::int32_t kChannelCount = 8;
  static constexpr std::uint32_t kDefaultSampleMs = 100;

  HeadlessPlatform();

  // ---- for tests ----
  HeadlessRecord record;
  // Forgets every recorded call and returns to the state of a new backend (clock 0, 640 x 480
  // back buffer, no samples).
  void Reset();
  // The back buffer that the puts really write; black after ClearBackBuffer.
  ConstPixelView16 BackBuffer() const;
  void AdvanceClock(std::uint32_t milliseconds) { clockMs_ += milliseconds; }
  // How long a channel reports playing after PlayOnChannel; a negative value (the default) uses
  // the sample's own length.
  void SetChannelPlayMs(std::int32_t milliseconds) { channelPlayMs_ = milliseconds; }
  // Makes OpenAudio fail, as on a machine without a sound device.
  void SetAudioAvailable(bool available) { audioAvailable_ = available; }
  // The current track ends (as if it played out without looping).
  void FinishMusic() { record.musicPlaying = false; }
  void SetProgramDirectory(const std::string& directory) { programDirectory_ = directory; }
  // Called at every ProcessMessages, which the frame loop does at least once a frame: how a
  // caller watches a headless run from outside (the score server's check reads the game there).
  void SetMessageObserver(std::function<void()> observer) {
    messageObserver_ = std::move(observer);
  }
  void SetOsName(const std::string& name) { osName_ = name; }
  // Pictures that DecodePicture hands out by path (nothing else decodes headless).
  void AddPicture(const std::string& path, const Picture32& picture);
  // Window events for the next ProcessMessages, as a real window would queue them.
  void QueueEvent(std::function<void(EventSink&)> event) { events_.push_back(std::move(event)); }
  // What the next ReadMouse returns (once) and the keys ReadKeyboard reports until changed.
  void SetMouse(const MouseState& mouse) { mouse_ = mouse; }
  void SetHeldKeys(const KeyState& held) { heldKeys_ = held; }
  // What ReadPad reports until changed; without a pad it reports none.
  void SetPad(const PadState& pad) {
    pad_ = pad;
    padConnected_ = true;
  }

  // ---- Platform ----
  bool CreateMainWindow(const std::string& caption) override;
  std::int32_t DesktopWidth() const override { return kDesktopWidth; }
  std::int32_t DesktopHeight() const override { return kDesktopHeight; }
  bool IsFullScreenSizeAvailable(std::int32_t width, std::int32_t height) const override;
  bool EnterFullScreen(std::int32_t width, std::int32_t height) override;
  bool EnterWindow(std::int32_t backWidth, std::int32_t backHeight) override;
  void SetClientSize(std::int32_t width, std::int32_t height) override;
  void MoveWindow(std::int32_t left, std::int32_t top) override;
  WindowGeometry GetWindowGeometry() const override { return record.window; }
  void SetWindowTopMost(bool topMost) override { record.topMost = topMost; }
  void MinimizeWindow() override { record.minimized = true; }
  bool IsWindowMinimized() const override { return record.minimized; }
  void SetScreenSnap(bool enabled, std::int32_t distance) override;
  void SetWindowIcon(const Picture32& icon) override {
    record.iconWidth = icon.width;
    record.iconHeight = icon.height;
  }

  void ClearBackBuffer() override;
  void PutFrame(const ConstPixelView16& frame, const Rect& src, std::int32_t x,
                std::int32_t y) override;
  void PutFrameStretched(const ConstPixelView16& frame, const Rect& src, const Rect& dst) override;
  void Flip() override { ++record.flipCount; }

  void ShowSystemCursor(bool visible) override;
  void ConfineCursor(bool confine, const Rect& screenRect) override;
  void ShowWarning(const std::string& caption, const std::string& text) override;

  void ProcessMessages(EventSink& sink) override;
  bool ReadMouse(MouseState& state) override;
  bool ReadKeyboard(KeyState& held) override;
  bool ReadPad(PadState& state) override;

  bool OpenAudio(std::int32_t frequency, std::int32_t bits) override;
  std::int32_t LoadWave(const std::string& path, std::string& error) override;
  void StopChannel(std::int32_t channel) override;
  void PlayOnChannel(std::int32_t channel, std::int32_t sample, std::int32_t panCentibel,
                     std::int32_t volumeCentibel) override;
  bool IsChannelPlaying(std::int32_t channel) const override;

  void PlayMusic(const std::string& path) override;
  bool CanDecodeMusic(const std::string& extension) const override;
  std::string CurrentMusic() const override { return record.currentMusic; }
  bool IsMusicPlaying() const override { return record.musicPlaying; }
  void StopMusic() override;
  void SetMusicVolume(std::int32_t percent) override { record.musicVolume = percent; }
  void SetMusicLoop(bool loop) override { record.musicLoop = loop; }

  void DrawSystemText(PixelView16 target, std::int32_t x, std::int32_t y, const std::string& utf8,
                      const std::string& fontName, std::int32_t pixelSize, std::uint8_t red,
                      std::uint8_t green, std::uint8_t blue) override;

  bool DecodePicture(const std::string& path, Picture32& out) override;

  std::uint32_t Milliseconds() override { return clockMs_; }
  // Headless runs stay repeatable: the seed is the virtual clock.
  std::uint32_t ClockSeed() override { return clockMs_; }
  void Sleep(std::uint32_t milliseconds) override { clockMs_ += milliseconds; }
  // The virtual clock as a time of day, so that runs stay reproducible.
  std::string LocalTimeText() override;
  bool AcquireInstanceLock(const std::string& name) override;
  void ReleaseInstanceLock() override { record.lockHeld = false; }
  std::string OsName() const override { return osName_; }
  std::string ProgramDirectory() const override { return programDirectory_; }

 private:
  void ResizeBackBuffer(std::int32_t width, std::int32_t height);
  std::function<void()> messageObserver_;
  bool ChannelInRange(std::int32_t channel) const {
    return channel >= 0 && channel < kChannelCount;
  }

  std::uint32_t clockMs_ = 0;
  std::vector<std::uint16_t> backBuffer_;
  std::vector<std::int32_t> columnMap_;  // source column of each stretched destination column
  std::vector<std::uint32_t> sampleMs_;
  std::array<std::uint32_t, kChannelCount> channelStartMs_{};
  std::array<std::uint32_t, kChannelCount> channelLengthMs_{};  // 0 = idle
  std::int32_t channelPlayMs_ = -1;
  bool audioAvailable_ = true;
  std::string programDirectory_;
  std::string osName_ = "Linux";
  std::vector<std::pair<std::string, Picture32>> pictures_;
  std::vector<std::function<void(EventSink&)>> events_;
  MouseState mouse_;
  KeyState heldKeys_{};
  PadState pad_;
  bool padConnected_ = false;
};

}  // namespace platform
