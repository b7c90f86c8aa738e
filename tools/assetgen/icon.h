// The application icon: the game's paddle, ball and blocks on a rounded tile, painted for one
// square size and handed out as straight (not premultiplied) RGBA rows, top row first.
#pragma once

#include <cstdint>
#include <vector>

namespace artgen {

// The sizes of the desktop's icon theme folders, smallest first.
inline constexpr std::int32_t kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
// The window icon the game loads from its data folder.
inline constexpr std::int32_t kWindowIconSize = 64;

std::vector<std::uint8_t> PaintIcon(std::int32_t size);

}  // namespace artgen
