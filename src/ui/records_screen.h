// The records screen (scene scRecords): the five tables of the loaded record file on seven pages
// (sceneTimer is the page, 1..7), with the previous and next theme one click away.
#pragma once

#include <cstdint>

constexpr std::int32_t kRecordPages = 7;

// Scene handler, called once per frame while the scene is scRecords.
void SceneRecords();

// A time as minutes, an apostrophe in column endColumn - 3 and two digits of seconds ending
// before endColumn; no milliseconds.
void DrawShortTime(std::int32_t timeMs, std::int32_t endColumn, std::int32_t row);
