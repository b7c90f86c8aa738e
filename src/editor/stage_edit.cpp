/*
 * Changes stages directly inside the byte image of a theme, where a cell is spread over three
 * layers: type, variant and link. Placing and erasing go through the link so that no half of a
 * two-cell block is left behind, and a drag is a line of cells fed to the same placing code. Undo
 * works on snapshots of a whole stage: the caller takes the cells before an edit, changes the
 * image, then records, and undoing or redoing copies a snapshot back over the stage.
 */
#include "editor/stage_edit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>

#include "base/byte_io.h"

namespace {

constexpr std::int32_t kSide = kStageSide;
constexpr auto InField = InStageField;
constexpr auto Type = StageCellType;
constexpr auto Variant = StageCellVariant;
constexpr auto Link = StageCellLink;

void SetCell(StageImage& image, std::int32_t stage, std::int32_t c, std::int32_t r,
             std::int8_t type, std::int8_t variant, std::int8_t link) {
  SetStageCell(image, stageLayerType, stage, c, r, type);
  SetStageCell(image, stageLayerVariant, stage, c, r, variant);
  SetStageCell(image, stageLayerLink, stage, c, r, link);
}

// Variant and link are reset along with the type, so emptied cells compare equal in the snapshots
// whatever stood there before.
void EmptyCell(StageImage& image, std::int32_t stage, std::int32_t c, std::int32_t r) {
  SetCell(image, stage, c, r, kCellEmpty, 0, linkSingle);
}

}  // namespace

StageImage NewStageImage(const std::string& titleShiftJis) {
  StageImage image{};
  for (std::int32_t layer = 0; layer < 3; ++layer) {
    // Filled with 0xFF, a type cell reads as -1 in its signed byte; variant and link start at 0.
    std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(kStageLayerOffset[layer]),
                kStageLayerSize, layer == stageLayerType ? 0xFF : 0x00);
  }
  constexpr char kSignature[] = "MGS4STG";
  std::memcpy(image.data() + kStageSignatureOffset, kSignature, sizeof kSignature - 1);
  const std::span<std::uint8_t> bytes(image);
  WriteI32(bytes, kStageVersionOffset, kStageVersionZ);
  // At most kStageTextSize - 1 bytes are copied, so the last byte of the field stays 0 from the
  // initialisation and ends the text.
  std::memcpy(image.data() + kStageTitleOffset, titleShiftJis.data(),
              std::min(titleShiftJis.size(), kStageTextSize - 1));
  WriteI32(bytes, kStageLastStageOffset, kStageCount - 1);
  return image;
}

bool PlaceBlock(StageImage& image, std::int32_t stage, std::int32_t column, std::int32_t row,
                const BlockChoice& choice) {
  std::int32_t c2 = column;
  std::int32_t r2 = row;
  std::int8_t firstLink = linkSingle;
  std::int8_t secondLink = linkSingle;
  if (choice.shape == placeTall) {
    r2 = row + 1;
    firstLink = linkUpper;
    secondLink = linkLower;
  } else if (choice.shape == placeWide) {
    c2 = column + 1;
    firstLink = linkLeft;
    secondLink = linkRight;
  }
  if (!InField(column, row) || !InField(c2, r2)) return false;
  const auto same = [&](std::int32_t c, std::int32_t r, std::int8_t link) {
    return Type(image, stage, c, r) == choice.type &&
           Variant(image, stage, c, r) == choice.variant && Link(image, stage, c, r) == link;
  };
  // A block already there exactly counts as no change. For a single block both tests look at the
  // same cell.
  if (same(column, row, firstLink) && same(c2, r2, secondLink)) return false;
  // Both cells are cleared before anything is written, and each erase takes the partner too, even
  // one outside the new block. A wide block laid at (4, 5) over a tall one at (5, 5) and (5, 6)
  // thus empties (5, 6) as well.
  EraseBlock(image, stage, column, row);
  EraseBlock(image, stage, c2, r2);
  SetCell(image, stage, column, row, choice.type, choice.variant, firstLink);
  if (choice.shape != placeSingle) {
    SetCell(image, stage, c2, r2, choice.type, choice.variant, secondLink);
  }
  return true;
}

// A wide brush dragged over columns 3, 4, 5, 6 lays blocks at 3-4 and 5-6 and skips 4 and 6. The
// caller must keep the same taken array through the whole drag and start the next drag with a
// cleared one.
void PaintAlong(StageImage& image, std::int32_t stage,
                const std::vector<std::array<std::int32_t, 2>>& cells, const BlockChoice& choice,
                DragCells& taken) {
  const auto index = [](std::int32_t c, std::int32_t r) {
    return static_cast<std::size_t>(r) * kSide + static_cast<std::size_t>(c);
  };
  for (const auto& [c, r] : cells) {
    if (!InField(c, r) || taken[index(c, r)]) continue;
    const std::int32_t c2 = choice.shape == placeWide ? c + 1 : c;
    const std::int32_t r2 = choice.shape == placeTall ? r + 1 : r;
    // The second cell already holds a block of this drag: laying here would cut it in half.
    if (!InField(c2, r2) || taken[index(c2, r2)]) continue;
    PlaceBlock(image, stage, c, r, choice);
    // Marked even when PlaceBlock changed nothing because the same block stood there; otherwise
    // the next cell would lay a block across it.
    taken[index(c, r)] = true;
    taken[index(c2, r2)] = true;
  }
}

