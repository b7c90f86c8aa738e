// Stage comments: theme name + ".exp" beside the theme file, a Shift-JIS text file with one
// section per stage ("[Comment1]", "[Comment2]", ...), shown by the pause screen. In English the
// theme's ".en.exp" beside it is read instead when it exists: the same layout in UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t kMaxCommentLines = 5;

// How the pause screen draws a comment line: from logical x 40 (frame pixel 80) in the system
// font at 24 frame pixels, where the Gothic fonts the game asks for give every half-width
// character 12 frame pixels and every full-width one 24, plus a shadow 2 frame pixels to the
// right. The text must end by the comment panel's inner edge: its right frame cell starts at
// logical x 280 and draws a band of 6 frame pixels at the cell's outer side, so the inner edge
// is frame pixel 570.
constexpr std::int32_t kCommentTextX = 40;
constexpr std::int32_t kCommentPanelInnerFrameX = 2 * 288 - 6;
constexpr std::int32_t kCommentCellFramePixels = 12;
constexpr std::int32_t kCommentShadowFramePixels = 2;
constexpr std::int32_t kCommentLineMaxCells =
    (kCommentPanelInnerFrameX - 2 * kCommentTextX - kCommentShadowFramePixels) /
    kCommentCellFramePixels;
// Half-width cells a UTF-8 line takes: one for ASCII and half-width katakana, two for every
// other character (what Shift-JIS spends in bytes; characters it lacks count as wide).
std::int32_t CommentLineCells(std::string_view utf8);

struct CommentState {
  // A single space first, then up to five lines of the current stage's section, in UTF-8.
  std::vector<std::string> commentLines{" "};
};

extern CommentState comments;

void ResetComments();

// Fills commentLines for the chosen theme (themes.themeIndex) and stage stageIndex (0-based; the
// game's LoadStageComment() in game/stage_start.h passes the current one). Reads the file anew on
// every call; any problem leaves the space line only. An English file that exists decides alone,
// also for a stage it has no section for.
void LoadStageComment(std::int32_t stageIndex);

// The section rules over the raw file bytes: the lines taken for stage stageIndex, still in the
// file's encoding (a CR before each line end removed).
std::vector<std::string> SelectCommentLines(std::string_view fileText, std::int32_t stageIndex);
