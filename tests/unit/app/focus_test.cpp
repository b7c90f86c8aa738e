// The cursor and the game across a loss and return of the focus.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/display.h"
#include "app/events.h"
#include "input/input.h"
#include "platform/headless/headless_platform.h"
#include "settings/settings.h"

namespace {

using platform::Key;

// F11 and F12 act on the cursor in window mode, so SetUp selects that mode before the first
// activation. The tests then start from a held cursor and compare input.cursorReleased, the game's
// own flag, with what the headless platform recorded.
class FocusTest : public testing::Test {
 protected:
  void SetUp() override {
    headless.Reset();
    platform::SetCurrent(&headless);
    ResetAppState();
    ResetInput();
    settings = Settings{};
    settings.windowMode = true;
    app.displayReady = true;
    FormActivate();  // the first activation holds the cursor
  }
  void TearDown() override {
    settings = Settings{};
    platform::SetCurrent(nullptr);
  }
  bool Held() const { return headless.record.cursorConfined && !headless.record.cursorVisible; }
  platform::HeadlessPlatform headless;
};

TEST_F(FocusTest, TheReturnOfTheFocusHoldsTheCursorAgain) {
  for (const bool windowMode : {true, false}) {
    settings.windowMode = windowMode;
    // The hidden flag is written straight into the record, so both modes start from the same
    // hidden cursor, whatever the round before left.
    headless.record.cursorVisible = false;
    ConfineCursor();
    ASSERT_TRUE(Held());
    AppDeactivate();
    EXPECT_TRUE(input.cursorReleased);
    EXPECT_TRUE(headless.record.cursorVisible);
    EXPECT_FALSE(headless.record.cursorConfined);
    FormActivate();
    EXPECT_FALSE(input.cursorReleased);
    EXPECT_TRUE(Held()) << "motion counts are read again wherever the system cursor was";
  }
}

TEST_F(FocusTest, ACursorFreedWithF12StaysFreeAcrossAFocusChange) {
  headless.record.cursorVisible = false;
  FormKeyDown(Key::f12, 0);
  ASSERT_TRUE(input.cursorReleased);
  // The cursor is already free here, so the focus loss has nothing to release and the activation
  // must not take it back.
  AppDeactivate();
  FormActivate();
  EXPECT_TRUE(input.cursorReleased);
  EXPECT_TRUE(headless.record.cursorVisible);
  FormKeyDown(Key::f12, 0);
  EXPECT_TRUE(Held());
  // Freed by the focus loss, then caught with F12 before the return: nothing left to undo.
  AppDeactivate();
  FormKeyDown(Key::f12, 0);
  // The second press frees the cursor by the player's choice, so the activation leaves it free.
  FormKeyDown(Key::f12, 0);
  FormActivate();
  EXPECT_TRUE(input.cursorReleased);
}

TEST_F(FocusTest, F11FreesTheCursorUntilTheWindowComesBack) {
  FormKeyDown(Key::f11, 0);
  EXPECT_TRUE(headless.record.minimized);
  EXPECT_TRUE(input.cursorReleased);
  AppDeactivate();
  // The test restores the window by hand before it sends the activation.
  headless.record.minimized = false;
  FormActivate();
  EXPECT_FALSE(input.cursorReleased);
  EXPECT_TRUE(Held());
}

}  // namespace
