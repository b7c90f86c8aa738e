// Windows bitmap files: 1-, 4- and 8-bit palette (4 and 8 bits also run-length encoded), 16-bit
// (5-5-5, or masks given with BI_BITFIELDS), 24-bit and 32-bit pictures, stored bottom-up or
// top-down. Every size and offset is checked before it is used; a bad file is refused and
// nothing outside the buffer is read.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "render/surface.h"

// Converts the picture into the top-left corner of surface (the part that fits), each pixel to
// 5-6-5 by truncation. The rest of the surface is left as it was.
bool ReadBitmapIntoSurface(std::span<const std::uint8_t> file, Surface& surface);
// The whole picture as 0xFFRRGGBB pixels, rows top-down.
bool DecodeBitmap(std::span<const std::uint8_t> file, platform::Picture32& picture);

// The size of a bitmap whose header and pixel rows are all within the file; false otherwise.
bool ReadBitmapSize(std::span<const std::uint8_t> file, std::int32_t& width, std::int32_t& height);

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);
bool LoadBitmapFile(const std::string& path, Surface& surface);
