// The command line of the game binary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/frame_loop.h"

struct CommandLine {
  bool headless = false;
  bool window = false;
  bool help = false;
  bool version = false;
  bool autoplay = false;
  bool autoplayHuman = false;  // --autoplay=human
  bool listReplays = false;
  bool hasSeed = false;
  std::uint32_t seed = 0;
  RunOptions run;
  std::string dumpStatePath;
  std::string recordPath;
  std::string replayPath;
  std::string inputScriptPath;
  std::string playTheme;       // --play THEME[:STAGE]
  std::int32_t playStage = 0;  // 0: normal game of the theme
  bool edit = false;           // --edit, with a theme name or alone
  bool editChooser = false;    // --edit alone: the editor opens with its theme chooser
  std::string editTheme;       // --edit THEME
  std::string submitPath;      // --submit FILE: send a kept record game to the score server
  std::string scoreServer;     // --server URL (else the [Scores] section's Server)
};

// Returns false with a message in error for an option it cannot read.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);
const char* CommandLineHelp();
