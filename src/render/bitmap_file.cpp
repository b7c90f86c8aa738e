/*
 * Decodes bitmap bytes held in memory into a 16-bit surface or a 32-bit picture. ParseBitmap turns
 * the headers into a BitmapInfo and checks that palette and uncompressed rows fit the buffer;
 * ExpandIndices then fills its index buffer if the rows are run-length encoded; DecodeRow reads
 * one row from whichever source applies. That order matters, because the row and palette readers
 * do no bounds checks of their own. BitmapInfo keeps offsets, not pointers, so the same file bytes
 * go to every step.
 */
#include "render/bitmap_file.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <limits>

#include "base/file_read.h"
#include "platform/picture_limits.h"
#include "render/bmp_rle.h"

namespace {

// Little-endian, built byte by byte so that any alignment works. The caller must already know that
// at + 1 is in range.
std::uint32_t ReadU16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8);
}

std::uint32_t ReadU32(std::span<const std::uint8_t> b, std::size_t at) {
  return ReadU16(b, at) | (ReadU16(b, at + 2) << 16);
}

// Where one colour sits in a 16- or 32-bit pixel: mask 0x03E0 gives shift 5 and bits 5.
struct Channel {
  std::uint32_t mask = 0;
  std::int32_t shift = 0;
  std::int32_t bits = 0;
};

Channel MakeChannel(std::uint32_t mask) {
  Channel c;
  c.mask = mask;
  // A zero mask has no lowest set bit: countr_zero would return 32, too far to shift a 32-bit
  // value. With bits left at 0, Widen gives 0 for the channel.
  if (mask == 0) return c;
  c.shift = std::countr_zero(mask);
  c.bits = std::popcount(mask);
  return c;
}

// The channel value widened to 8 bits, its low bits zero.
std::uint32_t Widen(const Channel& c, std::uint32_t pixel) {
  if (c.bits == 0) return 0;
  const std::uint32_t v = (pixel & c.mask) >> c.shift;
  // A full 5-bit channel, 31, becomes 31 << 3 = 248, not 255; a 10-bit one loses its two lowest
  // bits.
  return c.bits >= 8 ? (v >> (c.bits - 8)) & 0xFFu : (v << (8 - c.bits)) & 0xFFu;
}

struct BitmapInfo {
  std::int32_t width = 0;
  // Kept positive; the sign in the file survives only as topDown.
  std::int32_t height = 0;
  bool topDown = false;
  std::int32_t bitsPerPixel = 0;
  Channel red, green, blue;
  std::size_t paletteOffset = 0;
  std::size_t paletteCount = 0;
  std::size_t paletteEntrySize = 4;
  std::size_t pixelOffset = 0;
  std::size_t stride = 0;
  bool rle = false;  // run-length encoded: rows come from `indices`, expanded first
  std::vector<std::uint8_t> indices;
};

