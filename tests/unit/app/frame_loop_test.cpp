#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app.h"
#include "app/display.h"
#include "app/events.h"
#include "app/frame_loop.h"
#include "app/input_feed.h"
#include "app/screenshot.h"
#include "frame_fixture.h"
#include "input/input.h"
#include "platform/headless/headless_platform.h"
#include "render/surface.h"
#include "settings/settings.h"
#include "version.h"

namespace {

using platform::Key;

// Names of this process alone: test processes run side by side.
std::string TempPath(const std::string& name) {
  return testing::TempDir() + "pelmarix_" + std::to_string(::getpid()) + "_" + name;
}
using platform::MouseButton;

// The live frame fixture, and the files each test made removed after it.
class FrameLoopTest : public LiveFrameTest {
 protected:
  void TearDown() override {
    LiveFrameTest::TearDown();
    // Every file and folder this test made under its TempPath names.
    const std::string prefix = TempPath("");
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(testing::TempDir(), ec)) {
      if (entry.path().string().rfind(prefix, 0) == 0)
        std::filesystem::remove_all(entry.path(), ec);
    }
  }
};

TEST_F(FrameLoopTest, WaitsOutTheFrameIntervalAndCountsFramesPerSecond) {
  settings.frameInterval = 16;
  for (int i = 0; i < 62; ++i) AppIdle();
  EXPECT_EQ(headless.Milliseconds(), 62u * 16u);
  EXPECT_EQ(app.currentFps, 0);  // nothing counted before a second has passed
  AppIdle();                      // 1008 ms: the first update
  EXPECT_EQ(app.currentFps, 62);
  EXPECT_EQ(app.framesThisSecond, 1);
  EXPECT_EQ(app.frameTick32, 63 % 32);
  EXPECT_EQ(headless.record.flipCount, 63);
}

// A machine too slow for the frame rate still hears its keys every frame, not only after a
// frame that happened to end early.
TEST_F(FrameLoopTest, AnOverrunFrameStillTakesTheWindowMessages) {
  settings.frameInterval = 16;
  AppIdle();
  headless.AdvanceClock(40);  // the next frame's scene and present take longer than the interval
  headless.QueueEvent([](platform::EventSink& sink) { sink.OnKeyDown(Key::t, platform::modNone); });
  AppIdle();
  EXPECT_TRUE(settings.showTime);
}

TEST_F(FrameLoopTest, StopsAfterTheRequestedFrames) {
  runOptions.stopAfterFrames = 5;
  RunMessageLoop();
  EXPECT_EQ(app.frameNumber, 5u);
  EXPECT_TRUE(app.quitRequested);
}

TEST_F(FrameLoopTest, ScriptedInputReachesTheLatchesAndThePoll) {
  const std::string path = TempPath("script.txt");
  std::ofstream(path) << "# a click and some motion\n"
                         "0 keydown T\n"
                         "2 press left\n2 move 5 -3\n3 release left\n3 wheel 120\n"
                         "4 keydown Escape\n";
  std::string error;
  ASSERT_TRUE(LoadInputScript(path, error)) << error;
  AppIdle();  // frame 0: its lines run before its scene
  EXPECT_TRUE(settings.showTime);
  AppIdle();  // frame 1: its wait already hands over frame 2's click, not yet its motion
  EXPECT_TRUE(input.confirmHeld);
  EXPECT_FALSE(IsButtonDown(0));
  EXPECT_EQ(ReadAxes()[0], 0);
  AppIdle();  // frame 2 polls the motion and the held button
  EXPECT_EQ(ReadAxes()[0], 5);
  EXPECT_EQ(ReadAxes()[1], -3);
  EXPECT_TRUE(IsButtonDown(0));
  EXPECT_FALSE(input.confirmHeld);  // frame 3's release came in frame 2's wait
  AppIdle();
  EXPECT_EQ(ReadAxes()[0], 0);  // motion is read once
  EXPECT_EQ(ReadAxes()[2], 120);
  EXPECT_FALSE(IsButtonDown(0));
  EXPECT_TRUE(input.escapeRequest);
}

