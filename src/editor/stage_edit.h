// The editing operations of the stage editor, on a theme's stage member: placing and erasing
// whole blocks, mirroring, clearing and copying stages, and the undo history.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/stage_data.h"
#include "data/stage_reach.h"

// How a placed block stands: one cell, two cells one above the other, or two side by side.
enum PlacedShape : std::int32_t { placeSingle = 0, placeTall = 1, placeWide = 2 };

struct BlockChoice {
  std::int8_t type = 0;     // 0..9
  std::int8_t variant = 0;  // 0..9
  PlacedShape shape = placeSingle;
};

// A new theme's stage member: signature, version z, the title, sixteen empty stages.
StageImage NewStageImage(const std::string& titleShiftJis);

// Places a whole block with its top-left cell at (column, row), first erasing whole every block it
// covers. False (nothing changed) when the block would stand outside the field or is already
// there exactly.
bool PlaceBlock(StageImage& image, std::int32_t stage, std::int32_t column, std::int32_t row,
                const BlockChoice& choice);
// Erases the block covering (column, row), both halves of a two-cell block. False when the cell is
// already empty.
bool EraseBlock(StageImage& image, std::int32_t stage, std::int32_t column, std::int32_t row);
// Left to right; two-cell blocks stay whole (a wide block's halves trade their links).
void MirrorStage(StageImage& image, std::int32_t stage);
void ClearStage(StageImage& image, std::int32_t stage);
void CopyStage(StageImage& image, std::int32_t from, std::int32_t to);
// The cells of one stage in the three layers, for the undo history and comparisons.
using StageCells = std::array<std::int8_t, kStageCells * 3>;
StageCells TakeStageCells(const StageImage& image, std::int32_t stage);
void PutStageCells(StageImage& image, std::int32_t stage, const StageCells& cells);

// The cells of a line from (c0, r0) to (c1, r1), both ends included, in drawing order: a drag
// paints every cell the pointer passed over even when it moved several cells in one frame.
std::vector<std::array<std::int32_t, 2>> CellsOnLine(std::int32_t c0, std::int32_t r0,
                                                     std::int32_t c1, std::int32_t r1);

// The cells the blocks of one drag took.
using DragCells = std::array<bool, kStageCells>;
// Lays the chosen block at each cell of a drag's line that no block of the same drag took yet,
// so a two-cell brush lays whole blocks side by side instead of each one replacing the last.
void PaintAlong(StageImage& image, std::int32_t stage,
                const std::vector<std::array<std::int32_t, 2>>& cells, const BlockChoice& choice,
                DragCells& taken);

// One step of the undo history: which stage, and its cells before and after the edit.
struct EditStep {
  std::int32_t stage = 0;
  StageCells before{};
  StageCells after{};
};

class EditHistory {
 public:
  static constexpr std::size_t kDepth = 200;
  // Records an edit of stage (cells before, and as they are now in image).
  void Record(std::int32_t stage, const StageCells& before, const StageImage& image);
  // Put the stage of the step back; the stage it touched, or -1 when there is nothing to do.
  std::int32_t Undo(StageImage& image);
  std::int32_t Redo(StageImage& image);
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  void Clear();

 private:
  std::vector<EditStep> undo_;
  std::vector<EditStep> redo_;
};
