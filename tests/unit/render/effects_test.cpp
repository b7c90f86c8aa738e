#include "render/effects.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "playfield_fixture.h"
#include "render/sprite_tables.h"

namespace {

using playfield_test::kBackground;
using playfield_test::PlayfieldTest;
using playfield_test::SameRect;

// The background after a half blend with black, as the blender computes it.
std::uint16_t ShadedBackground() {
  std::array<std::uint16_t, 2> px = {kBackground, kBackground};
  DirectBlendRect({px.data(), 2, 1, 2}, {0, 0, 2, 1}, blendHalf, 0x000000);
  return px[0];
}

TEST(EffectFormulaTest, BreakZoomNarrowsAlongTheLongSide) {
  struct Case {
    std::int32_t link, flash;
    Rect want;  // for a cell at (100, 50)
  };
  const Case cases[] = {
      {0, 1, {100, 50, 108, 58}},  // no zoom on the first frame
      {0, 2, {102, 46, 106, 62}},  // o = round(-2), t = 4
      {0, 6, {103, 30, 105, 78}},  // o = round(-3.33) = -3
      {1, 3, {92, 55, 116, 61}},   // o = 8, t = round(-5.33) = -5
      {3, 2, {104, 46, 112, 62}},  // a horizontal block becomes 8 x 16
      {3, 6, {107, 30, 109, 78}},  // and 2 x 48
      {3, 4, {106, 38, 110, 70}},  // o = round(-6) exactly
  };
  for (const Case& c : cases) {
    Rect got{};
    ASSERT_TRUE(BreakZoomRect(c.link, 100, 50, c.flash, got)) << c.link << " " << c.flash;
    EXPECT_TRUE(SameRect(got, c.want))
        << "link " << c.link << " flash " << c.flash << ": " << got.left << "," << got.top << ","
        << got.right << "," << got.bottom;
  }
  Rect unused{};
  EXPECT_FALSE(BreakZoomRect(2, 100, 50, 2, unused));
  EXPECT_FALSE(BreakZoomRect(4, 100, 50, 2, unused));
}

TEST(EffectFormulaTest, RoundedSteps) {
  struct Case {
    std::int32_t age, want;
  };
  // -3a + 0.15a^2: a rise of up to 15 and back by age 20; none later.
  const Case rises[] = {{1, -3}, {3, -8}, {5, -11}, {10, -15}, {19, -3}, {20, 0}, {21, 0}};
  for (const Case& c : rises) EXPECT_EQ(ScorePopupRise(c.age), c.want) << c.age;

  struct SparkCase {
    std::int32_t age, speed, want;
  };
  // Halves go to the even neighbour.
  const SparkCase sparks[] = {{1, 50, 0},       {1, 150, 2},  {3, 50, 2},     {1, -50, 0},
                              {1, -150, -2},    {5, 250, 12}, {7, -333, -23}, {16, 800, 128},
                              {16, -800, -128}, {2, 75, 2}};
  for (const SparkCase& c : sparks) {
    EXPECT_EQ(SparkParticleOffset(c.age, c.speed), c.want) << c.age << " " << c.speed;
  }

  // The banner x hits exact halves at t = 10, 30 and 50.
  const Case bannerX[] = {{1, 49}, {10, 90}, {30, 154}, {50, 182}, {55, 183}, {20, 126}};
  for (const Case& c : bannerX) EXPECT_EQ(ItemBannerX(c.age), c.want) << c.age;
  const Case growth[] = {{1, 23}, {25, 4}, {29, 1}};
  for (const Case& c : growth) EXPECT_EQ(ItemBannerIconGrowth(c.age), c.want) << c.age;
}

TEST(EffectFormulaTest, HitCounterScaleRowAndFade) {
  struct Case {
    std::int32_t t;
    float sx, sy;
  };
  const Case cases[] = {{1, 1.9f, 1.9f}, {5, 1.5f, 1.5f},   {10, 1, 1},        {48, 1, 1},
                        {49, 2, 0.5f},   {51, 4, 0.25f},    {52, 3, 1 / 3.0f}, {54, 1, 1},
                        {55, 1, 1},      {57, 1 / 3.0f, 3}, {60, 1 / 6.0f, 6}};
  for (const Case& c : cases) {
    float sx = 0, sy = 0;
    HitCounterScale(c.t, sx, sy);
    EXPECT_EQ(sx, c.sx) << c.t;
    EXPECT_EQ(sy, c.sy) << c.t;
  }
  const std::int32_t rows15[] = {0, 0, 1, 1, 2, 2, 0};
  for (std::int32_t t = 1; t <= 7; ++t) {
    EXPECT_EQ(HitCounterRow(t, 15), rows15[t - 1]) << t;
    EXPECT_EQ(HitCounterRow(t, 14), 0) << t;
  }
  const std::int32_t alphas[] = {255, 205, 155, 105, 55, 5};
  for (std::int32_t t = 55; t <= 60; ++t) EXPECT_EQ(HitCounterFadeAlpha(t), alphas[t - 55]);
}

TEST(EffectFormulaTest, SlotCountFollowsDrawNumInsideTheRing) {
  const std::int32_t drawNums[] = {-1, 0, 15, 575, 9000, -50};
  const std::int32_t want[] = {0, 1, 16, 576, 576, 0};
  for (std::size_t i = 0; i < std::size(drawNums); ++i) {
    settings.drawNum = drawNums[i];
    EXPECT_EQ(EffectSlotCount(), want[i]) << drawNums[i];
  }
}

using EffectsTest = PlayfieldTest;

TEST_F(EffectsTest, ScorePopupDigitsRiseAndSink) {
  // 305 for column c ends at x = 8c - 4: ones at 76, tens at 72, hundreds at 68.
  DrawScorePopup(305, 10, 5, 30);
  EXPECT_TRUE(Shows(fontSheet, SmallDigitRect(5), 76, 40));
  EXPECT_TRUE(Shows(fontSheet, SmallDigitRect(0), 72, 40));
  EXPECT_TRUE(Shows(fontSheet, SmallDigitRect(3), 68, 40));
  EXPECT_EQ(ChangedPixels(), 3 * 8 * 16);  // three 4 x 8 cells, doubled

  ClearFrame();
  DrawScorePopup(0, 10, 5, 10);  // one digit, 15 units up
  EXPECT_TRUE(Shows(fontSheet, SmallDigitRect(0), 76, 25));
  EXPECT_EQ(ChangedPixels(), 8 * 16);

  ClearFrame();
  DrawScorePopup(7, 10, 5, 55);  // cut by 3 rows from the bottom, drawn 3 lower
  EXPECT_TRUE(Shows(fontSheet, Rect{28, 64, 32, 69}, 76, 43));
  EXPECT_EQ(ChangedPixels(), 8 * 10);

  for (const std::int32_t age : {60, 61, 100}) {
    ClearFrame();
    DrawScorePopup(7, 10, 5, age);
    EXPECT_EQ(ChangedPixels(), 0) << age;
  }

  // A break in the top rows (row + 1 of 1 or 2) keeps its number below the top wall, whole.
  for (const std::int32_t row : {1, 2}) {
    for (const std::int32_t age : {1, 10, 30}) {
      ClearFrame();
      DrawScorePopup(7, 10, row, age);
      const std::int32_t want = std::max(8 * row + ScorePopupRise(age), 16);
      EXPECT_TRUE(Shows(fontSheet, SmallDigitRect(7), 76, want)) << row << " " << age;
      EXPECT_EQ(ChangedPixels(), 8 * 16) << row << " " << age;
    }
  }
}

TEST_F(EffectsTest, AfterBrokenAndDrawNumChooseWhatIsDrawn) {
  game.sparks[0] = {100, 100, {0, 0, 0, 0}, {0, 0, 0, 0}, 3, 0};  // particles only
  app.scorePopups[0] = {50, 2, 20, 30};
  app.scorePopups[1] = {50, 20, 5, 30};
  struct Case {
    std::int32_t afterBroken, drawNum;
    bool spark, popup0, popup1;
  };
  const Case cases[] = {
      {0, 15, false, false, false}, {1, 15, false, true, true}, {2, 15, true, false, false},
      {3, 15, true, true, true},    {3, 0, true, true, false},  {3, -1, false, false, false},
  };
  settings.visualEffect = false;
  for (const Case& c : cases) {
    settings.afterBroken = c.afterBroken;
    settings.drawNum = c.drawNum;
    ClearFrame();
    DrawEffects();
    const Rect particle = SparkParticleRect(3, 0, 1);  // particles 2 and 3 land last
    EXPECT_EQ(static_cast<bool>(Shows(effectSheet, particle, 115, 115)), c.spark)
        << c.afterBroken << c.drawNum;
    EXPECT_EQ(static_cast<bool>(Shows(fontSheet, SmallDigitRect(0), 8 * 5 - 4, 8 * 21)), c.popup0)
        << c.afterBroken << " " << c.drawNum;
    EXPECT_EQ(static_cast<bool>(Shows(fontSheet, SmallDigitRect(0), 8 * 23 - 4, 8 * 6)), c.popup1)
        << c.afterBroken << " " << c.drawNum;
  }
}

TEST_F(EffectsTest, SparkParticlesFlyAndBurstsFollowTheAge) {
  settings.visualEffect = false;
  // Particles far enough out to be clear of the burst; style 2 takes the second colour set.
  game.sparks[0] = {40, 60, {800, -200, 150, 0}, {0, 50, 800, -300}, 16, 2};
  DrawEffects();
  EXPECT_TRUE(Shows(effectSheet, SparkParticleRect(16, 1, 0), 40 + 128 + 15, 60 + 15));
  EXPECT_TRUE(Shows(effectSheet, SparkParticleRect(16, 1, 0), 40 - 32 + 15, 60 + 8 + 15));
  EXPECT_TRUE(Shows(effectSheet, SparkParticleRect(16, 1, 1), 40 + 24 + 15, 60 + 128 + 15));
  EXPECT_TRUE(Shows(effectSheet, SparkParticleRect(16, 1, 1), 40 + 15, 60 - 48 + 15));
  EXPECT_TRUE(Shows(effectSheet, SparkBurstRect(7), 40, 60));

  struct Case {
    std::int32_t age, style, frame;
  };
  const Case cases[] = {{1, 1, 0}, {2, 1, 0}, {3, 2, 1}, {9, 1, 4}};
  for (const Case& c : cases) {
    ClearFrame();
    game.sparks[0] = {40, 60, {}, {}, c.age, c.style};
    DrawEffects();
    EXPECT_TRUE(Shows(effectSheet, SparkBurstRect(c.frame), 40, 60)) << c.age;
  }
  // A chain blast leaves particles only: four 3 x 3 cells, all at the same point here.
  ClearFrame();
  game.sparks[0] = {40, 60, {}, {}, 4, 0};
  DrawEffects();
  EXPECT_EQ(ChangedPixels(), 6 * 6);
}

TEST_F(EffectsTest, SparksBlendAdditivelyWithVisualEffect) {
  game.sparks[0] = {40, 60, {}, {}, 4, 1};
  DrawEffects();
  // The burst is added onto the background, so no pixel is a plain copy of the sheet.
  const Rect burst = SparkBurstRect(1);
  const std::uint16_t src = effectSheet.PixelAt(2 * burst.left + 2, 2 * burst.top + 2);
  const std::uint16_t got = FrameAt(41, 61);
  EXPECT_NE(got, src);
  EXPECT_EQ(got, static_cast<std::uint16_t>(SaturatingAdd565(kBackground, src)));
}

TEST_F(EffectsTest, BreakZoomIsDrawnWhateverAfterBroken) {
  settings.afterBroken = 0;
  Cell& cell = Place(4, 6, 3, 0, 2, 3);  // a broken horizontal block
  cell.flash = 2;
  const std::int32_t x = 16 + 8 * 4;
  const std::int32_t y = 16 + 8 * 6;
  DrawEffects();
  // 16 x 8 squeezed into 8 x 16 at (x + 4, y - 4), nearest sample.
  EXPECT_EQ(ChangedBox().left, x + 4);
  EXPECT_EQ(ChangedBox().top, y - 4);
  EXPECT_EQ(ChangedBox().right, x + 12);
  EXPECT_EQ(ChangedBox().bottom, y + 12);
  const Rect src = BlockRect(shapeHorizontal, 3, 2);
  EXPECT_EQ(FrameAt(x + 4, y - 4), blockSheet.PixelAt(2 * src.left, 2 * src.top));

  cell.flash = 0;
  ClearFrame();
  DrawEffects();
  EXPECT_EQ(ChangedPixels(), 0);
}

TEST_F(EffectsTest, CracksByKindAndHitsLeft) {
  struct Case {
    std::int32_t type, variant, hp;
    bool crack;
  };
  const Case cases[] = {
      {3, 0, 1, true}, {3, 0, 2, false},  {4, 3, 1, true},  {5, 0, 1, true},
      {5, 0, 2, true}, {5, 0, 3, false},  {6, 0, 4, false}, {6, 0, 3, true},
      {6, 0, 1, true}, {9, 4, 20, false}, {9, 4, 1, false}, {9, 5, 1, true},
      {9, 9, 4, true}, {9, 9, 5, false},  {0, 0, 1, false}, {7, 0, 1, false},
  };
  for (const Case& c : cases) {
    ClearFrame();
    const Cell& cell = Place(3, 3, c.type, c.hp, c.variant);
    DrawCrack(cell);
    EXPECT_EQ(ChangedPixels() > 0, c.crack) << c.type << "/" << c.variant << " hp " << c.hp;
    if (c.crack) {
      EXPECT_TRUE(Shows(blockSheet, CrackRect(c.type, c.hp), cell.x, cell.y));
    }
  }
  settings.assist = false;
  ClearFrame();
  DrawCrack(Place(3, 3, 5, 1));
  EXPECT_EQ(ChangedPixels(), 0);
}

TEST_F(EffectsTest, BlockShadowsSkipSurroundedCells) {
  settings.visualEffect = false;  // solid black: easy to see
  // A lone block, a 2 x 2 cluster whose top-left cell casts none, and a block on row 23 whose
  // neighbours all stand (the wall row below counts as the edge).
  Place(2, 2, 0, 1);
  Place(10, 4, 0, 1);
  Place(11, 4, 0, 1);
  Place(10, 5, 0, 1);
  Place(11, 5, 0, 1);
  Place(5, 23, 0, 1);
  Place(6, 23, 0, 1);
  Place(5, 22, 0, 1);
  Place(6, 22, 0, 1);
  DrawBlockShadows();
  const auto dark = [](std::int32_t x, std::int32_t y) { return FrameAt(x, y) == 0; };
  // Walls' shadows.
  EXPECT_TRUE(dark(16, 16) && dark(207, 19) && dark(16, 239) && dark(19, 20));
  EXPECT_FALSE(dark(208, 16) || dark(20, 20));
  // Lone block at (32, 32): strips (36..44, 40..44) and (40..44, 36..40).
  EXPECT_TRUE(dark(36, 40) && dark(43, 43) && dark(40, 36) && dark(43, 39));
  EXPECT_FALSE(dark(35, 40) || dark(44, 43) || dark(39, 36) || dark(43, 44));
  // Cluster: cell (10, 4) at (96, 48) would shade (100, 56) inside cell (10, 5); it does not.
  EXPECT_FALSE(dark(100, 56));
  EXPECT_TRUE(dark(100, 64));  // cell (10, 5) casts
  // Row 23 always casts, even with the neighbour on its right standing.
  EXPECT_TRUE(dark(16 + 8 * 5 + 4, 16 + 8 * 23 + 8));
  // Cell (5, 22) is surrounded by (6, 22), (5, 23), (6, 23).
  EXPECT_FALSE(dark(16 + 8 * 5 + 4, 16 + 8 * 22 + 8));

  settings.visualEffect = true;
  ClearFrame();
  DrawBlockShadows();
  EXPECT_EQ(FrameAt(36, 40), ShadedBackground());
  EXPECT_EQ(FrameAt(35, 40), kBackground);

  settings.shadow = false;
  for (const bool visual : {true, false}) {
    settings.visualEffect = visual;
    ClearFrame();
    DrawBlockShadows();
    DrawBallAndPaddleShadows();
    EXPECT_EQ(ChangedPixels(), 0) << visual;
  }
}

TEST_F(EffectsTest, PaddleShadowFollowsTheDrawnWidth) {
  settings.visualEffect = false;
  game.balls[0] = {-10000, -10000, 0, 0};  // its shadow out of the frame
  game.paddleX = 11000;
  game.paddleY = 22000;
  game.paddleHalf = 6;
  struct Case {
    std::int32_t wideTimer, d;
  };
  const Case cases[] = {{0, 48}, {100, 48}, {59, 48}, {57, 16}, {56, 16}, {55, 48}, {1, 16}};
  for (const Case& c : cases) {
    game.itemTimer[itemWidePaddle] = c.wideTimer;
    ClearFrame();
    DrawBallAndPaddleShadows();
    EXPECT_TRUE(SameRect(ChangedBox(), Rect{110 - c.d + 4, 224, 110 + c.d + 12, 228}))
        << c.wideTimer;
  }
}

TEST_F(EffectsTest, HitCounterDigitsScaleAndFade) {
  game.hitChain = 123;
  game.hitChainTimer = 20;
  game.lastBrokenType = 7;  // no gauge under the counter
  DrawHitCounter();
  EXPECT_TRUE(Shows(hfontSheet, LargeDigitRect(3, 0), 64, 48));
  EXPECT_TRUE(Shows(hfontSheet, LargeDigitRect(2, 0), 48, 48));
  EXPECT_TRUE(Shows(hfontSheet, LargeDigitRect(1, 0), 32, 48));
  EXPECT_TRUE(SameRect(ChangedBox(), Rect{32, 48, 80, 64}));

  // Growing in: t = 3 gives 1.7, so 8 (1.7 - 1) = 5.6 rounds to 6 on each side; chain 15 flashes
  // row ((3 - 1) mod 6) div 2 = 1.
  ClearFrame();
  game.hitChain = 15;
  game.hitChainTimer = 3;
  DrawHitCounter();
  EXPECT_TRUE(SameRect(ChangedBox(), Rect{48 - 6, 42, 80 + 6, 70}));
  // Right of the tens digit only the ones digit shows: surface column 160 of the 56 pixels
  // from 116 samples source column 44 x 32 / 56 = 25.
  const Rect five = LargeDigitRect(5, 1);
  EXPECT_EQ(FrameAt(80, 42), hfontSheet.PixelAt(2 * five.left + 25, 2 * five.top));

  // From 55 on an additive copy lands on the scale-1 digit, with VisualEffect off too.
  settings.visualEffect = false;
  game.hitChain = 7;
  for (const std::int32_t t : {54, 55}) {
    ClearFrame();
    game.hitChainTimer = t;
    DrawHitCounter();
    EXPECT_EQ(static_cast<bool>(Shows(hfontSheet, LargeDigitRect(7, 0), 64, 48)), t == 54) << t;
  }
}

TEST_F(EffectsTest, ChainCaptionsBannerIconAndMarker) {
  settings.visualEffect = false;
  game.hitChain = 4;
  game.hitChainTimer = 20;
  game.lastBrokenType = 2;
  game.itemGauge[2] = 17;
  app.sceneTimer = 3;
  game.gaugeBonusTimer = 5;
  game.gaugeBonusKind = 4;
  game.itemSelectTimer = 10;
  game.selectedItem = 5;
  game.itemStock[5] = 1;
  game.paddleX = 10000;
  game.paddleHalf = 3;
  game.itemTimer[itemWidePaddle] = 57;  // flicker frame: the icon keeps the full half width
  game.itemGetTimer = 40;               // banner only
  game.itemGetKind = 1;
  DrawEffects();
  // The caption's left part (the digit 4 covers x 64..80).
  EXPECT_TRUE(Shows(hfontSheet, Rect{0, 118, 36, 128}, 28, 59));
  EXPECT_TRUE(Shows(fontSheet, kChainCounterCaptionRect, 82, 51));
  EXPECT_TRUE(Shows(fontSheet, TinyDigitRect(7), 108, 61));
  EXPECT_TRUE(Shows(fontSheet, TinyDigitRect(1), 104, 61));
  EXPECT_TRUE(Shows(gaugeSheet, SmallChargeBarRect(2, 17), 83, 62));
  EXPECT_TRUE(Shows(fontSheet, GaugeBonusMarkerRect(1), 264, 120 + 16 * 4));
  EXPECT_TRUE(Shows(gaugeSheet, ItemIconRect(5), 100 + 24 + 12, 220));
  EXPECT_TRUE(Shows(hfontSheet, kItemStockBannerRect, ItemBannerX(40), 114 + 16));

  // An empty stock hides the icon; below 30 the banner's icon shrinks onto the panel slot.
  ClearFrame();
  game.hitChainTimer = 0;
  game.gaugeBonusTimer = 0;
  game.itemStock[5] = 0;
  game.itemGetTimer = 25;  // k = 4: (220, 124) .. (244, 148)
  DrawEffects();
  const Rect icon = ItemIconRect(1);
  EXPECT_EQ(FrameAt(220, 124), gaugeSheet.PixelAt(2 * icon.left, 2 * icon.top));
  EXPECT_EQ(FrameAt(219, 124), kBackground);
  EXPECT_EQ(FrameAt(220, 123), kBackground);
  EXPECT_NE(FrameAt(243, 147), kBackground);
  EXPECT_TRUE(Shows(hfontSheet, kItemStockBannerRect, ItemBannerX(25), 114 + 16));
  EXPECT_EQ(FrameAt(136 + 12, 220), kBackground);
}

}  // namespace
