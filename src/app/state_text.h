// The key=value summary that --dump-state writes and that replays hash every frame.
#pragma once

#include <string>

// The lines the game modules contribute (score, lives, themes, ...), each ending in '\n'.
std::string ModuleStateText();
// The whole dump: frame, scene, then the module lines.
std::string DumpStateText();
