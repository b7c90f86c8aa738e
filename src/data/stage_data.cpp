/*
 * Decodes the header of a stage image, lists what is wrong with the image and repairs its cells.
 * CheckStageImage and SanitizeStageImage walk the same type, variant and link layers and share the
 * range tests and LinkPaired, so they agree on what a broken cell is. The check leaves the image
 * unchanged, while the repair overwrites cells and keeps no record of it. A caller that wants the
 * problems reported must therefore check before sanitizing.
 */
#include "data/stage_data.h"

#include <cstring>

#include "base/byte_io.h"

namespace {

// Stops at the first zero byte or at size, so a field filled to its last byte needs no terminator.
std::string FieldText(const std::uint8_t* bytes, std::size_t size) {
  const auto* text = reinterpret_cast<const char*>(bytes);
  return std::string(text, strnlen(text, size));
}

// The stage is printed counting from 1, column and row from 0: (0, 3, 5) gives "stage 1, column 3,
// row 5: ".
std::string Where(std::int32_t stage, std::int32_t column, std::int32_t row) {
  return "stage " + std::to_string(stage + 1) + ", column " + std::to_string(column) + ", row " +
         std::to_string(row) + ": ";
}

bool ValidType(std::int8_t type) { return type >= -1 && type <= 9; }
bool ValidVariant(std::int8_t variant) { return variant >= 0 && variant <= 9; }
bool ValidLink(std::int8_t link) { return link >= 0 && link <= 4; }

// Whether the cell's link value is matched by a standing partner in the right place.
bool LinkPaired(const StageImage& image, std::int32_t stage, std::int32_t column,
                std::int32_t row) {
  const std::int8_t link = StageCell(image, stageLayerLink, stage, column, row);
  std::int32_t partnerColumn = column;
  std::int32_t partnerRow = row;
  std::int8_t partnerLink = 0;
  // Each half looks toward its other half: an upper half in row 4 expects a lower half in row 5,
  // and that one looks back to row 4.
  switch (link) {
    case linkSingle:
      return true;
    case linkUpper:
      partnerRow = row + 1;
      partnerLink = linkLower;
      break;
    case linkLower:
      partnerRow = row - 1;
      partnerLink = linkUpper;
      break;
    case linkLeft:
      partnerColumn = column + 1;
      partnerLink = linkRight;
      break;
    case linkRight:
      partnerColumn = column - 1;
      partnerLink = linkLeft;
      break;
    default:
      return false;
  }
  // A half at the border that points outward has no partner, and this must be settled before its
  // coordinates are used to read a cell.
  if (partnerColumn < 0 || partnerColumn >= kStageSide || partnerRow < 0 ||
      partnerRow >= kStageSide) {
    return false;
  }
  if (StageCell(image, stageLayerType, stage, column, row) == kCellEmpty) return false;
  const std::int8_t partnerType =
      StageCell(image, stageLayerType, stage, partnerColumn, partnerRow);
  // The partner has to point back. With links 1, 2, 2 down a column the first two cells pair and
  // the third fails, because the cell above it is not an upper half. The types of the two halves
  // are not compared.
  return StageCell(image, stageLayerLink, stage, partnerColumn, partnerRow) == partnerLink &&
         partnerType != kCellEmpty && ValidType(partnerType);
}

}  // namespace

// The pointer must have kStageHeaderSize bytes behind it. Values are returned as stored, without
// range checks; CheckStageImage judges them.
StageHeaderFields DecodeStageHeader(const std::uint8_t* header) {
  const std::span<const std::uint8_t> bytes(header, kStageHeaderSize);
  StageHeaderFields fields;
  fields.signature = FieldText(header + kStageSignatureOffset, kStageSignatureSize);
  fields.version = ReadI32(bytes, kStageVersionOffset);
  fields.headerValue16 = ReadI32(bytes, kStageValue16Offset);
  fields.author = FieldText(header + kStageAuthorOffset, kStageTextSize);
  fields.title = FieldText(header + kStageTitleOffset, kStageTextSize);
  fields.lastStage = ReadI32(bytes, kStageLastStageOffset);
  return fields;
}

bool IsStageSignature(const std::string& signature) {
  return signature == "MGS4STG" || signature == "MGS4";
}

// Types 0 to 8 count whatever their variant, a kCellHard cell only with variants 5 to 9.
bool IsCountedBlock(std::int8_t type, std::int8_t variant) {
  if (type >= 0 && type <= 8) return true;
  return type == kCellHard && variant >= 5 && variant <= 9;
}

