// Screenshots: a 16-bit 5-6-5 image written as an uncompressed 24-bit Windows bitmap, and the
// software stretch that builds the image the player sees from the frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

// Row size of the 24-bit file: (3 x width + 3) rounded down to a multiple of 4.
std::int32_t ScreenshotRowSize(std::int32_t width);
// The complete file: 54-byte header, then the rows bottom-up, blue, green, red, zero padding.
std::vector<std::uint8_t> EncodeScreenshotBmp(platform::ConstPixelView16 image);
// Writes the file safely: a temporary file in the same folder, every write checked, flushed,
// then renamed over path. False (and no file at path changed) on any failure.
bool WriteScreenshotBmp(const std::string& path, platform::ConstPixelView16 image);

// Nearest-neighbour copy of sourceRect of source into destRect of dest, clipped to dest; a
// source rectangle outside the source image draws nothing.
void StretchImage16(platform::ConstPixelView16 source, const platform::Rect& sourceRect,
                    platform::PixelView16 dest, const platform::Rect& destRect);
