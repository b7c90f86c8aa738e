// Typed text from the window, through the live event path (pads, taps, recorder) to the scene.
#include <gtest/gtest.h>

#include <string>

#include "unit/app/frame_fixture.h"

namespace {

std::string typed;

class WindowTextTest : public LiveFrameTest {
 protected:
  void SetUp() override {
    LiveFrameTest::SetUp();
    typed.clear();
    sceneTextHandler = [](std::string_view utf8) { typed += utf8; };
  }
  void TearDown() override {
    sceneTextHandler = nullptr;
    LiveFrameTest::TearDown();
  }
};

TEST_F(WindowTextTest, TextTypedInTheWindowReachesTheScene) {
  AppIdle();
  input.textEntry = true;
  // ASCII, and input-method text committed in one piece.
  headless.QueueEvent([](platform::EventSink& s) { s.OnText("Hello"); });
  headless.QueueEvent([](platform::EventSink& s) { s.OnText("こんにちは"); });
  AppIdle();
  EXPECT_EQ(typed, "Helloこんにちは");
  // Outside a text field letters stay hot keys, and no text goes anywhere.
  input.textEntry = false;
  headless.QueueEvent([](platform::EventSink& s) { s.OnText("x"); });
  AppIdle();
  EXPECT_EQ(typed, "Helloこんにちは");
}

}  // namespace
