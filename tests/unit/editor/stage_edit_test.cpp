#include "editor/stage_edit.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Cells = std::vector<std::array<std::int32_t, 2>>;

struct CellValue {
  std::int8_t type;
  std::int8_t variant;
  std::int8_t link;
  bool operator==(const CellValue&) const = default;
};

CellValue At(const StageImage& image, std::int32_t c, std::int32_t r, std::int32_t stage = 0) {
  return {StageCell(image, stageLayerType, stage, c, r),
          StageCell(image, stageLayerVariant, stage, c, r),
          StageCell(image, stageLayerLink, stage, c, r)};
}

constexpr CellValue kEmpty{kCellEmpty, 0, linkSingle};

TEST(StageEdit, NewThemeIsSixteenEmptyStagesOfVersionZ) {
  const StageImage image = NewStageImage("Mine");
  const StageHeaderFields header = DecodeStageHeader(image.data());
  EXPECT_EQ(header.signature, "MGS4STG");
  EXPECT_EQ(header.version, kStageVersionZ);
  EXPECT_EQ(header.title, "Mine");
  EXPECT_EQ(header.lastStage, 15);
  for (std::int32_t s : {0, 15}) EXPECT_EQ(At(image, 23, 23, s), kEmpty);
}

// Two-cell blocks are placed and erased whole, and a block placed over part of another removes
// all of it, so no half is ever left without its partner.
TEST(StageEdit, BlocksArePlacedAndErasedWhole) {
  StageImage image = NewStageImage("t");
  ASSERT_TRUE(PlaceBlock(image, 0, 4, 5, {3, 2, placeTall}));
  EXPECT_EQ(At(image, 4, 5), (CellValue{3, 2, linkUpper}));
  EXPECT_EQ(At(image, 4, 6), (CellValue{3, 2, linkLower}));
  EXPECT_FALSE(PlaceBlock(image, 0, 4, 5, {3, 2, placeTall}));  // already there

  // A wide block over the lower half takes the whole tall block away.
  ASSERT_TRUE(PlaceBlock(image, 0, 3, 6, {1, 0, placeWide}));
  EXPECT_EQ(At(image, 4, 5), kEmpty);
  EXPECT_EQ(At(image, 3, 6), (CellValue{1, 0, linkLeft}));
  EXPECT_EQ(At(image, 4, 6), (CellValue{1, 0, linkRight}));

  // Erasing either half erases both.
  EXPECT_TRUE(EraseBlock(image, 0, 4, 6));
  EXPECT_EQ(At(image, 3, 6), kEmpty);
  EXPECT_FALSE(EraseBlock(image, 0, 4, 6));

  // A two-cell block that would stand past the field is not placed.
  EXPECT_FALSE(PlaceBlock(image, 0, 23, 0, {0, 0, placeWide}));
  EXPECT_FALSE(PlaceBlock(image, 0, 0, 23, {0, 0, placeTall}));
  EXPECT_EQ(At(image, 23, 0), kEmpty);
}

TEST(StageEdit, MirrorKeepsWideBlocksWholeAndTheirLook) {
  StageImage image = NewStageImage("t");
  PlaceBlock(image, 2, 0, 1, {5, 1, placeWide});
  PlaceBlock(image, 2, 5, 3, {2, 4, placeTall});
  // Halves of different look: the drawn (left) half keeps its picture after the mirror.
  SetStageCell(image, stageLayerVariant, 2, 1, 1, 7);
  MirrorStage(image, 2);
  EXPECT_EQ(At(image, 22, 1, 2), (CellValue{5, 1, linkLeft}));
  EXPECT_EQ(At(image, 23, 1, 2), (CellValue{5, 7, linkRight}));
  EXPECT_EQ(At(image, 18, 3, 2), (CellValue{2, 4, linkUpper}));
  EXPECT_EQ(At(image, 18, 4, 2), (CellValue{2, 4, linkLower}));
  EXPECT_EQ(At(image, 0, 1, 2), kEmpty);
  MirrorStage(image, 2);
  EXPECT_EQ(At(image, 0, 1, 2), (CellValue{5, 1, linkLeft}));
  EXPECT_EQ(At(image, 1, 1, 2), (CellValue{5, 7, linkRight}));
}

TEST(StageEdit, CopyAndClearTouchOnlyTheirStage) {
  StageImage image = NewStageImage("t");
  PlaceBlock(image, 0, 2, 2, {6, 0, placeSingle});
  CopyStage(image, 0, 9);
  EXPECT_EQ(At(image, 2, 2, 9), (CellValue{6, 0, linkSingle}));
  ClearStage(image, 0);
  EXPECT_EQ(At(image, 2, 2, 0), kEmpty);
  EXPECT_EQ(At(image, 2, 2, 9), (CellValue{6, 0, linkSingle}));
}

