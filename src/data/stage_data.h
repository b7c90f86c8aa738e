// The stage member of a theme archive ("blockstg.bss"): a 60-byte header and three layers
// (type, variant, link) of sixteen 24 x 24 stages, each stage stored column by column.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr std::size_t kStageFileSize = 27708;
constexpr std::size_t kStageHeaderSize = 60;
constexpr std::int32_t kStageCount = 16;
constexpr std::int32_t kStageSide = 24;
constexpr std::size_t kStageCells = 576;
constexpr std::size_t kStageLayerSize = kStageCells * kStageCount;  // 9,216
constexpr char kStageMemberName[] = "blockstg.bss";

enum StageLayer : std::int32_t { stageLayerType = 0, stageLayerVariant = 1, stageLayerLink = 2 };
constexpr std::array<std::size_t, 3> kStageLayerOffset{60, 9276, 18492};

// Header fields.
constexpr std::size_t kStageSignatureOffset = 0;
constexpr std::size_t kStageSignatureSize = 9;
constexpr std::size_t kStageVersionOffset = 12;
constexpr std::size_t kStageValue16Offset = 16;
constexpr std::size_t kStageAuthorOffset = 20;
constexpr std::size_t kStageTitleOffset = 37;
constexpr std::size_t kStageTextSize = 17;
constexpr std::size_t kStageLastStageOffset = 56;
constexpr std::int32_t kStageVersionX = 120;
constexpr std::int32_t kStageVersionY = 121;
constexpr std::int32_t kStageVersionZ = 122;

// Cell values.
constexpr std::int8_t kCellEmpty = -1;
constexpr std::int8_t kCellHard = 9;  // hard block (variant 0..4) or multi-hit block (5..9)
enum CellLink : std::int8_t {
  linkSingle = 0,
  linkUpper = 1,
  linkLower = 2,
  linkLeft = 3,
  linkRight = 4
};

using StageImage = std::array<std::uint8_t, kStageFileSize>;
using StageHeader = std::array<std::uint8_t, kStageHeaderSize>;

constexpr std::size_t StageCellOffset(std::int32_t layer, std::int32_t stage, std::int32_t column,
                                      std::int32_t row) {
  return kStageLayerOffset[static_cast<std::size_t>(layer)] +
         static_cast<std::size_t>(stage) * kStageCells +
         static_cast<std::size_t>(column) * kStageSide + static_cast<std::size_t>(row);
}

// Cell bytes are signed.
inline std::int8_t StageCell(const StageImage& image, std::int32_t layer, std::int32_t stage,
                             std::int32_t column, std::int32_t row) {
  return static_cast<std::int8_t>(image[StageCellOffset(layer, stage, column, row)]);
}
inline void SetStageCell(StageImage& image, std::int32_t layer, std::int32_t stage,
                         std::int32_t column, std::int32_t row, std::int8_t value) {
  image[StageCellOffset(layer, stage, column, row)] = static_cast<std::uint8_t>(value);
}

// The three layers of one cell, and whether a column and row lie in the 24 x 24 field.
inline std::int8_t StageCellType(const StageImage& image, std::int32_t stage, std::int32_t column,
                                 std::int32_t row) {
  return StageCell(image, stageLayerType, stage, column, row);
}
inline std::int8_t StageCellVariant(const StageImage& image, std::int32_t stage,
                                    std::int32_t column, std::int32_t row) {
  return StageCell(image, stageLayerVariant, stage, column, row);
}
inline std::int8_t StageCellLink(const StageImage& image, std::int32_t stage, std::int32_t column,
                                 std::int32_t row) {
  return StageCell(image, stageLayerLink, stage, column, row);
}
constexpr bool InStageField(std::int32_t column, std::int32_t row) {
  return column >= 0 && column < kStageSide && row >= 0 && row < kStageSide;
}

// A cell of the theme loaded last by LoadTheme (themes.stageData, themes.h).
std::int8_t StageCellValue(std::int32_t layer, std::int32_t stage, std::int32_t column,
                           std::int32_t row);

// Decoded header; texts are the raw code page 932 bytes up to their NUL.
struct StageHeaderFields {
  std::string signature;
  std::int32_t version = 0;
  std::int32_t headerValue16 = 0;
  std::string author;
  std::string title;
  std::int32_t lastStage = 0;
};
StageHeaderFields DecodeStageHeader(const std::uint8_t* header);

bool IsStageSignature(const std::string& signature);
// Does a block of this type and variant have to be broken to clear the stage?
bool IsCountedBlock(std::int8_t type, std::int8_t variant);

// One problem found by CheckStageImage; stage, column and row are -1 for header problems.
struct StageProblem {
  std::int32_t stage = -1;
  std::int32_t column = -1;
  std::int32_t row = -1;
  std::string text;  // "stage 3, column 5, row 2: ..." or "header: ..."
};
// Cell values, paired links (both halves standing), a counted block in every used stage and the
// header fields. Stages after lastStage are checked for their cell values only.
std::vector<StageProblem> CheckStageImage(const StageImage& image);

// Makes every cell safe for the game: values out of range become an empty cell, a half of a
// two-cell block without its partner becomes a single cell. Valid stages are left unchanged.
void SanitizeStageImage(StageImage& image);
