/*
 * Works out a picture's width and height from the opening bytes of its file and judges them
 * against the limits, without decoding a pixel. ReadPictureSize tells the format by its signature,
 * or by the file name for TGA, and passes the bytes to a reader that checks lengths before it
 * indexes. A reader reports the size just as the header claims it, zero or negative included, so
 * true means only that a size was found. PictureSizeAllowed must follow, because it is the step
 * that refuses sizes out of range.
 */
#include "platform/picture_limits.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace platform {

namespace {

using Bytes = std::span<const std::uint8_t>;

// None of the Little and Big helpers checks bounds: the caller must make sure the last byte read,
// here at + 1, lies inside b.
std::uint32_t Little16(Bytes b, std::size_t at) {
  return b[at] | (static_cast<std::uint32_t>(b[at + 1]) << 8);
}
std::uint32_t Little32(Bytes b, std::size_t at) {
  return Little16(b, at) | (Little16(b, at + 2) << 16);
}
// Touches three bytes and no fourth, so the height at 27 in WebpSize fits a file of exactly 30
// bytes.
std::uint32_t Little24(Bytes b, std::size_t at) {
  return Little16(b, at) | (static_cast<std::uint32_t>(b[at + 2]) << 16);
}
std::uint32_t Big16(Bytes b, std::size_t at) {
  return (static_cast<std::uint32_t>(b[at]) << 8) | b[at + 1];
}
std::uint32_t Big32(Bytes b, std::size_t at) { return (Big16(b, at) << 16) | Big16(b, at + 2); }

bool Starts(Bytes b, std::size_t at, const char* tag, std::size_t length) {
  return b.size() >= at + length && std::memcmp(b.data() + at, tag, length) == 0;
}

bool Found(PictureSize& size, std::int64_t width, std::int64_t height) {
  size.width = width;
  size.height = height;
  return true;
}

bool BitmapSize(Bytes b, PictureSize& size) {
  if (b.size() < 26) return false;
  const std::uint32_t header = Little32(b, 14);
  // The 12-byte header has unsigned 16-bit sizes, the longer ones signed 32-bit sizes. The 14
  // bytes before it and its own 12 make the 26 checked above.
  if (header == 12) return Found(size, Little16(b, 18), Little16(b, 20));
  const auto width = static_cast<std::int32_t>(Little32(b, 18));
  const auto height = static_cast<std::int32_t>(Little32(b, 22));
  // A negative height is a top-down picture; INT_MIN has no positive counterpart in 32 bits.
  const std::int64_t rows = height < 0 ? -static_cast<std::int64_t>(height) : height;
  return Found(size, width, rows);
}

// Steps from segment to segment, starting after the two signature bytes, until a frame header
// gives the size.
bool JpegSize(Bytes b, PictureSize& size) {
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (b[at] != 0xFF) return false;
    const std::uint8_t marker = b[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    // These markers stand alone, with no length after them, so only their two bytes are passed.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    // The length counts its own two bytes but not the marker: a segment at 2 with length 16 puts
    // the next marker at 2 + 2 + 16 = 20.
    const std::uint32_t length = Big16(b, at + 2);
    if (length < 2) return false;
    // C4, C8 and CC lie in the range of the frame markers but carry no picture size.
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (at + 9 > b.size()) return false;
      // The height comes before the width, after the marker, the length and one byte of sample
      // precision.
      return Found(size, Big16(b, at + 7), Big16(b, at + 5));
    }
    if (marker == 0xD9 || marker == 0xDA) return false;  // no frame header before the data
    at += 2 + length;
  }
  return false;
}

bool GifSize(Bytes b, PictureSize& size) {
  if (b.size() < 13) return false;
  std::int64_t width = Little16(b, 6);
  std::int64_t height = Little16(b, 8);
  std::size_t at = 13;
  // A global colour table follows the 13 bytes when the top bit is set. Low bits of 7 give 3 << 8
  // = 768 bytes, so the blocks start at 781.
  if ((b[10] & 0x80) != 0) at += 3u << ((b[10] & 7) + 1);
  // The first image may be larger than the screen it is placed on; the decoder sizes by it.
  while (at < b.size()) {
    if (b[at] == 0x2C) {
      if (at + 9 > b.size()) return false;
      // The larger value of each side counts: a 100 x 100 screen with a 300 x 50 image gives 300 x
      // 100.
      width = std::max<std::int64_t>(width, Little16(b, at + 5));
      height = std::max<std::int64_t>(height, Little16(b, at + 7));
      return Found(size, width, height);
    }
    if (b[at] != 0x21 || at + 2 > b.size()) return false;
    at += 2;  // extension introducer and label, then sub-blocks to a zero length
    while (at < b.size() && b[at] != 0) at += 1u + b[at];
    // Passes the zero that ends the sub-blocks. If the file ended inside them, at is now past the
    // end and the loop stops with false.
    ++at;
  }
  return false;
}

