// The settings a new player starts with. The game ships them as data/block-template.ini; on the
// first start, when the player has no block.ini at all, the template becomes it: beside the
// program in the portable layout, in the player's settings folder when installed. The built-in
// defaults stay those of a missing file, for a game without the template.
#pragma once

#include <string>

inline constexpr char kSettingsTemplateName[] = "block-template.ini";

// The shipped template below the game's data folder.
std::string SettingsTemplatePath();

// Copies the template to settingsPath when no file is there and the template is. A player's own
// file, even an empty one, is kept; a replay touches nothing. False only when the copy failed
// (said once on standard error; the game then starts with the defaults).
bool PlaceSettingsTemplate(const std::string& templatePath, const std::string& settingsPath);
