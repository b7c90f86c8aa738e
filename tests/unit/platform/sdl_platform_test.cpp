// The real backend under SDL's dummy video and audio drivers: no display, no sound device.
// Built only where the test binary links the SDL backend.
#if defined(PELMARIX_SDL_TESTS)

#include "platform/sdl/sdl_platform.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace platform {
namespace {

struct RecordingSink final : EventSink {
  std::vector<std::string> events;
  void OnKeyDown(Key key, std::uint8_t modifiers) override {
    events.push_back("down " + std::to_string(static_cast<int>(key)) + " " +
                     std::to_string(modifiers));
  }
  void OnKeyUp(Key key) override {
    events.push_back("up " + std::to_string(static_cast<int>(key)));
  }
  void OnMouseDown(MouseButton b) override {
    events.push_back("press " + std::to_string(static_cast<int>(b)));
  }
  void OnMouseUp(MouseButton b) override {
    events.push_back("release " + std::to_string(static_cast<int>(b)));
  }
  void OnActivate() override { events.push_back("activate"); }
  void OnDeactivate() override { events.push_back("deactivate"); }
  void OnQuit() override { events.push_back("quit"); }
  void OnPadDown(PadButton b) override {
    events.push_back("pad down " + std::to_string(static_cast<int>(b)));
  }
  void OnPadUp(PadButton b) override {
    events.push_back("pad up " + std::to_string(static_cast<int>(b)));
  }
};

std::string Expect(const char* kind, Key key, int modifiers = -1) {
  std::string out = std::string(kind) + " " + std::to_string(static_cast<int>(key));
  if (modifiers >= 0) out += " " + std::to_string(modifiers);
  return out;
}

class SdlPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The dummy window never gets the keyboard focus, without which SDL drops pad events.
    SDL_setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    base_ = ::testing::TempDir() + "sdl_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  void TearDown() override {
    for (const std::string& file : files_) std::remove(file.c_str());
  }
  bool OpenWindow() {
    if (!sdl_.CreateMainWindow("ぱるまり")) return false;
    return sdl_.EnterWindow(640, 480);
  }
  // Mono wave, 1000 frames per second of 16-bit silence.
  std::string WriteWave(std::uint16_t formatTag, std::uint32_t frames) {
    const std::string path = base_ + "_" + std::to_string(files_.size()) + ".wav";
    files_.push_back(path);
    std::ofstream out(path, std::ios::binary);
    auto le = [&](std::uint32_t v, int n) {
      for (int i = 0; i < n; ++i) out.put(static_cast<char>(v >> (8 * i)));
    };
    out.write("RIFF", 4);
    le(36 + frames * 2, 4);
    out.write("WAVEfmt ", 8);
    le(16, 4);
    le(formatTag, 2);
    le(1, 2);
    le(11025, 4);
    le(22050, 4);
    le(2, 2);
    le(16, 2);
    out.write("data", 4);
    le(frames * 2, 4);
    for (std::uint32_t i = 0; i < frames * 2; ++i) out.put('\0');
    return path;
  }
  std::string base_;
  std::vector<std::string> files_;
  SdlPlatform sdl_;
};

TEST_F(SdlPlatformTest, WindowPresentsFramesInBothModes) {
  if (!OpenWindow()) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
  sdl_.SetClientSize(800, 600);
  std::vector<std::uint16_t> pixels(640 * 480, 0xF800);
  const ConstPixelView16 frame{pixels.data(), 640, 480, 640};
  sdl_.ClearBackBuffer();
  sdl_.PutFrameStretched(frame, Rect{0, 0, 640, 480}, Rect{0, 0, 640, 480});
  sdl_.Flip();
  const WindowGeometry geometry = sdl_.GetWindowGeometry();
  EXPECT_GE(geometry.width, 800);
  EXPECT_GE(geometry.height, 600);

  ASSERT_GT(sdl_.DesktopWidth(), 0);
  EXPECT_TRUE(sdl_.IsFullScreenSizeAvailable(sdl_.DesktopWidth(), sdl_.DesktopHeight()));
  EXPECT_FALSE(sdl_.IsFullScreenSizeAvailable(sdl_.DesktopWidth() + 1, 100000));
  if (sdl_.EnterFullScreen(800, 600)) {
    sdl_.ClearBackBuffer();
    sdl_.PutFrame(frame, Rect{-5, 0, 700, 480}, 80, 60);  // clipped source
    sdl_.Flip();
  }
  EXPECT_TRUE(sdl_.EnterWindow(320, 240));
  sdl_.ClearBackBuffer();
  sdl_.PutFrameStretched(frame, Rect{0, 0, 640, 480}, Rect{0, 0, 320, 240});
  sdl_.Flip();
}

// The game window's SDL handle, found by its caption and client size.
SDL_Window* FindGameWindow(int width, int height) {
  for (std::uint32_t id = 1; id < 1000; ++id) {
    SDL_Window* w = SDL_GetWindowFromID(id);
    int ww = 0;
    int wh = 0;
    if (w != nullptr) SDL_GetWindowSize(w, &ww, &wh);
    if (w != nullptr && std::string(SDL_GetWindowTitle(w)) == "ぱるまり" && ww == width &&
        wh == height) {
      return w;
    }
  }
  return nullptr;
}

