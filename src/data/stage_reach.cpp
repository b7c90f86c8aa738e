/*
 * Floods one stage from its bottom row through the cells that are not hard blocks, then reports
 * the counted blocks the flood did not touch. UnreachableBlocks keeps its flags in one array
 * indexed column * 24 + row, and asks StageBlockPartner for the second half before it reports a
 * two-cell block. The image is read and not changed.
 */
#include "data/stage_reach.h"

#include <deque>

namespace {

constexpr std::int32_t kSide = kStageSide;
constexpr auto InField = InStageField;
constexpr auto Type = StageCellType;
constexpr auto Variant = StageCellVariant;
constexpr auto Link = StageCellLink;

bool IsHard(std::int8_t type, std::int8_t variant) {
  return type == kCellHard && variant >= 0 && variant <= 4;
}

}  // namespace

// pc and pr are written even when the result is false, and may then lie outside the field: an
// upper half in row 23 gives row 24. Test the result before indexing with them.
bool StageBlockPartner(const StageImage& image, std::int32_t stage, std::int32_t c, std::int32_t r,
                       std::int32_t& pc, std::int32_t& pr) {
  pc = c;
  pr = r;
  switch (Link(image, stage, c, r)) {
    case linkUpper:
      pr = r + 1;
      break;
    case linkLower:
      pr = r - 1;
      break;
    case linkLeft:
      pc = c + 1;
      break;
    case linkRight:
      pc = c - 1;
      break;
    default:
      return false;
  }
  return InField(pc, pr);
}

std::vector<std::array<std::int32_t, 2>> UnreachableBlocks(const StageImage& image,
                                                           std::int32_t stage) {
  std::array<bool, kStageCells> reached{};
  std::deque<std::array<std::int32_t, 2>> open;
  const auto passable = [&](std::int32_t c, std::int32_t r) {
    return !IsHard(Type(image, stage, c, r), Variant(image, stage, c, r));
  };
  const auto visit = [&](std::int32_t c, std::int32_t r) {
    if (!InField(c, r) || !passable(c, r)) return;
    bool& seen = reached[static_cast<std::size_t>(c * kSide + r)];
    if (seen) return;
    // Marked on entering the queue, not on leaving it, so a cell is queued at most once.
    seen = true;
    open.push_back({c, r});
  };
  for (std::int32_t c = 0; c < kSide; ++c) visit(c, kSide - 1);
  while (!open.empty()) {
    const auto [c, r] = open.front();
    open.pop_front();
    visit(c - 1, r);
    visit(c + 1, r);
    visit(c, r - 1);
    visit(c, r + 1);
  }
  std::vector<std::array<std::int32_t, 2>> unreachable;
  for (std::int32_t c = 0; c < kSide; ++c) {
    for (std::int32_t r = 0; r < kSide; ++r) {
      const std::int8_t link = Link(image, stage, c, r);
      // A pair is listed by its upper or left cell alone, so it appears once.
      const bool counts = IsCountedBlock(Type(image, stage, c, r), Variant(image, stage, c, r)) &&
                          (link == linkSingle || link == linkUpper || link == linkLeft);
      if (!counts || reached[static_cast<std::size_t>(c * kSide + r)]) continue;
      // A two-cell block is reached through either half.
      std::int32_t pc = 0;
      std::int32_t pr = 0;
      if (StageBlockPartner(image, stage, c, r, pc, pr) &&
          reached[static_cast<std::size_t>(pc * kSide + pr)]) {
        continue;
      }
      unreachable.push_back({c, r});
    }
  }
  return unreachable;
}
