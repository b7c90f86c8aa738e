// The theme select (scene scThemeSelect): the theme list ten to a page, the easy mode and reverse
// type switches, and the pick that opens the records, starts a normal game or opens the stage
// select, as gameMode asks.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "data/records.h"
#include "data/themes.h"

struct ThemeSelectState {
  std::int32_t themePage = 0;  // 0..themeLast / 10; kept between visits
};

extern ThemeSelectState themeSelect;

void ResetThemeSelect();

// Scene handler, called once per frame while the scene is scThemeSelect.
void SceneThemeSelect();

// Room for one theme row: the title and author fields are at most 17 bytes each.
constexpr std::size_t kThemeRowBufferSize = 96;
// One theme row as "%-16s/%2d %-16s" (title, number of stages, author), in cell text.
std::string_view FormatThemeRow(const TImportFile& entry,
                                std::array<char, kThemeRowBufferSize>& buffer);

// Code page 932 bytes as bitmap text: every byte keeps one cell and the bytes 128..255, which
// have no picture, stay blank. Copies at most buffer.size() bytes.
std::string_view ToCellText(std::string_view bytes, std::span<char> buffer);

// A record name up to its first zero byte, at most nine cells.
void DrawRecordName(const RecordName& name, std::int32_t column, std::int32_t row);
