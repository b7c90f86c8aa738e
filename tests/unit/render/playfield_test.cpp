/*
 * Draws the play screen layer by layer into frameSurface and checks where each sprite cell lands,
 * then compares whole frames with stored bitmaps. The layer tests set the global settings, game
 * and app state, clear the frame, call one drawing function and look for exact copies of sheet
 * cells, with the changed box or pixel count ruling out strays. Positions are logical units of 2 x
 * 2 surface pixels, hence the factor 4 in the counts, while balls and paddle are placed in
 * hundredths of a unit. State carries over between the cases of a loop, so each pass clears the
 * frame before it draws.
 */
#include "render/playfield.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "playfield_fixture.h"
#include "render/bitmap_file.h"
#include "render/effects.h"
#include "render/screenshot_file.h"
#include "render/sprite_tables.h"
#include "render/text.h"
#include "unit/golden_frame.h"

namespace {

using playfield_test::kBackground;
using playfield_test::PlayfieldTest;
using playfield_test::SameRect;

using PlayfieldDrawTest = PlayfieldTest;

// Covers both settings together: types 0 and 1 fill only the field, 192 x 224 units inside the
// walls, while 2 and 3 fill the whole 320 x 240 frame. Either backWall 0 or type 4 leaves the
// frame untouched.
TEST_F(PlayfieldDrawTest, WallpaperAreaBySetting) {
  struct Case {
    std::int32_t backWall, wallpaperType;
    Rect box;  // changed area, empty when nothing is drawn
  };
  const Case cases[] = {
      {2, 0, {16, 16, 208, 240}}, {1, 1, {16, 16, 208, 240}}, {2, 2, {0, 0, 320, 240}},
      {2, 3, {0, 0, 320, 240}},   {0, 0, {0, 0, 0, 0}},       {2, 4, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    settings.backWall = c.backWall;
    settings.wallpaperType = c.wallpaperType;
    // The surfaces are created for the wallpaper type of the case, so the pattern has to be
    // written into wallSurface again afterwards and the frame cleared last.
    CreateSurfaces(c.wallpaperType);
    playfield_test::FillPattern(wallSurface, 6);
    ClearFrame();
    DrawWallpaperArea();
    EXPECT_TRUE(SameRect(ChangedBox(), c.box)) << c.backWall << " " << c.wallpaperType;
    if (c.box.right > 0) {
      // The picture is read from its own origin even when it is drawn at (16, 16), so the field
      // shows its top left part, not the part that lies under the field.
      EXPECT_TRUE(Shows(wallSurface, Rect{0, 0, c.box.right - c.box.left, c.box.bottom - c.box.top},
                        c.box.left, c.box.top));
    }
  }
}

// Shadows are off so that block images, flashes and cracks alone account for the pixel count at
// the end. Grid column 2, row 3 lands at (16 + 8 * 2, 16 + 8 * 3) = (32, 40).
TEST_F(PlayfieldDrawTest, BlocksByShapeFlashAndCrack) {
  settings.shadow = false;
  Place(2, 3, 4, 2, 5, 0);             // square
  Place(5, 3, 7, 1, 2, 1);             // vertical, upper cell
  Place(5, 4, 7, 1, 2, 2);             // its lower cell: no image
  // The two halves have different hits left, 2 and 1, which shows that the crack is chosen per
  // cell while the image comes from the left cell alone.
  Place(8, 3, 3, 2, 6, 3);             // horizontal, left cell
  Place(9, 3, 3, 1, 6, 4);             // right cell: its crack only
  Place(12, 3, 2, 1, 1, 0).flash = 1;  // flashing square
  Place(14, 3, 2, 1, 1, 3).flash = 3;  // flashing horizontal
  Place(14, 6, 0, 0, 0, 0).flash = 0;  // broken: not drawn
  DrawBlocks();
  EXPECT_TRUE(Shows(blockSheet, BlockRect(shapeSquare, 4, 5), 32, 40));
  EXPECT_TRUE(Shows(blockSheet, BlockRect(shapeVertical, 7, 2), 56, 40));
  const Rect horizontal = BlockRect(shapeHorizontal, 3, 6);
  // Only the left 8 units are compared, because the crack of the right cell covers the other half
  // at x 88. That crack lies inside the block, so it adds nothing to the pixel count.
  EXPECT_TRUE(Shows(blockSheet,
                    {horizontal.left, horizontal.top, horizontal.left + 8, horizontal.bottom}, 80,
                    40));
  EXPECT_TRUE(Shows(blockSheet, CrackRect(3, 1), 88, 40));
  EXPECT_TRUE(Shows(blockSheet, BlockFlashRect(shapeSquare), 112, 40));
  EXPECT_TRUE(Shows(blockSheet, BlockFlashRect(shapeHorizontal), 128, 40));
  // Nothing else: 4 images of 8 x 8 units' worth each side, the 16 x 8 ones twice.
  EXPECT_EQ(ChangedPixels(), (64 + 128 + 128 + 64 + 128) * 4);
}

// The drawing must use the x and y stored in the cell, not its column and row: grid cell (0, 0)
// would otherwise appear at (16, 16). An 8 unit block at x -3 leaves 5 visible columns, 0 to 4.
TEST_F(PlayfieldDrawTest, BlocksFollowTheirCellPosition) {
  settings.shadow = false;
  Cell& cell = Place(0, 0, 1, 1, 0, 0);
  cell.x = -3;  // flying in: clipped at the left edge
  cell.y = 100;
  DrawBlocks();
  EXPECT_TRUE(Shows(blockSheet, BlockRect(shapeSquare, 1, 0), -3, 100));
  EXPECT_TRUE(SameRect(ChangedBox(), Rect{0, 100, 5, 108}));
}

TEST_F(PlayfieldDrawTest, WallsAndShotsAndCoins) {
  DrawWalls();
  EXPECT_TRUE(Shows(effectSheet, kTopLeftCornerRect, 8, 8));
  EXPECT_TRUE(Shows(effectSheet, kTopWallRect, 16, 8));
  EXPECT_TRUE(Shows(effectSheet, kTopRightCornerRect, 208, 8));
  EXPECT_TRUE(Shows(effectSheet, kLeftWallRect, 8, 16));
  // The lower part of each side wall is a second piece, 96 units high, that starts at y 144 and so
  // ends exactly at the bottom of the frame, 240.
  EXPECT_TRUE(Shows(effectSheet, Rect{192, 56, 200, 152}, 8, 144));
  EXPECT_TRUE(Shows(effectSheet, Rect{200, 56, 208, 152}, 208, 144));
  EXPECT_TRUE(SameRect(ChangedBox(), Rect{8, 8, 216, 240}));

  ClearFrame();
  game.beams[3] = {50, 100};
  game.beams[4] = {60, 239};  // only y 240 means unused
  game.beamFlashTimer = 7;
  game.beamFlash = {{PixelPoint{30, 200}, PixelPoint{70, 200}}};
  game.coins[0] = {100, 120};
  game.coins[1] = {120, 240};
  app.sceneTimer = -3;  // 13 mod 16 div 4 = frame 3
  DrawShotsAndCoins();
  EXPECT_TRUE(Shows(effectSheet, kShotRect, 50, 100));
  // A shot is 2 x 8 units, and at y 239 just its first row is inside the frame. That row is the 2
  // in the pixel count below, next to 16 for the whole shot, 48 for each flash and 64 for the
  // coin.
  EXPECT_TRUE(Shows(effectSheet, Rect{40, 40, 42, 41}, 60, 239));
  EXPECT_TRUE(Shows(effectSheet, MuzzleFlashRect(3), 30, 200));
  EXPECT_TRUE(Shows(effectSheet, MuzzleFlashRect(3), 70, 200));
  EXPECT_TRUE(Shows(effectSheet, CoinRect(3), 100, 120));
  EXPECT_EQ(ChangedPixels(), (16 + 2 + 48 + 48 + 64) * 4);
}

// Checks both sides of the threshold: at 45 the plain ball is drawn alone, at 46 the powered image
// comes with three trail images. The points lie far enough apart that the 6 x 6 images never
// overlap, so the count is 1 or 4 times 36 units.
TEST_F(PlayfieldDrawTest, MainBallPoweredFromTimer46) {
  game.balls[0] = {10000, 15000, 0, 0};
  game.ballTrails[0] = {{PixelPoint{90, 160}, PixelPoint{80, 170}, PixelPoint{70, 180}}};
  game.paddleX = -10000;  // paddle out of sight
  game.paddleTrail = {{PixelPoint{-100, 0}, PixelPoint{-100, 0}, PixelPoint{-100, 0}}};
  settings.visualEffect = false;  // trails as keyed copies, easy to find
  for (const std::int32_t timer : {45, 46}) {
    game.itemTimer[itemPower] = timer;
    ClearFrame();
    DrawBallsAndPaddle();
    const bool powered = timer == 46;
    EXPECT_TRUE(Shows(effectSheet, BallRect(powered ? ballMainPowered : ballMain), 100, 150));
    EXPECT_EQ(static_cast<bool>(Shows(effectSheet, BallRect(ballMainTrail + 2), 70, 180)), powered);
    EXPECT_EQ(static_cast<bool>(Shows(effectSheet, BallRect(ballMainTrail), 90, 160)), powered);
    EXPECT_EQ(ChangedPixels(), (powered ? 4 : 1) * 36 * 4) << timer;
  }
  // Extra balls: powered image under their trail; parked ones fall outside the frame.
  game.balls[3] = {5000, 5000, 0, 0};
  // The loop leaves the power timer at 46. These trail points are only 2 units apart, so the
  // images overlap and the drawing order becomes visible: the first trail point must end up on
  // top.
  game.ballTrails[3] = {{PixelPoint{52, 52}, PixelPoint{54, 54}, PixelPoint{56, 56}}};
  ClearFrame();
  DrawBallsAndPaddle();
  EXPECT_TRUE(Shows(effectSheet, BallRect(ballExtraTrail), 52, 52));
  // The trail image at (52, 52) hides the rest of the ball at (50, 50), so only its top left 2 x 2
  // units can be compared.
  EXPECT_TRUE(Shows(
      effectSheet, Rect{48 + 6 * ballExtraPowered, 42, 48 + 6 * ballExtraPowered + 2, 44}, 50, 50));
}

// Checks the length of the line under the main ball and how many random numbers it uses up. With
// VisualEffect off the line is pure magenta, a colour the fixture keeps out of the sheets, so
// counting magenta finds the line and nothing else.
TEST_F(PlayfieldDrawTest, AimingLineRowsAndRandomDraws) {
  settings.visualEffect = false;
  game.itemTimer[itemGuide] = 46;
  game.paddleX = -10000;
  game.paddleTrail = {{PixelPoint{-100, 0}, PixelPoint{-100, 0}, PixelPoint{-100, 0}}};
  struct Case {
    std::int32_t ballY, paddleY, rows;
  };
  // n = paddleY div 100 (truncated) - (ball y + 6); n + 1 rows, none when n < 0.
  const Case cases[] = {
      {20000, 22000, 15}, {21400, 22099, 1}, {21500, 22000, 0}, {15000, 15699, 1}};
  // Traced for the first case: the ball is at 200, the line starts at 206 and the paddle is at
  // 220, so n = 14 and 15 rows appear. The second has 22099 / 100 = 220 and 214 + 6 = 220, so n =
  // 0 and one row; rounding the paddle up to 221 would give two.
  for (const Case& c : cases) {
    game.balls[0] = {10000, c.ballY, 0, 0};
    game.paddleY = c.paddleY;
    ClearFrame();
    // The same seed starts the drawing and the replay below, so the next number after each can be
    // compared.
    SeedRandom(77);
    DrawBallsAndPaddle();
    const std::int32_t y0 = RoundHu(c.ballY) + 6;
    std::int32_t rows = 0;
    for (std::int32_t y = 0; y < 240; ++y) {
      std::int32_t magenta = 0;
      for (std::int32_t x = 0; x < 320; ++x) magenta += FrameAt(x, y) == PixelFromRgb(255, 0, 255);
      if (magenta == 0) continue;
      ++rows;
      // FrameAt reads one surface pixel per logical unit, so 2 means the line is two units wide.
      EXPECT_EQ(magenta, 2) << y;
      EXPECT_GE(y, y0);
    }
    EXPECT_EQ(rows, c.rows) << c.ballY;
    // One random number per row, whatever is drawn.
    const std::int32_t next = RandomInt(1000);
    // Replays the stream without drawing: one number is thrown away per expected row, and the
    // following one must equal what came after the drawing. An additional or missing random call
    // in DrawBallsAndPaddle would shift the stream and fail here, also in the case with no rows.
    SeedRandom(77);
    for (std::int32_t k = 0; k < c.rows; ++k) RandomInt(3);
    EXPECT_EQ(RandomInt(1000), next) << c.ballY;
  }
  // With VisualEffect on the line is a half blend of magenta: no pure magenta pixel.
  settings.visualEffect = true;
  game.balls[0] = {10000, 20000, 0, 0};
  game.paddleY = 22000;
  ClearFrame();
  DrawBallsAndPaddle();
  std::int32_t changedBelowBall = 0;
  // Rows 206 to 219 are 14 of the 15 rows of the line, and x 100 to 105 is the width of the ball
  // above it. Two changed units in each row give 28.
  for (std::int32_t y = 206; y < 220; ++y) {
    for (std::int32_t x = 100; x < 106; ++x) {
      EXPECT_NE(FrameAt(x, y), PixelFromRgb(255, 0, 255));
      changedBelowBall += FrameAt(x, y) != kBackground;
    }
  }
  EXPECT_EQ(changedBelowBall, 2 * 14);
}

// The drawn half width can differ from paddleHalf while the wide paddle timer runs out, and all
// pieces must follow the drawn one.
TEST_F(PlayfieldDrawTest, PaddleWidthPiecesAndGuns) {
  game.balls[0] = {-10000, -10000, 0, 0};
  game.paddleX = 16000;
  game.paddleY = 22000;
  settings.visualEffect = false;
  struct Case {
    std::int32_t half, wideTimer, drawnHalf;
  };
  // The cases fit a blink of four frames below 60: timers 57, 56 and 1 (1, 0 and 1 mod 4) draw
  // half width 2, while 59, 58 and 55 (3, 2 and 3) keep the full one. At 0 and at 60 there is no
  // blink, although both are 0 mod 4.
  const Case cases[] = {{2, 0, 2},   {11, 0, 11},  {11, 59, 11}, {11, 58, 11}, {11, 57, 2},
                        {11, 56, 2}, {11, 55, 11}, {11, 60, 11}, {7, 1, 2}};
  for (const Case& c : cases) {
    game.paddleHalf = c.half;
    game.itemTimer[itemWidePaddle] = c.wideTimer;
    // The after-images go far outside the frame, as they would otherwise widen the changed box.
    game.paddleTrail = {{PixelPoint{-500, 0}, PixelPoint{-500, 0}, PixelPoint{-500, 0}}};
    ClearFrame();
    DrawBallsAndPaddle();
    ASSERT_EQ(DrawnPaddleHalf(), c.drawnHalf);
    const std::int32_t w = c.drawnHalf;
    // The paddle covers 2w + 1 pieces of 8 units. For w = 2 the box runs from 144 to 184, which is
    // 5 pieces.
    EXPECT_TRUE(SameRect(ChangedBox(), Rect{160 - 8 * w, 220, 160 + 8 * w + 8, 224}))
        << c.half << " " << c.wideTimer;
    EXPECT_TRUE(Shows(effectSheet, PaddlePieceRect(paddleLeftEnd, 0), 160 - 8 * w, 220));
    EXPECT_TRUE(Shows(effectSheet, PaddlePieceRect(paddleMiddle, 0), 160 - 8 * w + 8, 220));
    EXPECT_TRUE(Shows(effectSheet, PaddlePieceRect(paddleRightEnd, 0), 160 + 8 * w, 220));
  }
  // After-images at the trail points, oldest first, then the guns over the paddle ends.
  game.paddleHalf = 3;
  game.itemTimer[itemWidePaddle] = 0;
  game.itemTimer[itemBeam] = 61;
  game.paddleTrail = {{PixelPoint{100, 150}, PixelPoint{100, 160}, PixelPoint{100, 170}}};
  app.sceneTimer = 5;
  ClearFrame();
  DrawBallsAndPaddle();
  for (std::int32_t j = 0; j < 3; ++j) {
    // With half width 3 the ends lie 24 units to either side of the trail point at x 100, at 76
    // and 124. Trail point j uses piece row 1 + j, as row 0 is the paddle itself.
    EXPECT_TRUE(Shows(effectSheet, PaddlePieceRect(paddleLeftEnd, 1 + j), 76, 150 + 10 * j));
    EXPECT_TRUE(Shows(effectSheet, PaddlePieceRect(paddleMiddle, 1 + j), 100, 150 + 10 * j));
    EXPECT_TRUE(Shows(effectSheet, PaddlePieceRect(paddleRightEnd, 1 + j), 124, 150 + 10 * j));
  }
  EXPECT_TRUE(Shows(effectSheet, PaddleGunRect(1), 136, 220));
  // The right gun is shifted 4 units into the right end piece, while the left gun starts at the
  // left edge of its piece, 160 - 24 = 136.
  EXPECT_TRUE(Shows(effectSheet, PaddleGunRect(2), 160 + 24 + 4, 220));
  // One tick less, with the same sceneTimer, and the left end piece shows uncovered again.
  game.itemTimer[itemBeam] = 60;
  ClearFrame();
  DrawBallsAndPaddle();
  EXPECT_TRUE(Shows(effectSheet, PaddlePieceRect(paddleLeftEnd, 0), 136, 220));
}

// Below 10 the bar is steady at timer 0. At 10 it shows at timers 4 and 7 and is gone at 0 and 3;
// in the gap the caption appears with 4 lives but not with 5.
TEST_F(PlayfieldDrawTest, PanelTenStepBarBlinks) {
  struct Case {
    std::int32_t multiplier, lives, timer;
    bool bar, caption;
  };
  const Case cases[] = {
      {6, 3, 0, true, false},  {10, 5, 4, true, false}, {10, 5, 3, false, false},
      {10, 4, 0, false, true}, {10, 4, 7, true, false}, {0, 2, 0, false, false},
  };
  for (const Case& c : cases) {
    game.catchMultiplier = c.multiplier;
    game.lives = c.lives;
    app.sceneTimer = c.timer;
    ClearFrame();
    DrawPanel();
    // Shows succeeds on an empty rectangle, so a multiplier of 0 is settled before any bar
    // rectangle is asked for.
    const bool bar = c.multiplier > 0 && Shows(gaugeSheet, TenStepBarRect(c.multiplier), 252, 80);
    EXPECT_EQ(bar, c.bar) << c.multiplier << " " << c.lives << " " << c.timer;
    EXPECT_EQ(static_cast<bool>(Shows(fontSheet, kFewLivesCaptionRect, 264, 72)), c.caption)
        << c.multiplier << " " << c.lives << " " << c.timer;
  }
}

// Items are stacked 16 units apart, with the icon at y 112 + 16 i and the charge bar 8 units
// lower. Item 0 has no stock and its icon is still expected.
TEST_F(PlayfieldDrawTest, PanelItemsAndSelection) {
  game.itemStock = {0, 1, 2, 3, 4, 5, 12};
  game.itemGauge = {0, 3, 20, 7, 1, 9, 14};
  game.itemTimer = {0, 0, 350, 0, 0, 0, 0};
  game.selectedItem = 4;
  app.sceneTimer = 13;  // arrow frame 1, cursor frame 3
  DrawPanel();
  for (std::int32_t i = 0; i < kItemKinds; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (i != 4) {  // the cursor lies over the selected icon
      EXPECT_TRUE(Shows(gaugeSheet, ItemIconRect(i), 224, 112 + 16 * i)) << i;
    }
    EXPECT_TRUE(Shows(gaugeSheet, ChargeBarRect(i, game.itemGauge[at]), 264, 120 + 16 * i)) << i;
  }
  // Only item 2 has a running timer. Its duration bar shares the icon's top edge, 112 + 16 * 2 =
  // 144.
  EXPECT_TRUE(Shows(gaugeSheet, DurationBarRect(2, 350), 240, 144));
  EXPECT_TRUE(Shows(fontSheet, ItemArrowRect(1), 216, 116 + 64));
  EXPECT_TRUE(Shows(fontSheet, ItemCursorRect(3), 224, 112 + 64));
  // Stock 12 of the last item ends at column 32, row 27.
  EXPECT_TRUE(Shows(fontSheet, FontCharRect('2'), 8 * 31, 8 * 27));
  // Numbers are right aligned: the 2 fills column 31, which ends at 32, and the 1 sits before it.
  EXPECT_TRUE(Shows(fontSheet, FontCharRect('1'), 8 * 30, 8 * 27));
  // No power item: no "x" power text.
  EXPECT_FALSE(Shows(fontSheet, FontCharRect('x'), 8 * 36, 8 * 14));
  game.itemTimer[itemPower] = 1;
  game.ballPower = 6;
  ClearFrame();
  DrawPanel();
  EXPECT_TRUE(Shows(fontSheet, FontCharRect('x'), 8 * 36, 8 * 14));
  EXPECT_TRUE(Shows(fontSheet, FontCharRect('6'), 8 * 37, 8 * 14));
}

// The two scores differ in length and digits so that one character tells them apart. Both end at
// column 38: 12345 has its 1 in column 33, and 777 has its first 7 in column 35, where the other
// score has a 3. Stage index 2 is shown as stage 3.
TEST_F(PlayfieldDrawTest, PanelGameModeBlocks) {
  game.stageIndex = 2;
  game.timeBonus = 4500;
  records.ssScoreTable[2].score = 777;
  records.ngScoreTable[0].score = 12345;
  struct Case {
    std::uint8_t mode;
    bool slash, bestScore, stageBest;
  };
  const Case cases[] = {{modeNormalGame, true, true, false},
                        {modeStageSelect, false, false, true},
                        {modeNone, false, false, false},
                        {modeRecords, false, false, false}};
  for (const Case& c : cases) {
    gameMode = c.mode;
    ClearFrame();
    DrawPanel();
    EXPECT_EQ(static_cast<bool>(Shows(fontSheet, FontCharRect('/'), 8 * 35, 8 * 13)), c.slash);
    EXPECT_EQ(static_cast<bool>(Shows(fontSheet, FontCharRect('1'), 8 * 33, 8 * 4)), c.bestScore);
    EXPECT_EQ(static_cast<bool>(Shows(fontSheet, FontCharRect('7'), 8 * 35, 8 * 4)), c.stageBest);
    // The stage number: tall digits ending at column 35 (normal game) or 38 (stage select).
    EXPECT_EQ(static_cast<bool>(Shows(fontSheet, TallDigitRect(3), 8 * 34, 8 * 12)), c.slash);
    EXPECT_EQ(static_cast<bool>(Shows(fontSheet, TallDigitRect(3), 8 * 37, 8 * 12)), c.stageBest);
  }
}

// ---- golden frames with the real sprite sheets ----

const std::string kGameData = std::string(PELMARIX_GAME_DIR) + "/data/";

// One combination of quality settings. The name is used for both the test name and the bitmap
// name, so changing it also changes which stored frame is compared.
struct QualityMix {
  const char* name;
  bool visualEffect, shadow;
  std::int32_t afterBroken, drawNum;
};
// GoogleTest finds this by argument lookup, so it has to stay in the namespace of QualityMix;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const QualityMix& q, std::ostream* os) { *os << q.name; }

class PlayfieldGoldenTest : public PlayfieldTest, public ::testing::WithParamInterface<QualityMix> {
 protected:
  // The base set-up must run first because it resets all state and fills the sheets with patterns,
  // which the loaded images then replace. When loading fails, the skip keeps the test body from
  // running, while TearDown still destroys the surfaces.
  void SetUp() override {
    PlayfieldTest::SetUp();
    CreateSurfaces(0);
    if (!LoadFontSheet(kGameData + "150font.bmp") || !LoadOtherSheets(kGameData)) {
      GTEST_SKIP() << "no generated sprite sheets in " << kGameData;
    }
    PrepareWallpaperSurface();
    // Golden frames start from black, not from the marker background that the pattern tests count
    // against.
    FillRectWrapper(frameSurface, {0, 0, 320, 240}, 0);
  }

  // A busy moment of play: every kind of block, breaks in progress, items running, effects live.
  static void SetUpScene() {
    // Ten block types side by side: two rows of squares with shifted variants, then vertical pairs
    // with links 1 and 2 for the upper and lower cell.
    for (std::int32_t k = 0; k < 10; ++k) {
      Place(2 + 2 * k, 1, k, 1, k % 10, 0);
      Place(2 + 2 * k, 2, k, 1, (k + 3) % 10, 0);
      Place(1 + 2 * k, 4, k, 2, (k + 5) % 10, 1);
      Place(1 + 2 * k, 5, k, 2, (k + 5) % 10, 2);
    }
    for (std::int32_t k = 0; k < 5; ++k) {
      Place(1 + 4 * k, 8, 2 * k, 1, k, 3);
      Place(2 + 4 * k, 8, 2 * k, 1, k, 4);
    }
    // A solid cluster of 6 x 3 cells, so that shadows meet surrounded blocks, which cast none, as
    // well as blocks on the right and bottom edges.
    for (std::int32_t c = 8; c < 14; ++c) {
      for (std::int32_t r = 10; r < 13; ++r) Place(c, r, 1, 1, 2, 0);
    }
    Place(3, 11, 5, 2, 0, 0);   // cracked
    Place(5, 11, 6, 1, 1, 0);   // cracked
    Place(16, 11, 9, 2, 7, 0);  // cracked, counted hard block
    Place(18, 11, 3, 1, 4, 0);  // cracked
    Place(20, 11, 4, 2, 4, 0).flash = 2;
    Place(22, 23, 0, 1, 0, 0);
    // Hits left of 0 or below mean broken, so these cells appear only as a break zoom. Both cells
    // of a pair carry the same flash, but the zoom is drawn from link 1 or 3 alone.
    Place(4, 14, 2, 0, 3, 0).flash = 2;   // breaking square
    Place(7, 14, 4, -1, 1, 1).flash = 3;  // breaking vertical
    Place(7, 15, 4, -1, 1, 2).flash = 3;
    Place(12, 14, 7, 0, 6, 3).flash = 5;  // breaking horizontal
    Place(13, 14, 7, 0, 6, 4).flash = 5;

    game.balls[0] = {12345, 15050, 120, -300};
    game.ballTrails[0] = {{PixelPoint{122, 153}, PixelPoint{121, 156}, PixelPoint{120, 159}}};
    // Four extra balls climb to the right, from (65, 175) to (170, 130), each with a trail down to
    // its left. Trail points are whole units, so the ball position is rounded before the offsets
    // are applied.
    for (std::int32_t b = 1; b <= 4; ++b) {
      const auto at = static_cast<std::size_t>(b);
      game.balls[at] = {3000 + 3500 * b, 19000 - 1500 * b, 0, 0};
      const std::int32_t x = RoundHu(game.balls[at].x);
      const std::int32_t y = RoundHu(game.balls[at].y);
      game.ballTrails[at] = {
          {PixelPoint{x - 2, y + 3}, PixelPoint{x - 4, y + 6}, PixelPoint{x - 6, y + 9}}};
    }
    game.paddleX = 11250;
    game.paddleY = 22000;
    game.paddleHalf = 4;
    game.paddleTrail = {{PixelPoint{115, 220}, PixelPoint{119, 220}, PixelPoint{124, 220}}};
    game.itemTimer = {300, 0, 140, 120, 0, 200, 0};
    game.itemStock = {1, 0, 2, 0, 3, 1, 0};
    game.itemGauge = {5, 12, 20, 0, 7, 19, 3};
    game.selectedItem = 2;
    game.ballPower = 3;
    game.beams[0] = {80, 120};
    game.beams[1] = {144, 96};
    game.beams[2] = {144, 60};
    game.beamFlashTimer = 5;
    game.beamFlash = {{PixelPoint{80, 216}, PixelPoint{148, 216}}};
    game.coins[0] = {40, 180};
    game.coins[1] = {170, 130};
    game.coins[2] = {60, 200};
    game.catchStreak = 7;
    game.catchMultiplier = 6;
    game.score = 123450;
    game.lives = 3;
    game.playTimeMs = 83456;
    game.timeBonus = 4500;
    game.stageIndex = 2;
    gameMode = modeNormalGame;

    game.sparks[0] = {40, 100, {300, -250, 120, -400}, {-200, 350, 500, -100}, 3, 1};
    game.sparks[1] = {100, 96, {-600, 400, 0, 250}, {100, -300, 600, 450}, 8, 2};
    game.sparks[2] = {150, 40, {200, -700, 350, -50}, {-450, 0, 300, 650}, 12, 0};
    // Slot 9 lies beyond the four slots of the custom mix (drawNum 3) but inside the 16 that
    // drawNum 15 allows, so the frames show whether the limit is kept.
    game.sparks[9] = {20, 150, {100, 100, -100, -100}, {100, -100, 100, -100}, 5, 1};
    // The ages pick different phases of a popup: 6 is still rising, 33 is back at rest and 55 is
    // being cut off from the bottom.
    app.scorePopups[0] = {150, 4, 14, 6};
    app.scorePopups[1] = {1100, 12, 14, 33};
    app.scorePopups[2] = {50, 18, 6, 55};
    app.scorePopups[10] = {300, 2, 20, 12};
    game.hitChain = 23;
    // Tick 50 falls where the counter is stretched wide and flat, and itemGetTimer 22 is below 30,
    // where the banner's icon is shrinking, so both scaled drawings are in the frame.
    game.hitChainTimer = 50;
    game.lastBrokenType = 4;
    game.itemGetTimer = 22;
    game.itemGetKind = 4;
    game.itemSelectTimer = 40;
    game.gaugeBonusTimer = 9;
    game.gaugeBonusKind = 5;
    app.sceneTimer = 37;
  }

  // One frame of the play scene's drawing, in its order.
  static void DrawPlayFrame() { DrawPlayScreen(); }
};

TEST_P(PlayfieldGoldenTest, PlayFrameMatchesTheFixture) {
  const QualityMix& q = GetParam();
  settings.visualEffect = q.visualEffect;
  settings.shadow = q.shadow;
  settings.afterBroken = q.afterBroken;
  settings.drawNum = q.drawNum;
  SetUpScene();
  // The aiming line takes random numbers while drawing, so the seed is set right before the frame
  // to keep the picture repeatable.
  SeedRandom(2024);
  DrawPlayFrame();
  golden::ExpectFrameMatches("play_" + std::string(q.name) + ".bmp");
}

// The low mix turns off sparks and popups through afterBroken 0, middle and high draw both, and
// custom draws sparks without popups. GoogleTest accepts only letters, digits and underscores in
// the generated names.
INSTANTIATE_TEST_SUITE_P(
    Quality, PlayfieldGoldenTest,
    ::testing::Values(QualityMix{"low", false, false, 0, 0},
                      QualityMix{"middle", false, true, 3, 15},
                      QualityMix{"high", true, true, 3, 15},
                      // a custom mix: blends without shadows, sparks only, four slots
                      QualityMix{"custom", true, false, 2, 3}),
    [](const ::testing::TestParamInfo<QualityMix>& info) { return std::string(info.param.name); });

}  // namespace