bool EraseBlock(StageImage& image, std::int32_t stage, std::int32_t column, std::int32_t row) {
  if (!InField(column, row) || Type(image, stage, column, row) == kCellEmpty) return false;
  std::int32_t pc = 0;
  std::int32_t pr = 0;
  // The partner is found while this cell still has its link, which emptying resets to linkSingle.
  if (StageBlockPartner(image, stage, column, row, pc, pr)) EmptyCell(image, stage, pc, pr);
  EmptyCell(image, stage, column, row);
  return true;
}

void MirrorStage(StageImage& image, std::int32_t stage) {
  // Read from a copy, since the loop overwrites columns it still has to read.
  const StageImage source = image;
  for (std::int32_t c = 0; c < kSide; ++c) {
    for (std::int32_t r = 0; r < kSide; ++r) {
      const std::int32_t from = kSide - 1 - c;
      std::int8_t type = Type(source, stage, from, r);
      std::int8_t variant = Variant(source, stage, from, r);
      std::int8_t link = Link(source, stage, from, r);
      // A wide block's halves trade places: the new left half takes the look of the old left
      // half, which the game draws for the whole block.
      if (link == linkLeft || link == linkRight) {
        // With a wide block in columns 0 and 1, column 1 lands at kSide - 2, takes the look of
        // column 0 and becomes the left half. Upper and lower links need no change, as rows stay
        // put.
        const std::int32_t other = link == linkLeft ? from + 1 : from - 1;
        if (other >= 0 && other < kSide) {
          type = Type(source, stage, other, r);
          variant = Variant(source, stage, other, r);
        }
        link = link == linkLeft ? linkRight : linkLeft;
      }
      SetCell(image, stage, c, r, type, variant, link);
    }
  }
}

void ClearStage(StageImage& image, std::int32_t stage) {
  for (std::int32_t c = 0; c < kSide; ++c) {
    for (std::int32_t r = 0; r < kSide; ++r) EmptyCell(image, stage, c, r);
  }
}

void CopyStage(StageImage& image, std::int32_t from, std::int32_t to) {
  if (from == to) return;
  PutStageCells(image, to, TakeStageCells(image, from));
}

StageCells TakeStageCells(const StageImage& image, std::int32_t stage) {
  StageCells cells{};
  // The layer order here must match PutStageCells. Each copy takes a stage's layer as one run of
  // kStageCells bytes starting at cell (0, 0).
  for (std::int32_t layer = 0; layer < 3; ++layer) {
    std::memcpy(cells.data() + static_cast<std::size_t>(layer) * kStageCells,
                image.data() + StageCellOffset(layer, stage, 0, 0), kStageCells);
  }
  return cells;
}

void PutStageCells(StageImage& image, std::int32_t stage, const StageCells& cells) {
  for (std::int32_t layer = 0; layer < 3; ++layer) {
    std::memcpy(image.data() + StageCellOffset(layer, stage, 0, 0),
                cells.data() + static_cast<std::size_t>(layer) * kStageCells, kStageCells);
  }
}

// Bresenham's line in integers, for any direction. From (0, 0) to (3, 1) it gives (0, 0), (1, 0),
// (2, 1), (3, 1); equal ends give one cell.
std::vector<std::array<std::int32_t, 2>> CellsOnLine(std::int32_t c0, std::int32_t r0,
                                                     std::int32_t c1, std::int32_t r1) {
  std::vector<std::array<std::int32_t, 2>> cells;
  const std::int32_t dc = std::abs(c1 - c0);
  const std::int32_t dr = -std::abs(r1 - r0);
  const std::int32_t sc = c0 < c1 ? 1 : -1;
  const std::int32_t sr = r0 < r1 ? 1 : -1;
  std::int32_t error = dc + dr;
  for (;;) {
    cells.push_back({c0, r0});
    if (c0 == c1 && r0 == r1) break;
    // Taken once for both tests, so the column step does not sway the row step; when both pass,
    // the line moves diagonally.
    const std::int32_t twice = 2 * error;
    if (twice >= dr) {
      error += dr;
      c0 += sc;
    }
    if (twice <= dc) {
      error += dc;
      r0 += sr;
    }
  }
  return cells;
}

void EditHistory::Record(std::int32_t stage, const StageCells& before, const StageImage& image) {
  EditStep step{stage, before, TakeStageCells(image, stage)};
  // An edit that changed nothing takes no step and leaves the redo steps alone.
  if (step.before == step.after) return;
  if (undo_.size() == kDepth) undo_.erase(undo_.begin());
  undo_.push_back(step);
  // The redo steps hold whole stages from before this edit, so replaying one could wipe it out.
  redo_.clear();
}

std::int32_t EditHistory::Undo(StageImage& image) {
  if (undo_.empty()) return -1;
  // A copy, because pop_back destroys the element.
  const EditStep step = undo_.back();
  undo_.pop_back();
  PutStageCells(image, step.stage, step.before);
  redo_.push_back(step);
  return step.stage;
}

std::int32_t EditHistory::Redo(StageImage& image) {
  if (redo_.empty()) return -1;
  const EditStep step = redo_.back();
  redo_.pop_back();
  PutStageCells(image, step.stage, step.after);
  // No depth check is needed: undo and redo only move steps between the two lists, and Record,
  // which adds them, empties the redo list.
  undo_.push_back(step);
  return step.stage;
}

// Stored steps overwrite a stage in whatever image they are given, so they must not outlive the
// theme they were recorded on.
void EditHistory::Clear() {
  undo_.clear();
  redo_.clear();
}