TEST_F(FrameLoopTest, ReplayHandsBackScriptedEventsAtTheSamePoint) {
  const std::string script = TempPath("replay_script.txt");
  const std::string recording = TempPath("replay_script.rec");
  std::ofstream(script) << "0 press right\n3 press left\n3 move 7 0\n5 release left\n";
  std::string error;
  ASSERT_TRUE(LoadInputScript(script, error)) << error;
  ASSERT_TRUE(StartRecording(recording, ReplayHeader{}, error)) << error;
  runOptions.stopAfterFrames = 8;
  RunMessageLoop();
  FinishRecording();

  const auto replay = [&](const std::string& path) {
    ResetAppState();
    ResetInput();
    ResetInputFeed();
    app.sceneId = scNone8;
    app.awaitingFirstActivation = false;
    app.displayReady = true;
    ReplayHeader header;
    EXPECT_TRUE(LoadReplay(path, header, error)) << error;
    RunMessageLoop();
    return ReplayMismatchFrame();
  };
  EXPECT_EQ(replay(recording), -1);
  EXPECT_EQ(app.frameNumber, 8u);

  // The same click one frame later is caught at the frame it changes. The line moves to its new
  // frame, before that frame's hash, as the recorder would have written it.
  std::ifstream in(recording);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  const auto at = text.find("2 w ");
  ASSERT_NE(at, std::string::npos) << text;
  const auto end = text.find('\n', at) + 1;
  std::string event = text.substr(at, end - at);
  text.erase(at, end - at);
  event[0] = '3';
  text.insert(text.find("3 h "), event);
  const std::string moved = TempPath("replay_script_moved.rec");
  std::ofstream(moved) << text;
  EXPECT_EQ(replay(moved), 2);
}

TEST_F(FrameLoopTest, FramesZeroRunsNoFrame) {
  runOptions.stopAfterFrames = 0;
  RunMessageLoop();
  EXPECT_EQ(app.frameNumber, 0u);
  EXPECT_EQ(headless.record.flipCount, 0);
}

TEST_F(FrameLoopTest, ScriptErrorsNameTheLine) {
  const std::string path = TempPath("bad_script.txt");
  std::ofstream(path) << "0 move 1 2\n4 jump 3\n";
  std::string error;
  EXPECT_FALSE(LoadInputScript(path, error));
  EXPECT_NE(error.find(":2:"), std::string::npos) << error;
}

TEST_F(FrameLoopTest, ButtonsAndTheirLatches) {
  FormMouseDown(MouseButton::left);
  FormMouseDown(MouseButton::right);
  EXPECT_TRUE(input.confirmHeld);
  EXPECT_TRUE(input.cancelHeld);
  input.confirmRepeatCount = 7;
  FormMouseUp(MouseButton::right);  // clears only its own latch but restarts the repeat
  EXPECT_TRUE(input.confirmHeld);
  EXPECT_FALSE(input.cancelHeld);
  EXPECT_EQ(input.confirmRepeatCount, 0);
  FormMouseDown(MouseButton::middle);
  EXPECT_FALSE(input.cancelHeld);
}

TEST_F(FrameLoopTest, SpaceConfirmsOnlyInKeyboardControl) {
  FormKeyDown(Key::space, 0);
  EXPECT_FALSE(input.confirmHeld);
  FormKeyDown(Key::k, 0);
  EXPECT_TRUE(settings.keyboardMode);
  FormKeyDown(Key::space, 0);
  EXPECT_TRUE(input.confirmHeld);
  input.confirmRepeatCount = 3;
  FormKeyUp(Key::space);
  EXPECT_FALSE(input.confirmHeld);
  EXPECT_EQ(input.confirmRepeatCount, 0);
}

TEST_F(FrameLoopTest, KeysBeforeTheFirstActivationAreIgnored) {
  app.awaitingFirstActivation = true;
  FormKeyDown(Key::escape, 0);
  FormKeyDown(Key::t, 0);
  EXPECT_FALSE(input.escapeRequest);
  EXPECT_FALSE(settings.showTime);
  FormActivate();
  EXPECT_FALSE(app.awaitingFirstActivation);
  FormKeyDown(Key::t, 0);
  EXPECT_TRUE(settings.showTime);
}

