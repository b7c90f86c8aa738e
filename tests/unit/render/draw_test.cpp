/*
 * Checks the drawing layer from its clipping arithmetic up to presentation. The clip tests call
 * the two clip functions directly; the DrawTest cases draw a sheet with known column values into
 * the global frameSurface and read pixels back, or look at what the headless platform recorded.
 * Sprite and wrapper calls take logical coordinates that are doubled into surface pixels, while
 * the clip, copy, fill and stretch functions ending in SurfaceRect or Copy take surface pixels.
 * The last test compares the fast stretch with a slow pixel loop over many generated rectangles.
 */
#include "render/draw.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_platform.h"
#include "render/blender.h"
#include "render/sheets.h"
#include "render_test_util.h"
#include "settings/settings.h"

namespace {

using render_test::MakeSurface;

bool SameRect(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(DrawClipTest, UnscaledCopy) {
  struct Case {
    std::int32_t x, y;
    Rect src;
    bool drawn;
    std::int32_t x2, y2;
    Rect src2;
  };
  // Cutting the left or top edge moves the source by the same amount: x = -6 becomes 0 and the
  // source starts at column 6. In the normalised case the source is first ordered to rows 16 to
  // 32, then loses its top four rows, giving 20 to 32.
  const Case cases[] = {
      {-6, 0, {0, 0, 32, 16}, true, 0, 0, {6, 0, 32, 16}},
      {636, 0, {0, 0, 32, 16}, true, 636, 0, {0, 0, 4, 16}},
      {10, -4, {32, 32, 0, 16}, true, 10, 0, {0, 20, 32, 32}},  // normalised first
      {641, 0, {0, 0, 8, 8}, false, 0, 0, {}},
      {-9, 0, {0, 0, 8, 8}, false, 0, 0, {}},
      {0, 481, {0, 0, 8, 8}, false, 0, 0, {}},
      {640, 0, {0, 0, 8, 8}, false, 0, 0, {}},  // reaches the edge but covers nothing
  };
  for (const Case& c : cases) {
    std::int32_t x = c.x, y = c.y;
    Rect src = c.src;
    ASSERT_EQ(ClipUnscaledCopy(640, 480, x, y, src), c.drawn) << c.x << "," << c.y;
    // When nothing is drawn, the position and rectangle left behind are not part of what is
    // checked.
    if (!c.drawn) continue;
    EXPECT_EQ(x, c.x2);
    EXPECT_EQ(y, c.y2);
    EXPECT_TRUE(SameRect(src, c.src2))
        << src.left << " " << src.top << " " << src.right << " " << src.bottom;
  }
}

TEST(DrawClipTest, ScaledCopyMovesTheSourceByTruncatingDivision) {
  struct Case {
    Rect dest, src;
    bool drawn;
    Rect dest2, src2;
  };
  // Left cuts are measured back from the far edge, right cuts forward from the near one, and both
  // truncate. With both edges cut, the left is 66 - 66 * 650 / 660 = 1 and the right is 66 * 650 /
  // 660 = 65; using the already clipped width of 640 would give other columns. Reversed rectangles
  // are put in order, not mirrored, and a destination of zero width is refused.
  const Case cases[] = {
      // right edge: 6 * (640 - 632) / 14 = 3 (3.43 truncated)
      {{632, 0, 646, 2}, {0, 0, 6, 2}, true, {632, 0, 640, 2}, {0, 0, 3, 2}},
      // left edge: 6 - 6 * (8 - 0) / 14 = 3
      {{-6, 0, 8, 2}, {0, 0, 6, 2}, true, {0, 0, 8, 2}, {3, 0, 6, 2}},
      // both edges use the widths from before clipping
      {{-10, -10, 650, 490}, {0, 0, 66, 50}, true, {0, 0, 640, 480}, {1, 1, 65, 49}},
      {{646, 0, 632, 2}, {6, 0, 0, 2}, true, {632, 0, 640, 2}, {0, 0, 3, 2}},
      {{641, 0, 700, 2}, {0, 0, 6, 2}, false, {}, {}},
      {{-20, 0, -1, 2}, {0, 0, 6, 2}, false, {}, {}},
      {{5, 0, 5, 2}, {0, 0, 6, 2}, false, {}, {}},
  };
  for (const Case& c : cases) {
    Rect dest = c.dest, src = c.src;
    ASSERT_EQ(ClipScaledCopy(640, 480, dest, src), c.drawn) << c.dest.left;
    if (!c.drawn) continue;
    EXPECT_TRUE(SameRect(dest, c.dest2)) << dest.left << " " << dest.right;
    EXPECT_TRUE(SameRect(src, c.src2))
        << src.left << " " << src.top << " " << src.right << " " << src.bottom;
  }
}

class DrawTest : public ::testing::Test {
 protected:
  // Drawing goes through globals for the settings, blender, platform and frame, so they are set
  // again for each test. The frame is filled with 0x0001 rather than 0 to tell untouched pixels
  // from black ones that were drawn.
  void SetUp() override {
    settings = Settings{};
    ResetBlender();
    platform::SetCurrent(&headless);
    frameSurface = MakeSurface(640, 480, 0x0001);
    // A 16 x 8 logical sprite: column x of the surface cell holds 0x1000 + x, with key pixels at
    // surface column 3.
    sheet = MakeSurface(64, 32, 0);
    // The key has to be set on the surface, because keyed copies compare pixels with its colorKey.
    sheet.colorKey = 0xF81F;
    for (std::int32_t y = 0; y < 32; ++y) {
      for (std::int32_t x = 0; x < 64; ++x) {
        sheet.Row(y)[x] = x == 3 ? 0xF81F : static_cast<std::uint16_t>(0x1000 + x);
      }
    }
  }
  // This runs before the fixture's members are destroyed, so headless still exists while the
  // surfaces are released.
  void TearDown() override { DestroySurfaces(); }

  platform::HeadlessPlatform headless;
  Surface sheet;
};

TEST_F(DrawTest, SpriteClippedAtTheLeftAndRightEdges) {
  // Logical -3 is surface -6, so 26 of the 32 columns remain, from sheet column 6 at x = 0 to
  // column 31 at x = 25. The sprite is 16 surface rows high, which makes row 16 the first
  // untouched one.
  DrawSprite(sheet, -3, 0, {0, 0, 16, 8});
  // Logical columns from 3 on start at the left edge of the frame.
  EXPECT_EQ(frameSurface.PixelAt(0, 0), 0x1000 + 6);
  EXPECT_EQ(frameSurface.PixelAt(25, 15), 0x1000 + 31);
  EXPECT_EQ(frameSurface.PixelAt(26, 0), 0x0001);
  EXPECT_EQ(frameSurface.PixelAt(0, 16), 0x0001);

  frameSurface = MakeSurface(640, 480, 0x0001);
  // Logical 318 is surface 636, leaving room for sheet columns 0 to 3.
  DrawSprite(sheet, 318, 0, {0, 0, 16, 8});
  EXPECT_EQ(frameSurface.PixelAt(635, 0), 0x0001);
  EXPECT_EQ(frameSurface.PixelAt(636, 0), 0x1000 + 0);
  EXPECT_EQ(frameSurface.PixelAt(639, 0), 0x0001);  // surface column 3 is the key
  EXPECT_EQ(frameSurface.PixelAt(638, 0), 0x1000 + 2);
}

TEST_F(DrawTest, KeyedAndUnkeyedCopies) {
  DrawSprite(sheet, 0, 0, {0, 0, 4, 1});
  EXPECT_EQ(frameSurface.PixelAt(3, 0), 0x0001);
  EXPECT_EQ(frameSurface.PixelAt(4, 1), 0x1004);
  // The opaque copy does not compare with the key, so the key colour itself now appears at column
  // 3.
  DrawOpaque(sheet, 0, 0, {0, 0, 4, 1});
  EXPECT_EQ(frameSurface.PixelAt(3, 0), 0xF81F);
  // A source rectangle that leaves the sheet is refused.
  frameSurface = MakeSurface(640, 480, 0x0001);
  // Doubled, this source reaches column 80 of a sheet 64 wide. Nothing is drawn, not even the
  // columns that exist.
  DrawOpaque(sheet, 0, 0, {24, 0, 40, 8});
  EXPECT_EQ(frameSurface.PixelAt(0, 0), 0x0001);
}

TEST_F(DrawTest, WideKeyedCopyAndFillMatchPixelByPixel) {
  // 37 surface pixels: several eight-pixel steps and a remainder.
  Surface source = MakeSurface(40, 1);
  source.colorKey = 0x0F0F;
  for (std::int32_t x = 0; x < 40; ++x) {
    // A key at every third column falls at different places in successive eight-pixel steps, so a
    // mask error in one position would show up.
    source.Row(0)[x] = x % 3 == 0 ? 0x0F0F : static_cast<std::uint16_t>(0x2000 + x);
  }
  Surface dest = MakeSurface(40, 1, 0x0001);
  // Source columns 2 to 38 go to destination columns 1 to 37, hence the shift by one in the check;
  // columns 0 and 38 onward must stay as they were.
  CopySurfaceRect(dest, source, 1, 0, {2, 0, 39, 1}, true);
  for (std::int32_t x = 0; x < 40; ++x) {
    const std::int32_t sx = x + 1;
    const std::uint16_t expected =
        (x < 1 || sx >= 39 || source.Row(0)[sx] == 0x0F0F) ? 0x0001 : source.Row(0)[sx];
    EXPECT_EQ(dest.Row(0)[x], expected) << x;
  }
  FillSurfaceRect(dest, {3, 0, 40, 1}, 0x7777);
  EXPECT_EQ(dest.Row(0)[2], 0x0001);
  for (std::int32_t x = 3; x < 40; ++x) EXPECT_EQ(dest.Row(0)[x], 0x7777) << x;
}

TEST_F(DrawTest, FillDoublesAndClips) {
  FillRectWrapper(frameSurface, {0, 0, 320, 240}, 0x1234);
  for (std::uint16_t p : frameSurface.pixels) ASSERT_EQ(p, 0x1234);
  // Doubled and clipped, the rectangle covers columns 0 to 9 and rows 0 to 5. The checks below sit
  // on both sides of that corner.
  FillRectWrapper(frameSurface, {5, 3, -10, -2}, 0x0F0F);  // normalised: (-10,-2)-(5,3)
  EXPECT_EQ(frameSurface.PixelAt(0, 0), 0x0F0F);
  EXPECT_EQ(frameSurface.PixelAt(9, 5), 0x0F0F);
  EXPECT_EQ(frameSurface.PixelAt(10, 5), 0x1234);
  EXPECT_EQ(frameSurface.PixelAt(9, 6), 0x1234);
}

TEST_F(DrawTest, ScaledKeyedCopyPastTheRightEdge) {
  // Logical source (0,0)-(3,1), six surface columns 0x1000.. with the key at column 3, into
  // logical (316,0)-(323,1): surface columns 632..639 show source columns 0..2 (truncated edge).
  BltWrapper(frameSurface, sheet, {0, 0, 3, 1}, {316, 0, 323, 1});
  const std::uint16_t expected[8] = {0x1000, 0x1000, 0x1000, 0x1001,
                                     0x1001, 0x1001, 0x1002, 0x1002};
  for (std::int32_t i = 0; i < 8; ++i) EXPECT_EQ(frameSurface.PixelAt(632 + i, 1), expected[i]);
  EXPECT_EQ(frameSurface.PixelAt(631, 0), 0x0001);
  // Stretching the key column leaves the frame showing.
  BltWrapper(frameSurface, sheet, {1, 0, 2, 1}, {0, 10, 4, 11});
  EXPECT_EQ(frameSurface.PixelAt(0, 20), 0x1002);
  EXPECT_EQ(frameSurface.PixelAt(4, 20), 0x0001);
}

TEST_F(DrawTest, DrawBlendedFollowsVisualEffect) {
  // The mask has to match the sheet's colorKey and be set before the expected pictures are drawn,
  // because the half blend skips pixels by MaskColor.
  blender.MaskColor = 0xF81Fu * 0x10001u;
  const Rect cell{0, 0, 16, 8};
  Surface sprite = MakeSurface(640, 480, 0x0001);
  frameSurface = sprite;
  DrawSprite(sheet, 10, 10, cell);
  // DrawSprite draws into frameSurface, so the result is copied out before the loop below replaces
  // the frame.
  sprite = frameSurface;

  Surface half = MakeSurface(640, 480, 0x0001);
  // Blend and AlphaBlend take surface pixels: (20,20) and 32 x 16 here are the logical (10,10) and
  // 16 x 8 used with DrawSprite.
  Blend(half, 20, 20, blendHalf, {0, 0, 32, 16}, sheet);
  Surface alpha = MakeSurface(640, 480, 0x0001);
  AlphaBlend(alpha, 20, 20, blendHalf, 64, {0, 0, 32, 16}, sheet);

  struct Case {
    bool visualEffect;
    std::int32_t alpha;
    const Surface* expected;
  };
  // With visualEffect on, alpha 255 draws the plain sprite, 128 the fixed half blend and 64 the
  // alpha blend. With it off, the sprite is drawn opaque whatever the alpha, even at 0.
  const Case cases[] = {
      {true, 255, &sprite},  {true, 128, &half},   {true, 64, &alpha},
      {false, 128, &sprite}, {false, 64, &sprite}, {false, 0, &sprite},
  };
  for (const Case& c : cases) {
    settings.visualEffect = c.visualEffect;
    frameSurface = MakeSurface(640, 480, 0x0001);
    DrawBlended(sheet, 10, 10, c.alpha, cell, blendHalf);
    EXPECT_TRUE(frameSurface.pixels == c.expected->pixels)
        << "visualEffect " << c.visualEffect << " alpha " << c.alpha;
  }
}

TEST_F(DrawTest, WrappersDoubleEveryCoordinate) {
  Surface dest = MakeSurface(16, 4, 0);
  Surface source = MakeSurface(8, 2, 0x1000);
  // Logical x 2 to 4 is surface 4 to 8, so columns 3 and 8 are the nearest that must stay black.
  BlendWrapper(dest, 2, 0, source, {0, 0, 2, 1}, blendAdd);
  EXPECT_EQ(dest.PixelAt(3, 1), 0);
  EXPECT_EQ(dest.PixelAt(4, 1), 0x1000);
  EXPECT_EQ(dest.PixelAt(7, 1), 0x1000);
  EXPECT_EQ(dest.PixelAt(8, 1), 0);
  // Halving black with colour 0 leaves black. The additive call after it sets 0x0861, which shows
  // that the same rectangle does reach surface (14,2)-(16,4).
  DirectBlendRectWrapper(dest, {7, 1, 8, 2}, blendHalf, 0);
  EXPECT_EQ(dest.PixelAt(14, 2), 0);
  DirectBlendRectWrapper(dest, {7, 1, 8, 2}, blendAdd, 0);
  EXPECT_EQ(dest.PixelAt(15, 3), 0x0861);
  EXPECT_EQ(dest.PixelAt(15, 1), 0);

  PutFastWrapper(frameSurface, 5, 6, {0, 0, 320, 240});
  EXPECT_EQ(headless.record.lastPutKind, platform::PresentKind::pkUnscaled);
  EXPECT_EQ(headless.record.lastX, 10);
  EXPECT_EQ(headless.record.lastY, 12);
  EXPECT_TRUE(SameRect(headless.record.lastSrc, {0, 0, 640, 480}));
  // The destination rectangle comes first here, while BltWrapper takes the source rectangle first.
  PutWrapper(frameSurface, {0, 0, 400, 300}, {0, 0, 320, 240});
  EXPECT_EQ(headless.record.lastPutKind, platform::PresentKind::pkStretched);
  EXPECT_TRUE(SameRect(headless.record.lastDst, {0, 0, 800, 600}));
}

// The stretch as it was first written, pixel by pixel: the faster one must give the same pixels.
void StretchByPixelReference(Surface& dest, const Surface& source, Rect sourceRect, Rect destRect,
                             bool keyed) {
  // Clipping comes before the source check, so a source that runs past its surface can still be
  // drawn if the clip cuts that part off. The rectangles are passed by value, and the caller's
  // copies stay unchanged.
  if (!ClipScaledCopy(dest.width, dest.height, destRect, sourceRect)) return;
  if (sourceRect.left < 0 || sourceRect.top < 0 || sourceRect.right > source.width ||
      sourceRect.bottom > source.height || sourceRect.left >= sourceRect.right ||
      sourceRect.top >= sourceRect.bottom) {
    return;
  }
  const std::int64_t sw = sourceRect.right - sourceRect.left;
  const std::int64_t sh = sourceRect.bottom - sourceRect.top;
  const std::int64_t dw = destRect.right - destRect.left;
  const std::int64_t dh = destRect.bottom - destRect.top;
  for (std::int64_t j = 0; j < dh; ++j) {
    const std::uint16_t* s =
        source.Row(static_cast<std::int32_t>(sourceRect.top + j * sh / dh)) + sourceRect.left;
    std::uint16_t* d = dest.Row(static_cast<std::int32_t>(destRect.top + j)) + destRect.left;
    for (std::int64_t i = 0; i < dw; ++i) {
      // Truncation keeps the index below sw, because i stops at dw - 1.
      const std::uint16_t p = s[i * sw / dw];
      if (!keyed || p != source.colorKey) d[i] = p;
    }
  }
}

TEST(DrawStretchTest, SameAsThePixelByPixelStretch) {
  std::uint32_t seed = 2024;
  auto next = [&](std::int32_t n) {
    seed = seed * 1103515245u + 12345u;
    // The shift skips the low bits of the generator, which repeat with short periods. The result
    // lies between 0 and n - 1.
    return static_cast<std::int32_t>((seed >> 8) % static_cast<std::uint32_t>(n));
  };
  Surface source = MakeSurface(96, 64);
  source.colorKey = 0xF81F;
  for (auto& p : source.pixels) p = next(4) == 0 ? 0xF81F : static_cast<std::uint16_t>(next(65536));
  for (int round = 0; round < 3000; ++round) {
    Surface fast = MakeSurface(80, 60, static_cast<std::uint16_t>(round));
    Surface reference = fast;
    // Sizes from shrinking to over ten times, doubled ones often, edges past every side.
    const std::int32_t sl = next(100) - 2, st = next(70) - 2;
    // Some of these rectangles leave the 96 x 64 source, so refused copies are compared too. The
    // braces evaluate next from left to right, which keeps the sequence of cases fixed.
    const Rect src{sl, st, sl + 1 + next(40), st + 1 + next(30)};
    const std::int32_t dl = next(100) - 20, dt = next(80) - 20;
    const bool doubled = next(3) == 0;
    const std::int32_t dw = doubled ? 2 * (src.right - src.left) : 1 + next(130);
    const Rect dst{dl, dt, dl + dw, dt + (doubled ? 2 * (src.bottom - src.top) : 1 + next(90))};
    const bool keyed = next(4) != 0;
    StretchSurfaceRect(fast, source, src, dst, keyed);
    StretchByPixelReference(reference, source, src, dst, keyed);
    ASSERT_EQ(fast.pixels, reference.pixels)
        << "round " << round << ": (" << src.left << ", " << src.top << ", " << src.right << ", "
        << src.bottom << ") to (" << dst.left << ", " << dst.top << ", " << dst.right << ", "
        << dst.bottom << ")" << (keyed ? " keyed" : "");
  }
  // Within one surface the rows may overlap: still as the pixel loop leaves them.
  Surface fast = source;
  Surface reference = source;
  // The destination starts two rows down and is twice as high as the source, so rows already
  // written are read again: output row 4 reads row 2, which output row 0 has filled. The fast
  // version must therefore keep the top-to-bottom order.
  StretchSurfaceRect(fast, fast, {0, 0, 40, 30}, {4, 2, 90, 62}, true);
  StretchByPixelReference(reference, reference, {0, 0, 40, 30}, {4, 2, 90, 62}, true);
  EXPECT_EQ(fast.pixels, reference.pixels);
}

}  // namespace