// Without a graphics device the frame goes through the window surface: in an 800 x 500 window the
// 640 x 480 back buffer's place is 666 x 500, which the frame one to one fills to 15/16, so it is
// shown unscaled in the middle with black all around.
TEST_F(SdlPlatformTest, WindowSurfaceShowsThePictureWithBars) {
  if (!OpenWindow()) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
  EXPECT_NE(sdl_.VideoStateText().find("present=surface\n"), std::string::npos)
      << sdl_.VideoStateText();
  sdl_.SetClientSize(800, 500);
  RecordingSink events;
  sdl_.ProcessMessages(events);  // the resize reaches the window surface as in the frame wait
  std::vector<std::uint16_t> pixels(640 * 480, 0xF800);
  pixels[0] = 0x001F;
  sdl_.ClearBackBuffer();
  sdl_.PutFrame({pixels.data(), 640, 480, 640}, Rect{0, 0, 640, 480}, 0, 0);
  sdl_.Flip();
  SDL_Window* window = FindGameWindow(800, 500);
  ASSERT_NE(window, nullptr);
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  ASSERT_NE(surface, nullptr);
  ASSERT_EQ(surface->format->BytesPerPixel, 4);
  auto at = [&](int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    std::uint32_t p = 0;
    std::memcpy(&p, row + 4 * x, 4);
    Uint8 r, g, b;
    SDL_GetRGB(p, surface->format, &r, &g, &b);
    return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b;
  };
  EXPECT_EQ(at(80, 10), 0x0000FFu);  // the frame's first pixel
  EXPECT_EQ(at(81, 10), 0xFF0000u);
  EXPECT_EQ(at(719, 489), 0xFF0000u);
  for (const auto& [x, y] : {std::pair{79, 250}, {720, 250}, {400, 9}, {400, 490}, {0, 0}}) {
    EXPECT_EQ(at(x, y), 0u) << x << ", " << y;
  }
  EXPECT_NE(sdl_.VideoStateText().find("firstFrameMs="), std::string::npos);
}

TEST_F(SdlPlatformTest, EventsArriveAsPhysicalKeysAndButtons) {
  if (!OpenWindow()) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
  RecordingSink drain;
  sdl_.ProcessMessages(drain);  // whatever the window itself produced

  auto push = [](SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); };
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_RETURN;
  key.key.keysym.mod = KMOD_LALT | KMOD_NUM | KMOD_CAPS;  // lock keys do not count
  push(key);
  key.key.keysym.scancode = SDL_SCANCODE_KP_7;
  key.key.keysym.mod = KMOD_RSHIFT | KMOD_LCTRL | KMOD_GUI;
  key.key.repeat = 1;  // auto-repeat comes through like a press
  push(key);
  key.key.keysym.scancode = SDL_SCANCODE_F13;  // not a game key
  push(key);
  key.type = SDL_KEYUP;
  key.key.keysym.scancode = SDL_SCANCODE_W;
  push(key);
  SDL_Event button{};
  button.type = SDL_MOUSEBUTTONDOWN;
  button.button.button = SDL_BUTTON_X1;
  push(button);
  button.type = SDL_MOUSEBUTTONUP;
  button.button.button = SDL_BUTTON_RIGHT;
  push(button);
  button.button.button = SDL_BUTTON_X2;  // no such game button
  push(button);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);

  RecordingSink sink;
  sdl_.ProcessMessages(sink);
  const std::vector<std::string> expected = {
      Expect("down", Key::enter, modAlt),
      Expect("down", Key::kp7, modShift | modCtrl),
      Expect("up", Key::w),
      "press 3",
      "release 1",
      "quit",
  };
  EXPECT_EQ(sink.events, expected);
}

// A virtual controller stands in for a plugged-in pad: SDL announces it, its buttons arrive as
// pad events (Back/Select is not one of the game's) and the poll reads its stick and d-pad.
TEST_F(SdlPlatformTest, AVirtualPadIsPluggedInPressedAndPolled) {
  if (!OpenWindow()) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
  RecordingSink drain;
  sdl_.ProcessMessages(drain);
  PadState pad;
  EXPECT_FALSE(sdl_.ReadPad(pad)) << "no pad yet";
  const int index = SDL_JoystickAttachVirtual(
      SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  if (index < 0) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  ASSERT_NE(joystick, nullptr) << SDL_GetError();
  sdl_.ProcessMessages(drain);  // the pad is announced and opened
  EXPECT_TRUE(sdl_.ReadPad(pad));

  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_BACK, 1);
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 20000);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
  SDL_JoystickUpdate();
  RecordingSink sink;
  sdl_.ProcessMessages(sink);
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 0);
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, 1);
  SDL_JoystickUpdate();
  sdl_.ProcessMessages(sink);
  const std::vector<std::string> expected = {"pad down 0", "pad up 0", "pad down 4"};
  EXPECT_EQ(sink.events, expected);
  ASSERT_TRUE(sdl_.ReadPad(pad));
  EXPECT_EQ(pad.stickX, 20000);
  EXPECT_EQ(pad.stickY, -32768);
  EXPECT_EQ(pad.dpadX, -1);
  EXPECT_EQ(pad.dpadY, 0);

  SDL_JoystickClose(joystick);
  SDL_JoystickDetachVirtual(index);
  sdl_.ProcessMessages(drain);  // unplugged
  EXPECT_FALSE(sdl_.ReadPad(pad));
}

