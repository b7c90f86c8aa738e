/*
 * Calls the menu widgets directly and reads the outcome from the frame surface, the recorded texts
 * and the global widget state. The frame holds 2 x 2 pixels for each logical one, so FramePixel
 * takes logical positions while direct reads of frameSurface use doubled ones. Pointer, settings
 * and input are globals that have to be set before the widget is called. Where a test draws
 * several cases, it refills or fully covers the frame so that old pixels are not taken for new
 * ones.
 */
#include "ui/widgets.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui_fixture.h"

namespace {

using ui_test::FramePixel;
using ui_test::kBackground;
using ui_test::PaintSheet;

class WidgetsTest : public ui_test::UiTest {};

TEST_F(WidgetsTest, PointerMovesByMouseOrKeysAndStaysOnScreen) {
  struct Case {
    bool keyboard;
    std::int32_t startX, startY, dx, dy, endX, endY;
  };
  // The mouse distance is added and the result kept within 0 to 319 and 0 to 239. Keys use only
  // the direction, so 37 moves by 2 just as -1 moves by -2. In the fourth case 10 + 2147483647
  // does not fit in 32 bits, so a plain int32 sum would overflow before any limit could apply.
  const Case cases[] = {
      {false, 160, 120, 7, -3, 167, 117},  // one count is one pixel
      {false, 160, 120, 5000, 5000, 319, 239},
      {false, 160, 120, -5000, -5000, 0, 0},
      {false, 10, 10, -2147483647, 2147483647, 0, 239},  // no wrap-around
      {true, 160, 120, 37, -1, 162, 118},                // keys: 2 pixels per frame
      {true, 319, 0, 1, -1, 319, 0},
      {true, 160, 120, 0, 0, 160, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "keyboard " << c.keyboard << " d " << c.dx << "," << c.dy);
    settings.keyboardMode = c.keyboard;
    widgets.pointerX = c.startX;
    widgets.pointerY = c.startY;
    inputSnapshot.axes[0] = c.dx;
    inputSnapshot.axes[1] = c.dy;
    UpdatePointer();
    EXPECT_EQ(widgets.pointerX, c.endX);
    EXPECT_EQ(widgets.pointerY, c.endY);
  }
}

TEST_F(WidgetsTest, ItemHitTestHasExclusiveRightAndBottomEdges) {
  struct Case {
    std::int32_t x, y;
    bool inside;
  };
  const Case cases[] = {{216, 112, false}, {215, 112, true},  {112, 112, true}, {111, 112, false},
                        {150, 119, true},  {150, 120, false}, {150, 111, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    ClearFrame();
    widgets.pointerX = c.x;
    widgets.pointerY = c.y;
    EXPECT_EQ(MenuItem(112, 112, 104, ""), c.inside);
    // Only a hovered item is highlighted.
    EXPECT_EQ(FramePixel(112, 112) != kBackground, c.inside);
  }
}

TEST_F(WidgetsTest, HighlightBlendsEachFramePixelRowWithItsMirroredLevel) {
  struct Case {
    std::int32_t tick;
    std::vector<std::int32_t> green;  // rows 0..15
  };
  // Rows 8 to 15 mirror rows 7 to 0. In the upper half the level depends on tick + 2 * row,
  // repeating after 32: row 3 at tick 31 gives 37, which is 5 again, and so has the 149 of row 0
  // at tick 5.
  const Case cases[] = {
      {0, {192, 185, 164, 133, 96, 59, 28, 7, 7, 28, 59, 96, 133, 164, 185, 192}},
      {5, {149, 115, 77, 43, 16, 2, 2, 16, 16, 2, 2, 16, 43, 77, 115, 149}},
      {31, {190, 190, 176, 149, 115, 77, 43, 16, 16, 43, 77, 115, 149, 176, 190, 190}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tick);
    // Black instead of the usual background, since the highlight is added to what the frame
    // already holds.
    std::fill(frameSurface.pixels.begin(), frameSurface.pixels.end(), 0);
    app.frameTick32 = c.tick;
    DrawItemHighlight(10, 20, 5);
    for (std::int32_t k = 0; k < 16; ++k) {
      EXPECT_EQ(HighlightGreen(k, c.tick), c.green[static_cast<std::size_t>(k)]);
      // Additive onto black: the colour itself with the four low bits of 5-6-5 set.
      const auto colour =
          static_cast<std::uint32_t>(255 + c.green[static_cast<std::size_t>(k)] * 256);
      const std::uint16_t expected = PixelFromColor24(colour) | 0x0861;
      const std::int32_t y = 40 + k;
      EXPECT_EQ(frameSurface.PixelAt(20, y), expected) << "row " << k;
      EXPECT_EQ(frameSurface.PixelAt(29, y), expected) << "row " << k;
      EXPECT_EQ(frameSurface.PixelAt(19, y), 0) << "row " << k;
      EXPECT_EQ(frameSurface.PixelAt(30, y), 0) << "row " << k;
    }
    EXPECT_EQ(frameSurface.PixelAt(20, 39), 0);
    EXPECT_EQ(frameSurface.PixelAt(20, 56), 0);
  }
}

TEST_F(WidgetsTest, ChipHelpFollowsTheSetting) {
  widgets.pointerX = 120;
  widgets.pointerY = 113;
  EXPECT_TRUE(MenuItem(112, 112, 104, "ヘルプ"));
  ASSERT_EQ(headless.record.texts.size(), 2u);  // shadow and text
  EXPECT_EQ(headless.record.texts[1].text, "ヘルプ");
  EXPECT_TRUE(MenuItem(112, 112, 104, ""));  // no help text: no balloon
  EXPECT_EQ(headless.record.texts.size(), 2u);
  settings.chipHelp = false;
  ClearFrame();
  EXPECT_TRUE(MenuItem(112, 112, 104, "ヘルプ"));
  EXPECT_EQ(headless.record.texts.size(), 2u);
  EXPECT_NE(FramePixel(112, 112), kBackground);  // still highlighted
}

// The balloon shows the translation and is sized and placed by it, not by the Japanese.
TEST_F(WidgetsTest, ChipHelpShowsTheChosenLanguage) {
  translation.language = langEnglish;
  translation.entries = {{"ヘルプ", "Help for this item"}};  // 18 cells; the Japanese takes 6
  widgets.pointerX = 260;
  widgets.pointerY = 113;
  EXPECT_TRUE(MenuItem(250, 112, 40, "ヘルプ"));
  ASSERT_EQ(headless.record.texts.size(), 2u);
  EXPECT_EQ(headless.record.texts[1].text, "Help for this item");
  // 18 cells of 6 logical pixels are 108 wide and would run from 250 to 358, past the 320 of the
  // screen. The text starts at 192 instead, which is frame pixel 384.
  EXPECT_EQ(headless.record.texts[1].x, 2 * (300 - 6 * 18));  // moved in from the right edge
  // A text the catalog lacks stays Japanese, where the Japanese length puts it.
  EXPECT_TRUE(MenuItem(250, 112, 40, "ヘルプなし"));
  ASSERT_EQ(headless.record.texts.size(), 4u);
  EXPECT_EQ(headless.record.texts[3].text, "ヘルプなし");
  EXPECT_EQ(headless.record.texts[3].x, 2 * 250);
}

TEST_F(WidgetsTest, HeldButtonActsOnceThenRepeatsOnlyWhileOverTheItem) {
  app.currentFps = 60;
  input.confirmHeld = true;
  widgets.pointerY = 112;
  // Returns the frames on which a held button acted. The pointer is off the item from awayFrom to
  // awayTo; 0 and -1 give an empty range. Because of the && below, ConfirmRepeat is not called on
  // those frames and its count stands still, which is why ten frames away move the first repeat
  // from 34 to 44.
  const auto actingFrames = [](std::int32_t frames, std::int32_t awayFrom, std::int32_t awayTo) {
    std::vector<std::int32_t> acted;
    input.confirmRepeatCount = 0;
    for (std::int32_t frame = 1; frame <= frames; ++frame) {
      widgets.pointerX = frame >= awayFrom && frame <= awayTo ? 20 : 150;
      if (MenuItem(112, 112, 104, "") && ConfirmRepeat()) acted.push_back(frame);
    }
    return acted;
  };
  EXPECT_EQ(actingFrames(41, 0, -1), (std::vector<std::int32_t>{1, 34, 37, 40}));
  // Ten frames off every item pause the delay.
  EXPECT_EQ(actingFrames(51, 5, 14), (std::vector<std::int32_t>{1, 44, 47, 50}));
}

TEST_F(WidgetsTest, PointerShowsItsColourAtTheHotSpot) {
  PaintSheet(fontSheet, {80, 48, 94, 70}, 0x1111);
  PaintSheet(fontSheet, {96, 48, 110, 70}, 0x2222);
  PaintSheet(fontSheet, {112, 48, 126, 70}, 0x3333);
  struct Case {
    std::int32_t color;
    std::uint16_t pixel;
  };
  // Colours 0 to 2 are glyphs 16 pixels apart in the sheet, and values outside that range, such as
  // 7 and -1, fall back to the first. The glyph is 14 x 22 with the hot spot in its top left
  // corner, so from 300, 200 it ends at 313, 221.
  for (const Case& c :
       {Case{0, 0x1111}, Case{1, 0x2222}, Case{2, 0x3333}, Case{7, 0x1111}, Case{-1, 0x1111}}) {
    SCOPED_TRACE(c.color);
    ClearFrame();
    settings.cursorColor = c.color;
    widgets.pointerX = 300;
    widgets.pointerY = 200;
    DrawPointer();
    EXPECT_EQ(FramePixel(300, 200), c.pixel);
    EXPECT_EQ(FramePixel(313, 221), c.pixel);
    EXPECT_EQ(FramePixel(314, 221), kBackground);
    EXPECT_EQ(FramePixel(299, 200), kBackground);
  }
}

TEST_F(WidgetsTest, FramedPanelPlacesCornersAndEdgesAroundADarkenedInterior) {
  const struct {
    Rect source;
    std::uint16_t pixel;
  } pieces[] = {{{0, 104, 8, 112}, 0x0001},   {{8, 104, 16, 112}, 0x0002},
                {{0, 112, 8, 120}, 0x0003},   {{8, 112, 16, 120}, 0x0004},
                {{16, 104, 24, 112}, 0x0005}, {{16, 112, 24, 120}, 0x0006},
                {{24, 104, 32, 112}, 0x0007}, {{24, 112, 32, 120}, 0x0008}};
  for (const auto& piece : pieces) PaintSheet(fontSheet, piece.source, piece.pixel);
  for (bool visualEffect : {true, false}) {
    SCOPED_TRACE(visualEffect);
    ClearFrame();
    settings.visualEffect = visualEffect;
    app.blackPixel = 0;
    DrawFramedPanel(2, 3, 7, 7);  // logical (16, 24) - (56, 56)
    struct Probe {
      std::int32_t x, y;
      std::uint16_t pixel;
    };
    const std::uint16_t interior = visualEffect ? 0x4208 : 0x0000;  // halved or black
    // The panel's arguments are cells of 8 pixels, with right and bottom exclusive. Edge pieces
    // repeat between the corners: the top one is found at x 24 and again at x 40.
    const Probe probes[] = {
        {16, 24, 0x0001},   {48, 24, 0x0002},      {16, 48, 0x0003},      {48, 48, 0x0004},
        {24, 24, 0x0005},   {40, 24, 0x0005},      {24, 48, 0x0006},      {40, 48, 0x0006},
        {16, 32, 0x0007},   {16, 40, 0x0007},      {48, 32, 0x0008},      {48, 40, 0x0008},
        {30, 36, interior}, {15, 24, kBackground}, {56, 56, kBackground}, {36, 23, kBackground},
    };
    for (const Probe& p : probes) {
      EXPECT_EQ(FramePixel(p.x, p.y), p.pixel) << p.x << "," << p.y;
    }
  }
}

TEST_F(WidgetsTest, TilesCoverTheScreenAndDriftEverySecondFrame) {
  // Every tile pixel different, so any offset error shows.
  for (std::int32_t y = 0; y < 80; ++y) {
    for (std::int32_t x = 0; x < 80; ++x) {
      // The values run from 1 to 6400, so none of them equals the transparent key.
      blockSheet.Row(240 + y)[320 + x] = static_cast<std::uint16_t>(y * 80 + x + 1);
    }
  }
  for (std::int32_t scroll : {0, 1, 2, 57, 79}) {
    SCOPED_TRACE(scroll);
    widgets.tileScroll = scroll;
    DrawScrollingTiles();
    EXPECT_EQ(widgets.tileScroll, scroll == 79 ? 0 : scroll + 1);
    // Two scroll steps make one logical pixel, so 57 / 2 is 28, a shift of 56 frame pixels. The 80
    // steps together move the pattern by 80 frame pixels, one whole tile, so going from 79 back to
    // 0 shows no jump.
    const std::int32_t shift = 2 * (scroll / 2);  // frame pixels
    bool all = true;
    for (std::int32_t y = 0; y < 480 && all; ++y) {
      for (std::int32_t x = 0; x < 640 && all; ++x) {
        const auto expected =
            static_cast<std::uint16_t>(((y + shift) % 80) * 80 + (x + shift) % 80 + 1);
        all = frameSurface.PixelAt(x, y) == expected;
        EXPECT_TRUE(all) << "frame pixel " << x << "," << y;
      }
    }
  }
}

TEST_F(WidgetsTest, HeaderBarIsEightNPlusSixtyEightLong) {
  PaintSheet(fontSheet, {8, 124, 16, 128}, 0x0101);
  PaintSheet(fontSheet, {16, 124, 84, 128}, 0x0202);
  // For n = 6 the 8-pixel piece fills x 0 to 47 and the 68-pixel end piece x 48 to 115. With n = 0
  // the end piece stands alone at x 0.
  for (std::int32_t n : {0, 6, 9}) {
    SCOPED_TRACE(n);
    ClearFrame();
    DrawHeaderBar(n);
    if (n > 0) {
      EXPECT_EQ(FramePixel(0, 12), 0x0101);
      EXPECT_EQ(FramePixel(8 * n - 1, 15), 0x0101);
    }
    EXPECT_EQ(FramePixel(8 * n, 12), 0x0202);
    EXPECT_EQ(FramePixel(8 * n + 67, 15), 0x0202);
    EXPECT_EQ(FramePixel(8 * n + 68, 12), kBackground);
    EXPECT_EQ(FramePixel(0, 11), kBackground);
    EXPECT_EQ(FramePixel(0, 16), kBackground);
  }
}

}  // namespace
