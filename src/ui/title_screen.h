// The title screen (scene scTitle): logo, the five items, the version and notice lines.
#pragma once

#include <string_view>

#include "game/game_mode.h"
#include "version.h"

// The maker's notice line under the menu; exactly 32 characters so that it is centred.
inline constexpr std::string_view kTitleNotice = "(C) 2026 The Pelmarix Developers";
// Reads "Ver. 1.60d" for version 1.60: the letter is the title's own.
inline constexpr std::string_view kTitleVersion = "Ver. " PELMARIX_VERSION "d";

// Scene handler, called once per frame while the scene is scTitle.
void SceneTitle();