bool WebpSize(Bytes b, PictureSize& size) {
  if (Starts(b, 12, "VP8 ", 4) && b.size() >= 30) {
    // The size takes 14 bits; the two above it are a scaling hint and are masked off.
    return Found(size, Little16(b, 26) & 0x3FFF, Little16(b, 28) & 0x3FFF);
  }
  if (Starts(b, 12, "VP8L", 4) && b.size() >= 25) {
    const std::uint32_t bits = Little32(b, 21);
    // Both sides are stored less one, 14 bits each, so zero bits mean 1 x 1.
    return Found(size, (bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
  }
  if (Starts(b, 12, "VP8X", 4) && b.size() >= 30) {
    const std::uint32_t width = Little24(b, 24) + 1;
    const std::uint32_t height = Little24(b, 27) + 1;
    return Found(size, width, height);
  }
  return false;
}

// "P1".."P7": the width and height are the first two numbers, after blanks and comments (P7
// names them WIDTH and HEIGHT).
bool PnmSize(Bytes b, PictureSize& size) {
  std::size_t at = 2;
  std::int64_t numbers[2] = {0, 0};
  const bool pam = b[1] == '7';
  for (std::int64_t& n : numbers) {
    for (;;) {
      while (at < b.size() && std::isspace(b[at])) ++at;
      if (at < b.size() && b[at] == '#') {
        while (at < b.size() && b[at] != '\n') ++at;
        continue;
      }
      if (pam && at < b.size() && std::isalpha(b[at])) {
        while (at < b.size() && !std::isspace(b[at])) ++at;  // a key of the header
        continue;
      }
      break;
    }
    // The digit loop below stops once n reaches 2^40, so a long run of digits cannot overflow it,
    // and such a value is still far over kMaxPictureSide.
    if (at >= b.size() || !std::isdigit(b[at])) return false;
    while (at < b.size() && std::isdigit(b[at]) && n < (1ll << 40)) n = n * 10 + (b[at++] - '0');
  }
  return Found(size, numbers[0], numbers[1]);
}

// Ignores case. The casts matter because tolower is undefined for a negative char.
bool EndsWithTga(std::string_view name) {
  if (name.size() < 4) return false;
  const std::string_view ext = name.substr(name.size() - 4);
  return ext[0] == '.' && std::tolower(static_cast<unsigned char>(ext[1])) == 't' &&
         std::tolower(static_cast<unsigned char>(ext[2])) == 'g' &&
         std::tolower(static_cast<unsigned char>(ext[3])) == 'a';
}

}  // namespace

bool ReadPictureSize(std::span<const std::uint8_t> bytes, std::string_view fileName,
                     PictureSize& size) {
  const Bytes b = bytes;
  if (Starts(b, 0, "BM", 2)) return BitmapSize(b, size);
  if (Starts(b, 0, "\x89PNG\r\n\x1a\n", 8)) {
    // The size is read only when IHDR is the first chunk: 8 signature bytes and a 4-byte length
    // put its name at 12.
    if (b.size() < 24 || !Starts(b, 12, "IHDR", 4)) return false;
    return Found(size, Big32(b, 16), Big32(b, 20));
  }
  if (Starts(b, 0, "\xFF\xD8", 2)) return JpegSize(b, size);
  if (Starts(b, 0, "GIF87a", 6) || Starts(b, 0, "GIF89a", 6)) return GifSize(b, size);
  if (Starts(b, 0, "RIFF", 4) && Starts(b, 8, "WEBP", 4)) return WebpSize(b, size);
  if (Starts(b, 0, "qoif", 4)) {
    if (b.size() < 12) return false;
    return Found(size, Big32(b, 4), Big32(b, 8));
  }
  // The third byte must be a blank. PnmSize reads b[1] unchecked and relies on the length test
  // here.
  if (b.size() >= 3 && b[0] == 'P' && b[1] >= '1' && b[1] <= '7' && std::isspace(b[2])) {
    return PnmSize(b, size);
  }
  // PCX has just one fixed byte, so the version and encoding bytes must be plausible too.
  if (b.size() >= 12 && b[0] == 0x0A && b[1] <= 5 && b[2] <= 1) {
    // PCX: the picture spans xmin..xmax, ymin..ymax inclusive.
    const std::int64_t width = static_cast<std::int64_t>(Little16(b, 8)) - Little16(b, 4) + 1;
    // Signed 64-bit arithmetic keeps a reversed span from wrapping: 0 - 10 + 1 gives -9, which
    // PictureSizeAllowed refuses.
    const std::int64_t height = static_cast<std::int64_t>(Little16(b, 10)) - Little16(b, 6) + 1;
    return Found(size, width, height);
  }
  // Comes last, so a PNG named ".tga" has already been read as a PNG.
  if (EndsWithTga(fileName) && b.size() >= 18) return Found(size, Little16(b, 12), Little16(b, 14));
  return false;
}

bool PictureSizeAllowed(const PictureSize& size, std::string& reason) {
  const std::string pixels =
      std::to_string(size.width) + " x " + std::to_string(size.height) + " pixels";
  if (size.width <= 0 || size.height <= 0 || size.width > kMaxPictureSide ||
      size.height > kMaxPictureSide) {
    reason = pixels + ", outside 1 to " + std::to_string(kMaxPictureSide) + " a side";
    return false;
  }
  // Both sides are at most 8192 here, so the product cannot overflow. 8192 x 2048 is exactly the
  // limit and passes; 8192 x 2049 does not.
  if (size.width * size.height > kMaxPicturePixels) {
    reason = pixels + ", more than " + std::to_string(kMaxPicturePixels / 1000000) +
             " megapixels in all";
    return false;
  }
  return true;
}

}  // namespace platform