TEST_F(FrameLoopTest, AltEnterAndWToggleTheWindowButNotOtherModifiers) {
  const struct {
    Key key;
    std::uint8_t mods;
    bool toggles;
  } cases[] = {
      {Key::enter, platform::modAlt, true},
      {Key::enter, platform::modAlt | platform::modCtrl, false},
      {Key::enter, platform::modAlt | platform::modShift, false},
      {Key::enter, 0, false},
      {Key::kpEnter, platform::modAlt, true},
      {Key::w, 0, true},
  };
  for (const auto& c : cases) {
    const bool before = settings.windowMode;
    FormKeyDown(c.key, c.mods);
    EXPECT_EQ(settings.windowMode != before, c.toggles);
  }
  app.displayReady = false;  // a switch while another runs does nothing
  const bool before = settings.windowMode;
  FormKeyDown(Key::w, 0);
  EXPECT_EQ(settings.windowMode, before);
}

TEST_F(FrameLoopTest, ToggleRemembersTheWindowPosition) {
  settings.windowMode = true;
  settings.windowLeft = 30;
  settings.windowTop = 40;
  ApplyDisplayMode();
  FormKeyDown(Key::w, 0);  // to full screen: the position is remembered
  EXPECT_FALSE(settings.windowMode);
  EXPECT_EQ(settings.windowLeft, 30);
  EXPECT_EQ(settings.windowTop, 40);
  FormKeyDown(Key::w, 0);
  EXPECT_TRUE(settings.windowMode);
  EXPECT_EQ(headless.GetWindowGeometry().left, 30);
  EXPECT_EQ(headless.GetWindowGeometry().top, 40);
}

TEST_F(FrameLoopTest, AModeThatCannotBeEnteredIsRefusedWithTheWarning) {
  // The stand-in display makes no buffer of no size.
  struct Case {
    bool windowMode;
    const char* text;
  };
  for (const Case& c :
       {Case{true, "ウィンドウ：0x480 モードは利用できません。"},
        Case{false, "フルスクリーン：0x480 ハイカラー(16bit) モードは利用できません。"}}) {
    SCOPED_TRACE(c.text);
    headless.record.warnings.clear();
    app.startupFailed = false;
    settings.windowMode = c.windowMode;
    settings.windowXRes = settings.fullScreenXRes = 0;
    settings.windowYRes = settings.fullScreenYRes = 480;
    EXPECT_FALSE(ApplyDisplayMode());
    RefuseDisplayMode();
    EXPECT_TRUE(app.startupFailed);
    ASSERT_EQ(headless.record.warnings.size(), 1u);
    EXPECT_EQ(headless.record.warnings[0].text, c.text);
    // The next start uses a size that works.
    EXPECT_EQ(c.windowMode ? settings.windowXRes : settings.fullScreenXRes, 640);
  }
}

TEST_F(FrameLoopTest, F11AndF12OnlyInWindowMode) {
  app.sceneId = scPlay;
  FormKeyDown(Key::f11, 0);
  EXPECT_FALSE(input.escapeRequest);
  EXPECT_FALSE(headless.record.minimized);
  FormKeyDown(Key::f12, 0);
  EXPECT_FALSE(input.cursorReleased);
  settings.windowMode = true;
  FormKeyDown(Key::f12, 0);
  EXPECT_TRUE(input.cursorReleased);
  EXPECT_TRUE(headless.record.cursorVisible);
  FormKeyDown(Key::f12, 0);
  EXPECT_FALSE(input.cursorReleased);
  FormKeyDown(Key::f11, 0);
  EXPECT_TRUE(input.escapeRequest);  // the game pauses
  EXPECT_TRUE(input.cursorReleased);
  EXPECT_TRUE(headless.record.minimized);
}