// Collects every problem instead of stopping at the first. Header problems carry -1 for stage,
// column and row; a problem of a whole stage carries its stage index with -1 for the cell.
std::vector<StageProblem> CheckStageImage(const StageImage& image) {
  std::vector<StageProblem> problems;
  const StageHeaderFields header = DecodeStageHeader(image.data());
  auto headerProblem = [&](const std::string& text) {
    problems.push_back({-1, -1, -1, "header: " + text});
  };
  if (!IsStageSignature(header.signature)) {
    headerProblem("signature \"" + header.signature + "\" is neither MGS4STG nor MGS4");
  }
  const bool oldVersion = header.version == kStageVersionX || header.version == kStageVersionY;
  if (!oldVersion && header.version != kStageVersionZ) {
    headerProblem("version " + std::to_string(header.version) + " is not 120, 121 or 122");
  }
  if (header.lastStage < 0 || header.lastStage >= kStageCount) {
    headerProblem("last stage " + std::to_string(header.lastStage) + " is outside 0..15");
  }
  // A last stage of 3 means four used stages. When the value is out of range, all stages are
  // treated as used, so the test for countable blocks still runs.
  const std::int32_t usedStages =
      header.lastStage >= 0 && header.lastStage < kStageCount ? header.lastStage + 1 : kStageCount;

  // Cells are checked in unused stages too; only the countable-block test is limited to the used
  // ones.
  for (std::int32_t s = 0; s < kStageCount; ++s) {
    std::int32_t counted = 0;
    for (std::int32_t c = 0; c < kStageSide; ++c) {
      for (std::int32_t r = 0; r < kStageSide; ++r) {
        const std::int8_t type = StageCell(image, stageLayerType, s, c, r);
        const std::int8_t variant = StageCell(image, stageLayerVariant, s, c, r);
        const std::int8_t link = StageCell(image, stageLayerLink, s, c, r);
        auto problem = [&](const std::string& text) {
          problems.push_back({s, c, r, Where(s, c, r) + text});
        };
        if (!ValidType(type)) problem("type " + std::to_string(type) + " is outside -1..9");
        if (type == kCellEmpty) {
          if (link != linkSingle) problem("empty cell has link " + std::to_string(link));
          // An empty cell's variant is not looked at, and skipping the rest avoids a second link
          // report, since LinkPaired rejects a linked empty cell.
          continue;
        }
        if (!ValidVariant(variant)) {
          problem("variant " + std::to_string(variant) + " is outside 0..9");
        }
        if (!ValidLink(link)) {
          problem("link " + std::to_string(link) + " is outside 0..4");
        } else if (!LinkPaired(image, s, c, r)) {
          static constexpr const char* kMissing[] = {"",
                                                     "link 1 has no lower half (link 2) below it",
                                                     "link 2 has no upper half (link 1) above it",
                                                     "link 3 has no right half (link 4) beside it",
                                                     "link 4 has no left half (link 3) beside it"};
          // The link is known to be within 0..4 here, so it can index the array. A single cell
          // does not get this far because LinkPaired accepts it.
          problem(kMissing[link]);
        }
        // In the two older versions a hard cell is judged as variant 9, so one stored with variant
        // 2 counts there but not in kStageVersionZ. The range check above still uses the stored
        // variant.
        const std::int8_t effective = oldVersion && type == kCellHard ? 9 : variant;
        // A linked pair is one block, so only its upper or left half adds to the count.
        if (ValidType(type) && IsCountedBlock(type, effective) &&
            (link == linkSingle || link == linkUpper || link == linkLeft)) {
          ++counted;
        }
      }
    }
    if (s < usedStages && counted == 0) {
      problems.push_back({s, -1, -1,
                          "stage " + std::to_string(s + 1) +
                              ": no block that counts toward the clear (all hard or empty)"});
    }
  }
  return problems;
}

// Repairs each stage in three passes: cell values, search for unpaired halves, removal of their
// links. The header is left as it is.
void SanitizeStageImage(StageImage& image) {
  for (std::int32_t s = 0; s < kStageCount; ++s) {
    for (std::int32_t c = 0; c < kStageSide; ++c) {
      for (std::int32_t r = 0; r < kStageSide; ++r) {
        const std::int8_t type = StageCell(image, stageLayerType, s, c, r);
        // This has to precede the pairing pass: a cell emptied here no longer serves as a partner,
        // so a half that relied on it is found below.
        if (!ValidType(type)) {
          SetStageCell(image, stageLayerType, s, c, r, kCellEmpty);
          SetStageCell(image, stageLayerVariant, s, c, r, 0);
          SetStageCell(image, stageLayerLink, s, c, r, linkSingle);
        } else if (!ValidVariant(StageCell(image, stageLayerVariant, s, c, r))) {
          SetStageCell(image, stageLayerVariant, s, c, r, 0);
        }
      }
    }
    // Unpaired halves are found on the whole stage first, then cut loose, so that one broken
    // half does not decide for its neighbour.
    std::array<bool, kStageCells> unpaired{};
    for (std::int32_t c = 0; c < kStageSide; ++c) {
      for (std::int32_t r = 0; r < kStageSide; ++r) {
        const bool empty = StageCell(image, stageLayerType, s, c, r) == kCellEmpty;
        const bool linked = StageCell(image, stageLayerLink, s, c, r) != linkSingle;
        // Link values outside 0..4 are caught here as well, since LinkPaired returns false for
        // them.
        unpaired[static_cast<std::size_t>(c * kStageSide + r)] =
            linked && (empty || !LinkPaired(image, s, c, r));
      }
    }
    for (std::int32_t c = 0; c < kStageSide; ++c) {
      for (std::int32_t r = 0; r < kStageSide; ++r) {
        if (unpaired[static_cast<std::size_t>(c * kStageSide + r)]) {
          // Only the link is cleared, so the half keeps its type and variant and becomes a single
          // block. A lone lower half, left out of the count in CheckStageImage, can count after
          // this. Kept pairs are not disturbed, because both halves of a pair pass the test
          // together.
          SetStageCell(image, stageLayerLink, s, c, r, linkSingle);
        }
      }
    }
  }
}
