// The text form of a theme that people edit (assets/themes/NAME/theme.txt), and its conversion
// to and from the stage member. Described in the README's "Making a theme" section.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "data/stage_data.h"

struct ThemeSource {
  StageImage image{};                                          // the stage member, header included
  std::array<std::vector<std::string>, kStageCount> comments;  // UTF-8 lines per stage
  std::array<std::vector<std::string>, kStageCount> commentsEn;  // the same in English
};

// A comment line that the pause screen would draw past its panel's inner edge.
struct CommentOverflow {
  std::int32_t stage = 0;  // 0-based
  std::int32_t line = 0;   // 1-based within the stage's comment
  bool english = false;
  std::int32_t cells = 0;  // half-width cells the line takes
};
std::vector<CommentOverflow> FindCommentOverflows(const ThemeSource& theme);

// Parses a theme source; on failure returns false with messages "line N: ..." in errors.
bool ParseThemeSource(std::string_view text, ThemeSource& out, std::vector<std::string>& errors);

// Writes a source that parses back to exactly the same member bytes.
std::string FormatThemeSource(const ThemeSource& theme);

// The comment file of a theme, in Shift-JIS with CR LF line ends.
std::string BuildCommentFile(const ThemeSource& theme);
// Takes each stage's comment section (at most five lines) from a comment file's bytes.
void ReadCommentFile(std::string_view fileBytes, ThemeSource& theme);

// The English comment file (NAME.en.exp): the same layout in UTF-8; empty when the theme has
// no English comment.
std::string BuildEnglishCommentFile(const ThemeSource& theme);
void ReadEnglishCommentFile(std::string_view fileBytes, ThemeSource& theme);
