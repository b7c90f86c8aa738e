/*
 * Builds a complete bitmap file in memory from either pixel format, then hands the bytes to the
 * safe file writer. Both EncodeScreenshotBmp forms reduce a missing or non-positive image to zero
 * size and share EncodeRows, giving it one function that finds a row and one that splits a pixel
 * into blue, green and red. Each WriteScreenshotBmp encodes first, so the disk is touched only
 * once the whole file exists.
 */
#include "render/screenshot_file.h"

#include <string_view>

#include "base/safe_file.h"

namespace {

// Stores the low byte first, as the bitmap format requires on any processor. The caller must make
// sure at + 1 lies inside out.
void PutU16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<std::uint8_t>(v & 0xFFu);
  out[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFFu);
}

void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  PutU16(out, at, v & 0xFFFFu);
  PutU16(out, at + 2, v >> 16);
}

}  // namespace

// Bitmap rows are padded to a multiple of 4 bytes: width 3 needs 9 bytes and gets 12, width 4
// fills its 12 exactly.
std::int32_t ScreenshotRowSize(std::int32_t width) { return (3 * width + 3) / 4 * 4; }

namespace {

// The file for a w x h image whose row y is Row(y), each pixel given as blue, green, red by Bgr.
template <class RowOf, class Bgr>
std::vector<std::uint8_t> EncodeRows(std::int32_t w, std::int32_t h, const RowOf& rowOf,
                                     const Bgr& bgr) {
  const std::size_t rowSize = static_cast<std::size_t>(ScreenshotRowSize(w));
  const std::size_t imageSize = rowSize * static_cast<std::size_t>(h);
  // 54 is the 14-byte file header plus the 40-byte info header. Filling with zeros also settles
  // the fields not set below, among them compression (0, none), and the padding at the end of each
  // row.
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
    const auto* src = rowOf(y);
    // A positive height in the header means bottom-up rows, so image row 0 lands last in the file:
    // with h = 480 it is stored as row 479.
    std::uint8_t* at = out.data() + 54 + static_cast<std::size_t>(h - 1 - y) * rowSize;
    for (std::int32_t x = 0; x < w; ++x, at += 3) bgr(src[x], at);
  }
  return out;
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::string error;
  // The view carries its length, so zero bytes in the image do not cut it short. The error text is
  // dropped; callers learn only success or failure.
  return WriteFileSafely(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

}  // namespace

std::vector<std::uint8_t> EncodeScreenshotBmp(platform::ConstPixelView16 image) {
  // With no usable pixels the result is still a header of 54 bytes, and no row is read.
  const std::int32_t w = image.pixels != nullptr && image.width > 0 ? image.width : 0;
  const std::int32_t h = image.pixels != nullptr && image.height > 0 ? image.height : 0;
  return EncodeRows(
      w, h,
      [&](std::int32_t y) { return image.pixels + static_cast<std::size_t>(y) * image.pitch; },
      [](std::uint32_t p, std::uint8_t* at) {
        // Each channel is shifted to the top of its byte and the low bits stay 0, so white,
        // 0xFFFF, becomes 248, 252, 248 rather than 255 throughout.
        at[0] = static_cast<std::uint8_t>((p & 0x1Fu) << 3);
        at[1] = static_cast<std::uint8_t>(((p >> 5) & 0x3Fu) << 2);
        at[2] = static_cast<std::uint8_t>(((p >> 11) & 0x1Fu) << 3);
      });
}

std::vector<std::uint8_t> EncodeScreenshotBmp(const std::uint32_t* pixels, std::int32_t width,
                                              std::int32_t height, std::int32_t pitch) {
  const std::int32_t w = pixels != nullptr && width > 0 ? width : 0;
  const std::int32_t h = pixels != nullptr && height > 0 ? height : 0;
  return EncodeRows(
      w, h, [&](std::int32_t y) { return pixels + static_cast<std::size_t>(y) * pitch; },
      [](std::uint32_t p, std::uint8_t* at) {
        at[0] = static_cast<std::uint8_t>(p & 0xFFu);
        at[1] = static_cast<std::uint8_t>((p >> 8) & 0xFFu);
        at[2] = static_cast<std::uint8_t>((p >> 16) & 0xFFu);
      });
}

bool WriteScreenshotBmp(const std::string& path, platform::ConstPixelView16 image) {
  return WriteBytes(path, EncodeScreenshotBmp(image));
}

bool WriteScreenshotBmp(const std::string& path, const std::uint32_t* pixels, std::int32_t width,
                        std::int32_t height, std::int32_t pitch) {
  return WriteBytes(path, EncodeScreenshotBmp(pixels, width, height, pitch));
}
