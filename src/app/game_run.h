// One run of the game as the command line asks for it, on the backend the caller chose: a game,
// the editor, a replay watched in the window or a recording checked headless.
#pragma once

#include <cstdint>
#include <string>

#include "app/command_line.h"
#include "platform/platform.h"

// The exit code of the run; message is the one line the run has for standard error (empty when
// it has none). A replay exits 3 when it differs from the recording; a recording checked
// headless (cl.headless) also exits 3 unless it ran to its last frame with every hash matched.
std::int32_t RunGame(CommandLine& cl, platform::Platform& backend, std::string& message);
