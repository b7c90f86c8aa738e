// The text form of a theme that people edit (assets/themes/NAME/theme.txt), and its conversion
// to and from the stage member. Described in docs/making-a-theme.md.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "data/stage_data.h"

struct ThemeSource {
  StageImage image{};                                          // the stage member, header included
  std::array<std::vector<std::string>, kStageCount> comments;  // UTF-8 lines per stage
};

// Parses a theme source; on failure returns false with messages "line N: ..." in errors.
bool ParseThemeSource(std::string_view text, ThemeSource& out, std::vector<std::string>& errors);

// Writes a source that parses back to exactly the same member bytes.
std::string FormatThemeSource(const ThemeSource& theme);

// The comment file of a theme, in Shift-JIS with CR LF line ends.
std::string BuildCommentFile(const ThemeSource& theme);
// Takes each stage's comment section (at most five lines) from a comment file's bytes.
void ReadCommentFile(std::string_view fileBytes, ThemeSource& theme);