TEST_F(SdlPlatformTest, WavesLoadAndPlayAndFormatsAreChecked) {
  if (!sdl_.OpenAudio(22050, 16)) GTEST_SKIP() << "no SDL audio: " << SDL_GetError();
  std::string error;
  const std::int32_t sample = sdl_.LoadWave(WriteWave(1, 11025), error);  // one second
  ASSERT_EQ(sample, 0) << error;

  const std::string floatWave = WriteWave(3, 100);
  EXPECT_EQ(sdl_.LoadWave(floatWave, error), -1);
  EXPECT_NE(error.find(floatWave), std::string::npos) << error;
  EXPECT_NE(error.find("format tag 3"), std::string::npos) << error;

  EXPECT_FALSE(sdl_.IsChannelPlaying(2));
  sdl_.PlayOnChannel(2, sample, -1600, -500);
  EXPECT_TRUE(sdl_.IsChannelPlaying(2));
  sdl_.StopChannel(2);
  EXPECT_FALSE(sdl_.IsChannelPlaying(2));
  sdl_.PlayOnChannel(9, sample, 0, 0);  // no such channel
  sdl_.PlayOnChannel(0, 7, 0, 0);       // no such sample
  EXPECT_FALSE(sdl_.IsChannelPlaying(0));

  sdl_.SetMusicLoop(true);
  sdl_.SetMusicVolume(50);
  const std::string missing = base_ + "_missing.mid";
  sdl_.PlayMusic(missing);
  EXPECT_EQ(sdl_.CurrentMusic(), missing);
  EXPECT_FALSE(sdl_.IsMusicPlaying());
  sdl_.PlayMusic("");
  EXPECT_EQ(sdl_.CurrentMusic(), "");
}

TEST_F(SdlPlatformTest, DamagedMidiIsNamedOnceAndNeverPlayed) {
  if (!sdl_.OpenAudio(22050, 16)) GTEST_SKIP() << "no SDL audio: " << SDL_GetError();
  EXPECT_FALSE(sdl_.CanDecodeMusic(".wma"));
  EXPECT_FALSE(sdl_.CanDecodeMusic(".WMA"));
  EXPECT_TRUE(sdl_.CanDecodeMusic(".mid"));
  EXPECT_TRUE(sdl_.CanDecodeMusic(".xyz"));  // SDL_mixer decides by the content
  sdl_.SetMusicLoop(true);
  // A header and garbage, by name, and garbage behind a MIDI header under another name.
  const std::string byName = base_ + "_cut.mid";
  const std::string byContent = base_ + "_cut.xyz";
  for (const std::string& path : {byName, byContent}) {
    files_.push_back(path);
    std::ofstream out(path, std::ios::binary);
    out.write("MThd\0\0\0\6\0\1\0\1\1\xe0MTrk\0\0\1\0garbage", 29);
  }
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 3; ++i) {
    sdl_.PlayMusic(byName);
    EXPECT_FALSE(sdl_.IsMusicPlaying());
    sdl_.PlayMusic(byContent);
    EXPECT_FALSE(sdl_.IsMusicPlaying());
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
  EXPECT_NE(said.find(byName + " skipped"), std::string::npos) << said;
  EXPECT_NE(said.find(byContent + " skipped"), std::string::npos) << said;
  // Sound effects go on at once.
  std::string error;
  const std::int32_t sample = sdl_.LoadWave(WriteWave(1, 1000), error);
  ASSERT_GE(sample, 0) << error;
  sdl_.PlayOnChannel(1, sample, 0, 0);
  EXPECT_TRUE(sdl_.IsChannelPlaying(1));
}

// The seed follows the wall clock, not the milliseconds since start-up (which gave every start
// one of a few dozen sequences).
TEST_F(SdlPlatformTest, ClockSeedIsTheWallClocksMilliseconds) {
  const auto wallMs = [] {
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
  };
  const std::uint32_t before = wallMs();
  const std::uint32_t first = sdl_.ClockSeed();
  SDL_Delay(30);
  const std::uint32_t second = sdl_.ClockSeed();
  EXPECT_LE(first - before, 5u);
  EXPECT_GE(second - first, 25u);
  EXPECT_LE(second - first, 1000u);
}

}  // namespace
}  // namespace platform

#endif  // PELMARIX_SDL_TESTS
