/*
 * Checks the arithmetic for window snapping, aspect fitting and pixel blending against tables of
 * inputs and expected results. The functions get what they need as arguments, so no window or
 * device is opened and the cases don't depend on each other. The block blend is the exception in
 * form: it writes into a pixel buffer that the test owns and compares as a whole.
 */
#include "platform/sdl/backend_math.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace platform {
namespace {

TEST(BackendMath, SnapWindowToEdges) {
  struct Case {
    const char* name;
    WindowGeometry window;
    std::int32_t distance;
    std::int32_t left, top;
  };
  const Rect area{0, 0, 1920, 1040};
  // Right and bottom edges snap by moving the window, not by resizing it. A left of 1256 puts the
  // right edge at 1916, 4 short of 1920, so left becomes 1260; a top of 523 puts the bottom at
  // 1043, 3 past 1040, so top becomes 520. A window wider than the area can't meet both sides, and
  // the left one wins.
  const Case cases[] = {
      {"far from every edge", {100, 100, 660, 520}, 10, 100, 100},
      {"near left and top", {8, 10, 660, 520}, 10, 0, 0},
      {"just beyond distance", {11, -11, 660, 520}, 10, 11, -11},
      {"past the left edge", {-7, 300, 660, 520}, 10, 0, 300},
      {"near right and bottom", {1920 - 660 - 4, 1040 - 520 + 3, 660, 520}, 10, 1260, 520},
      {"wider than the area keeps left", {5, 0, 2000, 520}, 10, 0, 0},
      {"snap off at negative distance", {3, 3, 660, 520}, -1, 3, 3},
      {"distance zero snaps only exact", {1, 0, 660, 520}, 0, 1, 0},
  };
  for (const Case& c : cases) {
    const WindowGeometry out = SnapWindowToEdges(c.window, area, c.distance);
    EXPECT_EQ(out.left, c.left) << c.name;
    EXPECT_EQ(out.top, c.top) << c.name;
    EXPECT_EQ(out.width, c.window.width) << c.name;
    EXPECT_EQ(out.height, c.window.height) << c.name;
  }
}

TEST(BackendMath, FitKeepingAspect) {
  struct Case {
    std::int32_t backW, backH, outW, outH;
    Rect fit;
  };
  // The picture takes the full size on one axis and is centred on the other. 640x480 at a height
  // of 1080 is 1440 wide, which leaves (1920 - 1440) / 2 = 240 on each side. A back buffer without
  // width gives an empty rectangle instead of a division by zero.
  const Case cases[] = {
      {640, 480, 1920, 1080, {240, 0, 1680, 1080}},    // pillarbox
      {1280, 1024, 1920, 1080, {285, 0, 1635, 1080}},  // 1350 wide, 285 each side
      {1920, 1080, 1280, 1024, {0, 152, 1280, 872}},   // letterbox
      {800, 600, 800, 600, {0, 0, 800, 600}},         {0, 480, 800, 600, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const Rect fit = FitKeepingAspect(c.backW, c.backH, c.outW, c.outH);
    EXPECT_EQ(fit.left, c.fit.left) << c.backW << "x" << c.backH;
    EXPECT_EQ(fit.top, c.fit.top) << c.backW << "x" << c.backH;
    EXPECT_EQ(fit.right, c.fit.right) << c.backW << "x" << c.backH;
    EXPECT_EQ(fit.bottom, c.fit.bottom) << c.backW << "x" << c.backH;
  }
}

TEST(BackendMath, BlendArgbOnto565) {
  struct Case {
    std::uint32_t argb;
    std::uint16_t dst, out;
  };
  // Channels are cut to 5, 6 and 5 bits without rounding, then packed: 12 * 2048 + 24 * 32 + 12 =
  // 0x630C.
  const Case cases[] = {
      {0x00FFFFFF, 0x1234, 0x1234},  // transparent leaves the pixel
      {0xFFFFFFFF, 0x0000, 0xFFFF},  // opaque white
      {0xFF606060, 0xFFFF, 0x630C},  // opaque grey 96 truncates to 12, 24, 12
      {0x80FFFFFF, 0x0000, 0x8410},  // half white on black: 128 -> 16, 32, 16
      {0x80000000, 0xFFFF, 0x7BEF},  // half black on white: 127 -> 15, 31, 15
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BlendArgbOnto565(c.argb, c.dst), c.out) << std::hex << c.argb << " on " << c.dst;
  }
}

TEST(BackendMath, BlendArgbBlockClipsToTheTarget) {
  std::vector<std::uint16_t> target(4 * 3, 0);
  const PixelView16 view{target.data(), 4, 3, 4};
  // A 3 x 2 opaque white block, with a pitch wider than its rows.
  const std::vector<std::uint32_t> block(5 * 2, 0xFFFFFFFF);
  BlendArgbBlock(view, 2, 2, block.data(), 3, 2, 5);    // only (2,2) and (3,2) are inside
  // Block pixel (2,1) is the one that lands on (0,0); the others have a negative column or row.
  BlendArgbBlock(view, -2, -1, block.data(), 3, 2, 5);  // only (0,0)
  const std::vector<std::uint16_t> expected = {0xFFFF, 0, 0,      0,  //
                                               0,      0, 0,      0,  //
                                               0,      0, 0xFFFF, 0xFFFF};
  // Comparing the whole target also catches stray writes: with a pitch equal to the width, a
  // column past the right edge would land in the next row.
  EXPECT_EQ(target, expected);
}

}  // namespace
}  // namespace platform
