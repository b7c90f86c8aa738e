// PNG encoding through libpng, for the pictures the desktop reads (icons).
#pragma once

#include <cstdint>
#include <vector>

namespace artgen {

// 8-bit RGBA rows, top row first, as a PNG file; empty when libpng fails.
std::vector<std::uint8_t> EncodePng(std::int32_t width, std::int32_t height,
                                    const std::vector<std::uint8_t>& rgba);

}  // namespace artgen
