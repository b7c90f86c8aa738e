// What a recording stores besides the input: the seed, the options that start the game, the
// settings that change play and a hash of the theme files.
#pragma once

#include <string>

#include "core/command_line.h"
#include "core/input_feed.h"

ReplayHeader MakeReplayHeader(std::uint32_t seed, const CommandLine& cl);
// Takes over the recorded --play option.
bool ApplyReplayArguments(const ReplayHeader& header, CommandLine& cl, std::string& error);
// Overrides the settings read from block.ini with the recorded ones.
void ApplyReplaySettings(const ReplayHeader& header);
std::string PlaySettingsText();
std::string DataFilesHash();
