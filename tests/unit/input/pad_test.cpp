// Game-controller buttons through the live window-event path, and pads in recordings.
#include "app/input_poll.h"
#include "input/pad.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "unit/app/frame_fixture.h"

namespace {

using platform::EventSink;
using platform::PadButton;

class PadTest : public LiveFrameTest {
 protected:
  // The event waits in the queue until AppIdle runs, so several presses can fall into one frame.
  // The button is captured by value because the call has returned by then.
  void Press(PadButton b) {
    headless.QueueEvent([b](EventSink& s) { s.OnPadDown(b); });
  }
  void Release(PadButton b) {
    headless.QueueEvent([b](EventSink& s) { s.OnPadUp(b); });
  }
};

TEST_F(PadTest, ButtonsStandForTheMouseButtonsAndThePauseKey) {
  Press(PadButton::a);
  Press(PadButton::b);
  AppIdle();
  EXPECT_TRUE(input.confirmHeld);
  EXPECT_TRUE(input.cancelHeld);
  Release(PadButton::a);
  Release(PadButton::b);
  AppIdle();
  EXPECT_FALSE(input.confirmHeld);
  EXPECT_FALSE(input.cancelHeld);
  // Start pauses through whatever key pauses.
  std::string complaints;
  std::array<platform::Key, kKeyActionCount> wanted{};
  // Pause is moved to q, so the request below shows that Start follows the binding and not a fixed
  // key.
  wanted[kaPause] = platform::Key::q;
  settings.keys = BindKeys(wanted, complaints);
  Press(PadButton::start);
  Release(PadButton::start);
  AppIdle();
  EXPECT_TRUE(input.escapeRequest);
}

TEST_F(PadTest, ShouldersStepTheItemAsTheWheelDoes) {
  // The step has to arrive whichever device the mode makes the frame poll.
  for (const bool keyboardMode : {false, true}) {
    settings.keyboardMode = keyboardMode;
    Press(PadButton::leftShoulder);
    // This frame polls before it takes in the queued event, so the step shows on axis 2 one frame
    // later.
    AppIdle();
    AppIdle();  // polled here
    EXPECT_EQ(ReadAxes()[2], 120);
    Press(PadButton::rightShoulder);
    // Steps taken before a poll add up: two presses give 2 * -120 = -240. The frame after that
    // reads 0, because a poll uses the steps up.
    Press(PadButton::rightShoulder);
    AppIdle();
    AppIdle();
    EXPECT_EQ(ReadAxes()[2], -240);
    AppIdle();
    EXPECT_EQ(ReadAxes()[2], 0);
  }
}

TEST_F(PadTest, TheStickMovesThePointerInProportion) {
  struct Case {
    platform::PadState pad;
    std::int32_t dx, dy;
  };
  // Full deflection moves the pointer 6 pixels, and -32768 gives no more than -6. A deflection of
  // 3000 is too small to move it. In the last case the d-pad's 2 pixels replace the stick's 6.
  const Case cases[] = {
      {{32767, -32768, 0, 0}, 6, -6},
      {{3000, 0, 0, 0}, 0, 0},
      {{32767, 0, -1, 1}, -2, 2},  // the d-pad goes first
  };
  for (const Case& c : cases) {
    widgets.pointerX = 100;
    widgets.pointerY = 100;
    headless.SetPad(c.pad);
    // The poll must come first, as the pointer moves by the pad state in the snapshot.
    PollInput(deviceMouse);
    UpdatePointer();
    EXPECT_EQ(widgets.pointerX, 100 + c.dx);
    EXPECT_EQ(widgets.pointerY, 100 + c.dy);
  }
}

TEST_F(PadTest, WhatAPadDoesReplaysExactly) {
  const std::string recording =
      testing::TempDir() + "pelmarix_" + std::to_string(::getpid()) + "_pad.rec";
  std::string error;
  ASSERT_TRUE(StartRecording(recording, ReplayHeader{}, error)) << error;
  std::vector<std::int32_t> live;
  for (int frame = 0; frame < 6; ++frame) {
    headless.SetPad({frame * 9000, 0, frame == 3 ? 1 : 0, 0});
    if (frame == 2) Press(PadButton::rightShoulder);
    if (frame == 3) Press(PadButton::a);
    AppIdle();
    // One number mixes stick, d-pad, wheel step and confirm, so a change in any of them shows.
    // Frame 3 gives 27000 + 100 - 120 + 1 = 26981; the -120 is the shoulder press queued in frame
    // 2.
    live.push_back(inputSnapshot.padStickX + 100 * inputSnapshot.padDpadX + ReadAxes()[2] +
                   (input.confirmHeld ? 1 : 0));
  }
  // The recording has to be finished before its text is read back.
  FinishRecording();
  std::ifstream in(recording);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("3 pad 27000 0 1 0 -1\n"), std::string::npos) << text;

  StartAfresh();
  // With the pad at rest, the values below can come from the recording alone.
  headless.SetPad({});
  ReplayHeader header;
  ASSERT_TRUE(LoadReplay(recording, header, error)) << error;
  std::vector<std::int32_t> replayed;
  for (int frame = 0; frame < 6; ++frame) {
    AppIdle();
    replayed.push_back(inputSnapshot.padStickX + 100 * inputSnapshot.padDpadX + ReadAxes()[2] +
                       (input.confirmHeld ? 1 : 0));
  }
  EXPECT_EQ(replayed, live);
  std::remove(recording.c_str());
}

}  // namespace