bool ParseBitmap(std::span<const std::uint8_t> b, BitmapInfo& info) {
  const std::size_t size = b.size();
  // 18 bytes cover the 14-byte file header and the header size word read next.
  if (size < 18 || b[0] != 'B' || b[1] != 'M') return false;
  const std::size_t headerSize = ReadU32(b, 14);
  if (headerSize < 12 || headerSize > size - 14) return false;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
  // 64-bit, so that negating the lowest 32-bit height cannot overflow; the resulting 2^31 is then
  // refused by the kMax test.
  std::int64_t width = 0;
  std::int64_t height = 0;
  if (headerSize == 12) {
    // The old core header: 16-bit sizes, 3-byte palette entries.
    width = ReadU16(b, 18);
    height = ReadU16(b, 20);
    info.bitsPerPixel = static_cast<std::int32_t>(ReadU16(b, 24));
    info.paletteEntrySize = 3;
  } else {
    // 40 bytes from offset 14 reach byte 54, which covers the last field read here, at 46 to 49.
    if (headerSize < 40) return false;
    width = static_cast<std::int32_t>(ReadU32(b, 18));
    height = static_cast<std::int32_t>(ReadU32(b, 22));
    info.bitsPerPixel = static_cast<std::int32_t>(ReadU16(b, 28));
    compression = ReadU32(b, 30);
    colorsUsed = ReadU32(b, 46);
  }
  if (height < 0) {
    info.topDown = true;
    height = -height;
  }
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  if (width <= 0 || height <= 0 || width > kMax || height > kMax) return false;
  info.width = static_cast<std::int32_t>(width);
  info.height = static_cast<std::int32_t>(height);

  const std::int32_t bpp = info.bitsPerPixel;
  const std::size_t afterHeader = 14 + headerSize;
  std::size_t paletteStart = afterHeader;
  if (bpp == 1 || bpp == 4 || bpp == 8) {
    // Run-length encoding: 1 for 8-bit pictures, 2 for 4-bit ones, bottom-up only.
    info.rle = (bpp == 8 && compression == 1) || (bpp == 4 && compression == 2);
    if (compression != 0 && !info.rle) return false;
    if (info.rle && info.topDown) return false;
    const std::size_t full = std::size_t{1} << bpp;
    // Zero or an oversized count means the full table: a 4-bit picture that claims 300 colours
    // gets 16.
    info.paletteCount = (colorsUsed != 0 && colorsUsed < full) ? colorsUsed : full;
  } else if (bpp == 16 || bpp == 32) {
    std::uint32_t masks[3] = {0x7C00u, 0x03E0u, 0x001Fu};
    if (bpp == 32) {
      masks[0] = 0xFF0000u;
      masks[1] = 0xFF00u;
      masks[2] = 0xFFu;
    }
    if (compression == 3) {
      // Masks inside the longer headers, or as three words after the plain 40-byte one.
      std::size_t at = 14 + 40;
      if (headerSize == 40) {
        if (afterHeader + 12 > size) return false;
        paletteStart = afterHeader + 12;
      } else if (headerSize < 52) {
        // The three masks occupy bytes 54 to 65, so a longer header must have at least 52 bytes to
        // hold them.
        return false;
      }
      for (std::uint32_t& m : masks) {
        m = ReadU32(b, at);
        at += 4;
      }
    } else if (compression != 0) {
      return false;
    }
    info.red = MakeChannel(masks[0]);
    info.green = MakeChannel(masks[1]);
    info.blue = MakeChannel(masks[2]);
  } else if (bpp == 24) {
    if (compression != 0) return false;
  } else {
    return false;
  }
  info.paletteOffset = paletteStart;
  if (info.paletteCount != 0) {
    // Dividing the space left, instead of multiplying the count, keeps the test free of overflow.
    if (paletteStart > size || info.paletteCount > (size - paletteStart) / info.paletteEntrySize) {
      return false;
    }
  }

  info.pixelOffset = ReadU32(b, 10);
  // Must precede the return for encoded pictures, since ExpandIndices takes a subspan from this
  // offset.
  if (info.pixelOffset > size) return false;
  if (info.rle) return true;  // the stream is checked as it is expanded
  // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, so rowBytes is 9 and stride 12,
  // and two such rows need 12 + 9 = 21 bytes.
  const std::uint64_t rowBits = static_cast<std::uint64_t>(info.width) * bpp;
  info.stride = static_cast<std::size_t>((rowBits + 31) / 32 * 4);
  const std::uint64_t rowBytes = (rowBits + 7) / 8;
  // The last row need not carry its padding.
  const std::uint64_t needed =
      static_cast<std::uint64_t>(info.stride) * (static_cast<std::uint64_t>(info.height) - 1) +
      rowBytes;
  if (info.pixelOffset > size || needed > size - info.pixelOffset) return false;
  return true;
}

std::uint32_t PaletteColor(std::span<const std::uint8_t> b, const BitmapInfo& info,
                           std::uint32_t index) {
  if (index >= info.paletteCount) return 0;  // an index past the palette shows black
  // Entries are stored blue, green, red; the fourth byte of a 4-byte entry is ignored.
  const std::size_t at = info.paletteOffset + index * info.paletteEntrySize;
  return (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 1]) << 8) | b[at];
}

// Picture row y (0 = top), its first `count` pixels as 0x00RRGGBB.
void DecodeRow(std::span<const std::uint8_t> b, const BitmapInfo& info, std::int32_t y,
               std::uint32_t* out, std::int32_t count) {
  // In a bottom-up picture of 10 rows, y = 0 is file row 9.
  const std::int32_t fileRow = info.topDown ? y : info.height - 1 - y;
  if (info.rle) {
    // Expanded indices take one byte a pixel even for 4-bit pictures, without padding, so the row
    // step is width, not stride.
    const std::uint8_t* indices = info.indices.data() + static_cast<std::size_t>(fileRow) *
                                                            static_cast<std::size_t>(info.width);
    for (std::int32_t x = 0; x < count; ++x) out[x] = PaletteColor(b, info, indices[x]);
    return;
  }
  const std::size_t row = info.pixelOffset + static_cast<std::size_t>(fileRow) * info.stride;
  for (std::int32_t x = 0; x < count; ++x) {
    const std::size_t ux = static_cast<std::size_t>(x);
    switch (info.bitsPerPixel) {
      case 1:
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
        out[x] = PaletteColor(b, info, (b[row + ux / 8] >> (7 - ux % 8)) & 1u);
        break;
      case 4:
        // The even pixel is the high half of the byte.
        out[x] = PaletteColor(b, info, (b[row + ux / 2] >> (ux % 2 == 0 ? 4 : 0)) & 0xFu);
        break;
      case 8:
        out[x] = PaletteColor(b, info, b[row + ux]);
        break;
      case 24: {
        const std::size_t at = row + ux * 3;
        out[x] = (static_cast<std::uint32_t>(b[at + 2]) << 16) |
                 (static_cast<std::uint32_t>(b[at + 1]) << 8) | b[at];
        break;
      }
      // Only 16 and 32 bits get here, as ParseBitmap refuses other depths.
      default: {
        const std::uint32_t p =
            info.bitsPerPixel == 16 ? ReadU16(b, row + ux * 2) : ReadU32(b, row + ux * 4);
        out[x] = (Widen(info.red, p) << 16) | (Widen(info.green, p) << 8) | Widen(info.blue, p);
        break;
      }
    }
  }
}

