// How large a picture the game decodes, and the picture's size read from its file's header
// before anything is decoded: a header can claim a size far beyond what the file holds (a
// compressed picture of 30000 x 30000 fits in a few megabytes), and decoding it would take
// gigabytes. Pure functions, shared by the picture readers of both backends.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// At most 8192 pixels a side and 16 megapixels in all: several times any screen the game draws
// on. The pixel count bounds what every decoder takes: a progressive JPEG keeps every
// coefficient of the picture while it decodes, about 9 bytes a pixel (measured: 145 MB for 4096
// x 4096, 589 MB for 8000 x 8000), the others 3 or 4 bytes a pixel.
constexpr std::int32_t kMaxPictureSide = 8192;
constexpr std::int64_t kMaxPicturePixels = std::int64_t{4096} * 4096;
// A picture file larger than this is not read at all (an 8192 x 8192 24-bit bitmap is 192 MiB).
constexpr std::uint64_t kMaxPictureFileSize = 256ull << 20;

struct PictureSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
};

// The size a picture file's header gives: Windows bitmap, PNG, JPEG, GIF (its first image),
// WebP, QOI, PNM, PCX, and TGA (which has no signature: only when the name ends in ".tga").
// False for any other file, or a header cut short.
bool ReadPictureSize(std::span<const std::uint8_t> bytes, std::string_view fileName,
                     PictureSize& size);

// True when the size is within the limit; otherwise false with the reason for the player.
bool PictureSizeAllowed(const PictureSize& size, std::string& reason);

}  // namespace platform
