// The name entry (scene scNameEntry): what the game achieved and the places it reached, an
// eight-character name edited on a grid of characters, and OK, which writes the records, saves
// the record file and the name, and moves on to the retry question or the closing scatter.
#pragma once

#include <cstdint>
#include <string>

#include "game/flow.h"

constexpr std::int32_t kEntryNameLength = 8;


void ResetNameEntry();

// Brings a name read from the settings file to exactly eight positions: cut after eight bytes,
// or filled up with spaces.
void FitEntryName(std::string& name);

// Scene handler, called once per frame while the scene is scNameEntry. The screen is opened
// with entryCursor 1, the pointer on OK and the name entry music.
void SceneNameEntry();
