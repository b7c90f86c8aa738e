#include "render/screenshot_file.h"

#include <string_view>

#include "core/safe_file.h"

namespace {

void PutU16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<std::uint8_t>(v & 0xFFu);
  out[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFFu);
}

void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  PutU16(out, at, v & 0xFFFFu);
  PutU16(out, at + 2, v >> 16);
}

}  // namespace

std::int32_t ScreenshotRowSize(std::int32_t width) { return (3 * width + 3) / 4 * 4; }

std::vector<std::uint8_t> EncodeScreenshotBmp(platform::ConstPixelView16 image) {
  const std::int32_t w = image.pixels != nullptr && image.width > 0 ? image.width : 0;
  const std::int32_t h = image.pixels != nullptr && image.height > 0 ? image.height : 0;
  const std::size_t rowSize = static_cast<std::size_t>(ScreenshotRowSize(w));
  const std::size_t imageSize = rowSize * static_cast<std::size_t>(h);
  std::vector<std::uint8_t> out(54 + imageSize, 0);
  out[0] = 'B';
  out[1] = 'M';
  PutU32(out, 2, static_cast<std::uint32_t>(54 + imageSize));
  PutU32(out, 10, 54);
  PutU32(out, 14, 40);
  PutU32(out, 18, static_cast<std::uint32_t>(w));
  PutU32(out, 22, static_cast<std::uint32_t>(h));
  PutU16(out, 26, 1);
  PutU16(out, 28, 24);
  PutU32(out, 34, static_cast<std::uint32_t>(imageSize));
  for (std::int32_t y = 0; y < h; ++y) {
    const std::uint16_t* src = image.pixels + static_cast<std::size_t>(y) * image.pitch;
    std::size_t at = 54 + static_cast<std::size_t>(h - 1 - y) * rowSize;
    for (std::int32_t x = 0; x < w; ++x) {
      const std::uint32_t p = src[x];
      out[at++] = static_cast<std::uint8_t>((p & 0x1Fu) << 3);
      out[at++] = static_cast<std::uint8_t>(((p >> 5) & 0x3Fu) << 2);
      out[at++] = static_cast<std::uint8_t>(((p >> 11) & 0x1Fu) << 3);
    }
  }
  return out;
}

bool WriteScreenshotBmp(const std::string& path, platform::ConstPixelView16 image) {
  const std::vector<std::uint8_t> bytes = EncodeScreenshotBmp(image);
  std::string error;
  return WriteFileSafely(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

void StretchImage16(platform::ConstPixelView16 source, const platform::Rect& sourceRect,
                    platform::PixelView16 dest, const platform::Rect& destRect) {
  if (source.pixels == nullptr || dest.pixels == nullptr) return;
  const platform::Rect& s = sourceRect;
  const platform::Rect& d = destRect;
  if (s.left < 0 || s.top < 0 || s.right > source.width || s.bottom > source.height ||
      s.left >= s.right || s.top >= s.bottom || d.left >= d.right || d.top >= d.bottom) {
    return;
  }
  const std::int64_t sw = s.right - s.left, sh = s.bottom - s.top;
  const std::int64_t dw = static_cast<std::int64_t>(d.right) - d.left;
  const std::int64_t dh = static_cast<std::int64_t>(d.bottom) - d.top;
  // Sample positions follow the whole destination rectangle; only the covered pixels are written.
  const std::int64_t y0 = d.top < 0 ? 0 : d.top;
  const std::int64_t y1 = d.bottom > dest.height ? dest.height : d.bottom;
  const std::int64_t x0 = d.left < 0 ? 0 : d.left;
  const std::int64_t x1 = d.right > dest.width ? dest.width : d.right;
  for (std::int64_t y = y0; y < y1; ++y) {
    const std::int64_t sy = s.top + (y - d.top) * sh / dh;
    const std::uint16_t* srcRow = source.pixels + sy * source.pitch;
    std::uint16_t* out = dest.pixels + y * dest.pitch;
    for (std::int64_t x = x0; x < x1; ++x) out[x] = srcRow[s.left + (x - d.left) * sw / dw];
  }
}
