// The run-length encoded forms of palette bitmaps (8 and 4 bits per pixel): runs of one index,
// literal runs padded to whole 16-bit words, and the escapes for the end of a line, the end of
// the picture and a jump ahead. Pixels the stream never reaches keep index 0.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Expands the stream into width x height palette indices, one byte each, in the file's row
// order (bottom row first). False when a run, a literal run or a jump goes past the picture or
// the stream is cut inside a code. width and height must be positive.
bool ExpandBitmapRle(std::span<const std::uint8_t> stream, std::int32_t width, std::int32_t height,
                     std::int32_t bitsPerPixel, std::vector<std::uint8_t>& indices);