TEST_F(FrameLoopTest, PresentUsesTheGeometryOfTheMode) {
  settings.fullScreenXRes = 800;
  settings.fullScreenYRes = 600;
  ApplyDisplayMode();
  PresentFrame();
  EXPECT_EQ(headless.record.lastPutKind, platform::PresentKind::pkUnscaled);
  EXPECT_EQ(headless.record.lastX, 80);
  EXPECT_EQ(headless.record.lastY, 60);
  settings.scaling = 2;
  settings.fullScreenXRes = 1920;
  settings.fullScreenYRes = 1080;
  ApplyDisplayMode();
  PresentFrame();
  EXPECT_EQ(headless.record.lastPutKind, platform::PresentKind::pkStretched);
  EXPECT_EQ(headless.record.lastDst.left, 240);
  EXPECT_EQ(headless.record.lastDst.right, 1680);
  EXPECT_EQ(headless.record.lastDst.bottom, 1080);
}

TEST_F(FrameLoopTest, ScreenshotsTakeTheFirstFreeName) {
  const std::string dir = TempPath("snaps/");
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "snap0.bmp") << "x";
  std::ofstream(dir + "snap1.bmp") << "x";
  std::ofstream(dir + "snap3.bmp") << "x";
  EXPECT_EQ(FreeScreenshotName(dir), dir + "snap2.bmp");
  app.appDir = dir;
  settings.fullScreenXRes = 800;
  settings.fullScreenYRes = 600;
  ApplyDisplayMode();
  app.backgroundPixel = 0xFFFF;  // the frame the loop clears and presents
  FormKeyDown(Key::p, 0);
  EXPECT_FALSE(std::filesystem::exists(dir + "snap2.bmp"));  // written after the present
  app.sceneId = scNone8;
  AppIdle();
  std::ifstream in(dir + "snap2.bmp", std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), 54u + 2400u * 600u);
  auto u32 = [&](std::size_t o) {
    return bytes[o] | bytes[o + 1] << 8 | bytes[o + 2] << 16 | bytes[o + 3] << 24;
  };
  EXPECT_EQ(u32(18), 800u);
  EXPECT_EQ(u32(22), 600u);
  // The frame's last row (539 from the top): black border, then white from x = 80 (widened to
  // 0xF8/0xFC/0xF8).
  const std::size_t bottom = 54 + static_cast<std::size_t>(600 - 1 - 539) * 2400;
  EXPECT_EQ(bytes[54 + 3 * 100], 0);  // the file's first row is the screen's bottom border
  EXPECT_EQ(bytes[bottom + 3 * 79], 0);
  EXPECT_EQ(bytes[bottom + 3 * 80 + 0], 0xF8);
  EXPECT_EQ(bytes[bottom + 3 * 80 + 1], 0xFC);
  EXPECT_EQ(bytes[bottom + 3 * 80 + 2], 0xF8);
  // Row 59 from the top is border, row 60 frame.
  const std::size_t row60 = 54 + static_cast<std::size_t>(600 - 1 - 60) * 2400;
  const std::size_t row59 = 54 + static_cast<std::size_t>(600 - 1 - 59) * 2400;
  EXPECT_EQ(bytes[row60 + 3 * 100], 0xF8);
  EXPECT_EQ(bytes[row59 + 3 * 100], 0);
}

}  // namespace

// A replay plays each frame with block.ini as the recorded game last read it at or before that
// frame: start-up's read at frame 0, a later read from its own frame on.
TEST_F(FrameLoopTest, ReplayReadsTheSettingsOfItsFrame) {
  std::istringstream in("pelmarix-replay 2\nversion " PELMARIX_VERSION
                        " 2\n0 ini 413d31\n0 h 00000000\n1 h 00000000\n2 ini 413d32\n"
                        "2 h 00000000\n3 h 00000000\nend 3\n");
  ReplayHeader header;
  std::string error;
  ASSERT_TRUE(ReadReplay(in, 200, "settings.rec", header, error)) << error;
  const char* const wanted[] = {"A=1", "A=1", "A=2", "A=2"};
  for (std::uint64_t frame = 0; frame < 4; ++frame) {
    BeginInputFrame(frame, mainWindowEvents);
    std::string text;
    EXPECT_TRUE(ReplayedSettingsFile(text)) << "frame " << frame;
    EXPECT_EQ(text, wanted[frame]) << "frame " << frame;
  }
}
