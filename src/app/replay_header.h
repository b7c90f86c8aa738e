// What a recording stores besides the input: the seed, the options that start the game, the
// settings that change play and a hash of the theme files.
#pragma once

#include <string>

#include "app/command_line.h"
#include "app/input_feed.h"

ReplayHeader MakeReplayHeader(std::uint32_t seed, const CommandLine& cl);
// Takes over the recorded --play option.
bool ApplyReplayArguments(const ReplayHeader& header, CommandLine& cl, std::string& error);
// False (with a message) when a recorded setting is not a number, or lies outside the range
// start-up holds it to (Slider, BallSpeed, Friction, FrameRoop, DrawNum): the recorded settings
// replace the clamped ones, so a FrameRoop of -1 would wait 49 days for a frame.
bool CheckReplaySettings(const ReplayHeader& header, std::string& error);
// False (with one line saying why) when this game cannot play the recording back the same way:
// it was made by another version of the game, or with other theme files (dataHash is this
// game's DataFilesHash). Format 1 recordings carry no game version.
bool CheckReplayVersion(const ReplayHeader& header, const std::string& path, std::string& error);
bool CheckReplayData(const ReplayHeader& header, const std::string& dataHash,
                     const std::string& path, std::string& error);
// Overrides the settings read from block.ini with the recorded ones.
void ApplyReplaySettings(const ReplayHeader& header);
std::string PlaySettingsText();
std::string DataFilesHash();
