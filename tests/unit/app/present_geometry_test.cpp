/*
 * Runs a table of display modes through ComputePresentGeometry and compares the offsets and the
 * target rectangle. Results are in half pixels of the screen: at scaling 2, 1920x1080 holds a
 * 1440x1080 picture with 240 pixels at each side, stored as 120 to 840.
 */
#include <gtest/gtest.h>

#include "app/display.h"

namespace {

// x and y are the full-screen size, w and h the window's; ox, oy and rect are the expected
// results.
struct GeometryCase {
  bool windowMode;
  std::int32_t scaling, x, y, w, h;
  std::int32_t ox, oy;
  platform::Rect rect;
};

// Where the frame lands for every mode, including the odd sizes that show the rounding.
const GeometryCase kCases[] = {
    {true, 0, 640, 480, 640, 480, 0, 0, {0, 0, 320, 240}},
    {true, 3, 1920, 1080, 1023, 767, 0, 0, {0, 0, 511, 383}},
    {false, 0, 800, 600, 640, 480, 40, 30, {0, 0, 0, 0}},     // (80, 60) on the screen
    {false, 0, 640, 480, 640, 480, 0, 0, {0, 0, 0, 0}},
    {false, 0, 641, 483, 640, 480, 0, 0, {0, 0, 0, 0}},       // truncating division
    {false, 1, 1280, 960, 640, 480, 0, 0, {0, 0, 640, 480}},
    {false, 1, 1600, 1200, 640, 480, 80, 60, {80, 60, 720, 540}},
    {false, 2, 1024, 768, 640, 480, 0, 0, {0, 0, 512, 384}},
    {false, 2, 1280, 1024, 640, 480, 0, 16, {0, 16, 640, 496}},
    {false, 2, 1920, 1080, 640, 480, 120, 0, {120, 0, 840, 540}},
    {false, 2, 1366, 768, 640, 480, 85, 0, {85, 0, 597, 384}},
    {false, 2, 1025, 769, 640, 480, 0, 0, {0, 0, 512, 384}},  // 4:3 and below: full width
    {false, 3, 1920, 1080, 640, 480, 0, 0, {0, 0, 960, 540}},
};

TEST(PresentGeometry, FollowsTheModeTable) {
  for (const auto& c : kCases) {
    PresentGeometry g;
    ComputePresentGeometry(g, c.windowMode, c.scaling, c.x, c.y, c.w, c.h);
    SCOPED_TRACE(testing::Message() << c.x << "x" << c.y << " scaling " << c.scaling
                                    << (c.windowMode ? " window" : ""));
    EXPECT_EQ(g.presentOffsetX, c.ox);
    EXPECT_EQ(g.presentOffsetY, c.oy);
    // Full screen without scaling is placed by its offsets alone, so the rectangles of those rows
    // are fillers and are not compared.
    if (c.windowMode || c.scaling != 0) {
      EXPECT_EQ(g.presentRect.left, c.rect.left);
      EXPECT_EQ(g.presentRect.top, c.rect.top);
      EXPECT_EQ(g.presentRect.right, c.rect.right);
      EXPECT_EQ(g.presentRect.bottom, c.rect.bottom);
    }
  }
}

// The table covers scalings 0 to 3; with 4, the values set beforehand must survive.
TEST(PresentGeometry, ScalingOutsideTheTableLeavesItUnchanged) {
  PresentGeometry g;
  g.presentOffsetX = 7;
  g.presentRect = {1, 2, 3, 4};
  ComputePresentGeometry(g, false, 4, 1024, 768, 640, 480);
  EXPECT_EQ(g.presentOffsetX, 7);
  EXPECT_EQ(g.presentRect.right, 3);
}

}  // namespace
