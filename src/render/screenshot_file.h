// Screenshots: a 16-bit 5-6-5 image, or a picture of 8-bit channels, written as an uncompressed
// 24-bit Windows bitmap (core/screenshot.cpp builds the picture the player sees).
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
// The same for a picture of 0x??RRGGBB pixels (pitch in pixels), written as its 8-bit channels.
std::vector<std::uint8_t> EncodeScreenshotBmp(const std::uint32_t* pixels, std::int32_t width,
                                              std::int32_t height, std::int32_t pitch);
bool WriteScreenshotBmp(const std::string& path, const std::uint32_t* pixels, std::int32_t width,
                        std::int32_t height, std::int32_t pitch);
