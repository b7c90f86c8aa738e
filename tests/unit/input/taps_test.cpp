// Taps shorter than a frame, through the live window-event path of the headless backend.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "unit/app/frame_fixture.h"


namespace {

using platform::EventSink;
using platform::Key;
using platform::MouseButton;

// The process id keeps test processes running side by side from writing the same file.
std::string TempPath(const std::string& name) {
  return testing::TempDir() + "pelmarix_" + std::to_string(::getpid()) + "_" + name;
}

class TapTest : public LiveFrameTest {
 protected:
  // Both events reach the window before the next frame polls.
  void QueueClick(MouseButton b) {
    // The lambda runs later, inside AppIdle, so it must hold its own copy of the button.
    headless.QueueEvent([b](EventSink& s) { s.OnMouseDown(b); });
    headless.QueueEvent([b](EventSink& s) { s.OnMouseUp(b); });
  }
};

TEST_F(TapTest, ATapIsHeldForOneFrameThenReleased) {
  for (const MouseButton b : {MouseButton::left, MouseButton::right}) {
    // A reference, so each check below reads the current state and not a copy taken before the
    // frames ran.
    bool& latch = b == MouseButton::left ? input.confirmHeld : input.cancelHeld;
    // The button's enum value is also its index in the snapshot's button array.
    const auto n = static_cast<std::size_t>(b);
    AppIdle();
    QueueClick(b);
    AppIdle();  // press and release arrive in this frame's wait
    EXPECT_TRUE(latch) << "the release waits until a frame has seen the press";
    // A nonzero count makes the reset visible: the release of either button must bring it back to
    // 0.
    input.confirmRepeatCount = 4;
    AppIdle();  // this frame's poll and scene see the press; its wait releases it
    EXPECT_TRUE(inputSnapshot.buttons[n]);
    EXPECT_FALSE(latch);
    EXPECT_EQ(input.confirmRepeatCount, 0);
    AppIdle();
    EXPECT_FALSE(inputSnapshot.buttons[n]);
  }
}

TEST_F(TapTest, AHeldButtonIsReleasedWhenItIsLetGo) {
  AppIdle();
  headless.QueueEvent([](EventSink& s) { s.OnMouseDown(MouseButton::left); });
  AppIdle();
  AppIdle();  // seen by this poll
  EXPECT_TRUE(input.confirmHeld);
  // The poll has already seen the press, so nothing holds this release back, unlike in a tap that
  // fits inside one frame.
  headless.QueueEvent([](EventSink& s) { s.OnMouseUp(MouseButton::left); });
  AppIdle();
  EXPECT_FALSE(input.confirmHeld) << "a release after a seen press goes through at once";
}

TEST_F(TapTest, TwoTapsInOneFrameStillPressAgain) {
  AppIdle();
  QueueClick(MouseButton::left);
  AppIdle();
  QueueClick(MouseButton::left);  // the second tap comes before the first one's release
  // This frame polls the first tap, then takes in its release and the whole second tap. The latch
  // is therefore set again at the end, and the second release falls to the next frame.
  AppIdle();
  EXPECT_TRUE(input.confirmHeld);
  AppIdle();
  EXPECT_FALSE(input.confirmHeld);
}

TEST_F(TapTest, SpaceTappedInKeyboardControl) {
  // In this mode the frame polls the keyboard, so the tapped key has to last until that poll as
  // well as in the latch.
  settings.keyboardMode = true;
  AppIdle();
  headless.QueueEvent([](EventSink& s) { s.OnKeyDown(Key::space, 0); });
  headless.QueueEvent([](EventSink& s) { s.OnKeyUp(Key::space); });
  AppIdle();
  EXPECT_TRUE(input.confirmHeld);
  AppIdle();
  EXPECT_TRUE(inputSnapshot.buttons[0]) << "the keyboard poll reads the tapped Space as held";
  EXPECT_FALSE(input.confirmHeld);
}

TEST_F(TapTest, AutoRepeatOfAHeldKeyIsNoNewPress) {
  settings.keyboardMode = true;
  AppIdle();
  headless.QueueEvent([](EventSink& s) { s.OnKeyDown(Key::space, 0); });
  AppIdle();
  AppIdle();  // seen
  // If this counted as a new press, the release behind it would wait for another poll and
  // confirmHeld would still be true below.
  headless.QueueEvent([](EventSink& s) { s.OnKeyDown(Key::space, 0); });  // a repeat
  headless.QueueEvent([](EventSink& s) { s.OnKeyUp(Key::space); });
  AppIdle();
  EXPECT_FALSE(input.confirmHeld) << "the release of a held key goes through at once";
}

TEST_F(TapTest, ARecordedTapReplaysTheSame) {
  const std::string recording = TempPath("tap.rec");
  std::string error;
  ASSERT_TRUE(StartRecording(recording, ReplayHeader{}, error)) << error;
  std::vector<bool> live;
  for (int frame = 0; frame < 6; ++frame) {
    // The tap is queued before frame 2 runs, so live becomes false, false, true, false, false,
    // false.
    if (frame == 2) QueueClick(MouseButton::left);
    AppIdle();
    live.push_back(input.confirmHeld);
  }
  FinishRecording();
  std::ifstream in(recording);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("2 w 2 0 0 0\n"), std::string::npos) << text;  // the press
  // Frame 3 holds both the poll that sees the button down and, after it, the delayed release.
  // Replay needs the two in this order to give the same latch values.
  EXPECT_NE(text.find("3 mouse 0 0 0 1000\n"), std::string::npos) << text;
  EXPECT_NE(text.find("3 w 3 0 0 0\n"), std::string::npos) << text;  // its release

  // Replay has to start from the same state as the recording did. No clicks are queued from here
  // on, so the latch can change through the recorded events alone.
  StartAfresh();
  ReplayHeader header;
  ASSERT_TRUE(LoadReplay(recording, header, error)) << error;
  std::vector<bool> replayed;
  for (int frame = 0; frame < 6; ++frame) {
    AppIdle();
    replayed.push_back(input.confirmHeld);
  }
  EXPECT_EQ(replayed, live);
  // -1 means that no frame of the replay differed from the recording.
  EXPECT_EQ(ReplayMismatchFrame(), -1);
  std::remove(recording.c_str());
}

}  // namespace
