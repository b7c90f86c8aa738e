// Stage comments: theme name + ".exp" beside the theme file, a Shift-JIS text file with one
// section per stage ("[Comment1]", "[Comment2]", ...), shown by the pause screen. In English the
// theme's ".en.exp" beside it is read instead when it exists: the same layout in UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t kMaxCommentLines = 5;

struct CommentState {
  // A single space first, then up to five lines of the current stage's section, in UTF-8.
  std::vector<std::string> commentLines{" "};
};

extern CommentState comments;

void ResetComments();

// Fills commentLines for the chosen theme (themes.themeIndex) and the current stage
// (game.stageIndex). Reads the file anew on every call; any problem leaves the space line only.
// An English file that exists decides alone, also for a stage it has no section for.
void LoadStageComment();
// The same for an explicit stage index (0-based).
void LoadStageComment(std::int32_t stageIndex);

// The section rules over the raw file bytes: the lines taken for stage stageIndex, still in the
// file's encoding (a CR before each line end removed).
std::vector<std::string> SelectCommentLines(std::string_view fileText, std::int32_t stageIndex);
