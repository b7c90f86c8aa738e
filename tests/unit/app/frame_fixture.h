// Whole frames of the frame loop over the headless backend, in a scene without a handler, with
// the window already activated: for input that goes through the live window-event path.
#pragma once

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/display.h"
#include "app/frame_loop.h"
#include "app/input_feed.h"
#include "input/input.h"
#include "platform/headless/headless_platform.h"
#include "render/surface.h"
#include "settings/settings.h"
#include "ui/widgets.h"

class LiveFrameTest : public testing::Test {
 protected:
  void SetUp() override {
    headless.Reset();
    platform::SetCurrent(&headless);
    StartAfresh();
    ResetFrameLoop();
    ResetDisplay();
    ResetWidgets();
    settings = Settings{};
    frameSurface.Create(640, 480);
  }
  void TearDown() override {
    settings = Settings{};
    ResetInputFeed();
    platform::SetCurrent(nullptr);
  }
  // The game state a run starts from (a replay starts from it again).
  static void StartAfresh() {
    ResetAppState();
    ResetInput();
    ResetInputFeed();
    app.sceneId = scNone8;
    app.awaitingFirstActivation = false;
    app.displayReady = true;
  }
  platform::HeadlessPlatform headless;
};