TEST(StageEdit, LinesCoverEveryCellBetweenTheEnds) {
  struct Case {
    std::int32_t c0, r0, c1, r1;
    Cells cells;
  };
  const Case cases[] = {
      {3, 3, 3, 3, {{3, 3}}},
      {0, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {2, 5, 2, 3, {{2, 5}, {2, 4}, {2, 3}}},
      {0, 0, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},
      {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CellsOnLine(c.c0, c.r0, c.c1, c.r1), c.cells) << c.c0 << "," << c.r0;
  }
}

// A drag over ten cells, fed frame by frame as the pointer moves (each piece starts where the
// last ended), lays whole blocks along the line whatever the brush.
TEST(StageEdit, DragsLayWholeBlocksAlongTheLine) {
  struct Case {
    PlacedShape shape;
    bool down;  // the drag runs down a column, not along a row
    std::int32_t blocks;
  };
  const Case cases[] = {{placeSingle, false, 10},
                        {placeWide, false, 5},
                        {placeTall, true, 5},
                        {placeTall, false, 10},
                        {placeWide, true, 10}};
  for (const Case& k : cases) {
    StageImage image = NewStageImage("t");
    DragCells taken{};
    const BlockChoice choice{2, 1, k.shape};
    const auto at = [&](std::int32_t i) {
      return std::array<std::int32_t, 2>{k.down ? 5 : 5 + i, k.down ? 5 + i : 5};
    };
    std::array<std::int32_t, 2> last = at(0);
    for (const std::int32_t end : {0, 0, 1, 4, 4, 9}) {
      PaintAlong(image, 0, CellsOnLine(last[0], last[1], at(end)[0], at(end)[1]), choice, taken);
      last = at(end);
    }
    std::int32_t blocks = 0;
    std::int32_t cells = 0;
    for (std::int32_t c = 0; c < kStageSide; ++c) {
      for (std::int32_t r = 0; r < kStageSide; ++r) {
        const CellValue v = At(image, c, r);
        if (v.type != 2) continue;
        ++cells;
        if (v.link != linkLower && v.link != linkRight) ++blocks;
      }
    }
    EXPECT_EQ(blocks, k.blocks) << "shape " << k.shape << (k.down ? " down" : " across");
    // Every block whole: no half left without its partner.
    EXPECT_EQ(cells, k.shape == placeSingle ? blocks : 2 * blocks);
  }
}

// Stages drawn as text, row 0 first: '#' hard block, 'o' soft block, 'T' the upper half of a
// tall soft block (its lower half below it), '.' empty.
StageImage Draw(const std::vector<std::string>& rows) {
  StageImage image = NewStageImage("t");
  for (std::int32_t r = 0; r < static_cast<std::int32_t>(rows.size()); ++r) {
    for (std::int32_t c = 0; c < static_cast<std::int32_t>(rows[r].size()); ++c) {
      const char ch = rows[r][c];
      if (ch == '#') PlaceBlock(image, 0, c, r, {9, 0, placeSingle});
      if (ch == 'o') PlaceBlock(image, 0, c, r, {0, 0, placeSingle});
      if (ch == 'T') PlaceBlock(image, 0, c, r, {0, 0, placeTall});
    }
  }
  return image;
}

TEST(StageEdit, BlocksBehindHardWallsAreUnreachable) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    Cells unreachable;
  };
  const std::string full(24, '#');
  const Case cases[] = {
      {"open field", {"o.......................", "....o..................."}, {}},
      {"sealed under a full row of hard blocks", {"o..o", full}, {{0, 0}, {3, 0}}},
      {"a one-cell gap lets the ball through", {"o", "#######.################"}, {}},
      // Two hard blocks meeting at a corner leave no gap a ball fits through.
      {"a diagonal gap is closed",
       {"o" + std::string(23, '#'), "#" + std::string(23, '.')},
       {{0, 0}}},
      {"soft blocks are broken on the way", {"o", std::string(24, 'o')}, {}},
      // Only the lower half of the tall block touches open space; the block counts once.
      {"a two-cell block is reached through either half",
       {"T" + std::string(23, '#'), "........................"},
       {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnreachableBlocks(Draw(c.rows), 0), c.unreachable) << c.what;
  }
}

TEST(StageEdit, UndoAndRedoRestoreTheGridExactly) {
  StageImage image = NewStageImage("t");
  EditHistory history;
  std::vector<StageCells> states{TakeStageCells(image, 3)};
  for (std::int32_t k = 0; k < 5; ++k) {
    const StageCells before = TakeStageCells(image, 3);
    PlaceBlock(image, 3, k, k, {static_cast<std::int8_t>(k), 1, placeWide});
    history.Record(3, before, image);
    states.push_back(TakeStageCells(image, 3));
  }
  // An edit that changes nothing is not a step.
  history.Record(3, TakeStageCells(image, 3), image);
  for (std::int32_t k = 4; k >= 0; --k) {
    EXPECT_EQ(history.Undo(image), 3);
    EXPECT_EQ(TakeStageCells(image, 3), states[static_cast<std::size_t>(k)]) << k;
  }
  EXPECT_EQ(history.Undo(image), -1);
  for (std::int32_t k = 1; k <= 5; ++k) {
    EXPECT_EQ(history.Redo(image), 3);
    EXPECT_EQ(TakeStageCells(image, 3), states[static_cast<std::size_t>(k)]) << k;
  }
  EXPECT_EQ(history.Redo(image), -1);

  // A new edit after an undo drops the steps that were undone; the depth is kept.
  history.Undo(image);
  const StageCells before = TakeStageCells(image, 3);
  EraseBlock(image, 3, 0, 0);
  history.Record(3, before, image);
  EXPECT_FALSE(history.CanRedo());
  for (std::size_t k = 0; k < EditHistory::kDepth + 10; ++k) {
    const StageCells b = TakeStageCells(image, 0);
    PlaceBlock(image, 0, static_cast<std::int32_t>(k % 24), static_cast<std::int32_t>(k / 24),
               {0, 0, placeSingle});
    history.Record(0, b, image);
  }
  std::size_t undone = 0;
  while (history.Undo(image) >= 0) ++undone;
  EXPECT_EQ(undone, EditHistory::kDepth);
}

}  // namespace
