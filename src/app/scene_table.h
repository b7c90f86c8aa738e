// The scene table: which handler runs for each scene id.
#pragma once

#include <cstdint>

using SceneHandler = void (*)();

// Calls the handler of id; ids without a handler do nothing.
void RunScene(std::uint8_t id);
SceneHandler SceneHandlerFor(std::uint8_t id);