// The indices of a run-length encoded picture, up to the size limit; false for a bad stream.
bool ExpandIndices(std::span<const std::uint8_t> file, BitmapInfo& info) {
  if (!info.rle) return true;
  // ParseBitmap has not compared an encoded picture's size with the file length, so a short file
  // can claim huge dimensions; they are limited before anything is expanded.
  if (info.width > platform::kMaxPictureSide || info.height > platform::kMaxPictureSide) {
    return false;
  }
  return ExpandBitmapRle(file.subspan(info.pixelOffset), info.width, info.height, info.bitsPerPixel,
                         info.indices);
}

}  // namespace

bool ReadBitmapIntoSurface(std::span<const std::uint8_t> file, Surface& surface) {
  BitmapInfo info;
  // Both steps finish before the first pixel is written, so a refused file leaves the surface
  // unchanged.
  if (!ParseBitmap(file, info) || !ExpandIndices(file, info)) return false;
  const std::int32_t w = std::min(info.width, surface.width);
  const std::int32_t h = std::min(info.height, surface.height);
  // One row buffer serves all rows. The max keeps a negative surface width from turning into an
  // enormous size_t.
  std::vector<std::uint32_t> row(static_cast<std::size_t>(std::max(w, 0)));
  for (std::int32_t y = 0; y < h; ++y) {
    DecodeRow(file, info, y, row.data(), w);
    std::uint16_t* dest = surface.Row(y);
    for (std::int32_t x = 0; x < w; ++x) {
      const std::uint32_t c = row[static_cast<std::size_t>(x)];
      dest[x] = PixelFromRgb((c >> 16) & 0xFFu, (c >> 8) & 0xFFu, c & 0xFFu);
    }
  }
  return true;
}

bool DecodeBitmap(std::span<const std::uint8_t> file, platform::Picture32& picture) {
  BitmapInfo info;
  if (!ParseBitmap(file, info)) return false;
  // The whole picture is allocated below: only up to the size limit.
  if (info.width > platform::kMaxPictureSide || info.height > platform::kMaxPictureSide) {
    return false;
  }
  if (!ExpandIndices(file, info)) return false;
  // Assigned only after every check, so picture keeps its old contents on failure.
  picture.width = info.width;
  picture.height = info.height;
  picture.pixels.assign(
      static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.height), 0);
  for (std::int32_t y = 0; y < info.height; ++y) {
    std::uint32_t* out = picture.pixels.data() + static_cast<std::size_t>(y) * info.width;
    DecodeRow(file, info, y, out, info.width);
    // DecodeRow leaves the top byte zero, so each pixel is made opaque here.
    for (std::int32_t x = 0; x < info.width; ++x) out[x] |= 0xFF000000u;
  }
  return true;
}

bool ReadBitmapSize(std::span<const std::uint8_t> file, std::int32_t& width, std::int32_t& height) {
  BitmapInfo info;
  // Expands an encoded picture completely just to validate it, so the call costs more than a
  // header read. The outputs are untouched on failure.
  if (!ParseBitmap(file, info) || !ExpandIndices(file, info)) return false;
  width = info.width;
  height = info.height;
  return true;
}

// An empty file succeeds with no bytes; after a read error, bytes holds what arrived before it.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  std::FILE* f = OpenFileToRead(path);
  if (f == nullptr) return false;
  std::uint8_t chunk[65536];
  bool ok = true;
  for (;;) {
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, f);
    bytes.insert(bytes.end(), chunk, chunk + got);
    // A short read means end of file or an error, and ferror tells which. A file of exactly 65536
    // bytes takes a second read, which returns 0.
    if (got < sizeof chunk) {
      ok = std::ferror(f) == 0;
      break;
    }
  }
  std::fclose(f);
  return ok;
}

bool LoadBitmapFile(const std::string& path, Surface& surface) {
  std::vector<std::uint8_t> bytes;
  // A failed read stops here, before the surface is touched.
  return ReadWholeFile(path, bytes) && ReadBitmapIntoSurface(bytes, surface);
}
