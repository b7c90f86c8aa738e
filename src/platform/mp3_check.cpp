#include "platform/mp3_check.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// The bytes of the frame starting at b[at], or 0 when no frame header stands there; -1 for a
// free-format frame, whose length the header does not give.
std::int64_t FrameLength(std::span<const std::uint8_t> b, std::size_t at) {
  if (b.size() - at < 4 || b[at] != 0xFF || (b[at + 1] & 0xE0) != 0xE0) return 0;
  const std::uint32_t version = (b[at + 1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
  const std::uint32_t layer = (b[at + 1] >> 1) & 3;    // 1: III, 2: II, 3: I
  const std::uint32_t bitrate = b[at + 2] >> 4;
  const std::uint32_t rate = (b[at + 2] >> 2) & 3;
  const std::uint32_t padding = (b[at + 2] >> 1) & 1;
  if (version == 1 || layer == 0 || bitrate == 15 || rate == 3 || (b[at + 3] & 3) == 2) return 0;
  if (bitrate == 0) return -1;
  static constexpr std::int32_t kKbits[2][3][15] = {
      // MPEG 1: layers I, II, III
      {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
       {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
       {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
      // MPEG 2 and 2.5
      {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
  static constexpr std::int32_t kRates[3] = {44100, 48000, 32000};
  const bool mpeg1 = version == 3;
  const std::int64_t bits = std::int64_t{kKbits[mpeg1 ? 0 : 1][3 - layer][bitrate]} * 1000;
  const std::int64_t hz = kRates[rate] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
  if (layer == 3) return (12 * bits / hz + padding) * 4;
  if (layer == 1 && !mpeg1) return 72 * bits / hz + padding;
  return 144 * bits / hz + padding;
}

bool StartsWith(std::span<const std::uint8_t> b, std::size_t at, const char* text) {
  const std::size_t n = std::strlen(text);
  return b.size() - at >= n && std::memcmp(b.data() + at, text, n) == 0;
}

// What may close a file after its last frame.
bool IsTrailer(std::span<const std::uint8_t> b, std::size_t at) {
  if (StartsWith(b, at, "TAG") && b.size() - at == 128) return true;
  if (StartsWith(b, at, "APETAGEX") || StartsWith(b, at, "LYRICSBEGIN")) return true;
  return std::all_of(b.begin() + static_cast<std::ptrdiff_t>(at), b.end(),
                     [](std::uint8_t c) { return c == 0; });
}

}  // namespace

bool FindMp3Damage(std::span<const std::uint8_t> b, std::size_t& damageAt) {
  std::size_t pos = 0;
  // ID3v2 tags: "ID3", version, flags, a size in four bytes of seven bits, a footer of 10.
  while (StartsWith(b, pos, "ID3") && b.size() - pos >= 10) {
    std::size_t size = 0;
    for (std::size_t i = 6; i < 10; ++i) size = size << 7 | (b[pos + i] & 0x7Fu);
    const std::size_t whole = 10 + size + ((b[pos + 5] & 0x10) != 0 ? 10 : 0);
    if (whole > b.size() - pos) {
      damageAt = pos;
      return true;
    }
    pos += whole;
  }
  // The first frame: a header whose frame is followed by another (or the end), within the
  // padding an encoder leaves after the tags.
  const std::size_t searchEnd = std::min(b.size(), pos + (std::size_t{64} << 10));
  std::size_t first = pos;
  for (; first < searchEnd; ++first) {
    const std::int64_t length = FrameLength(b, first);
    if (length < 0) return false;
    if (length == 0) continue;
    const std::size_t next = first + static_cast<std::size_t>(length);
    if (next >= b.size() || FrameLength(b, next) != 0) break;
  }
  if (first >= searchEnd) {
    damageAt = pos;
    return true;
  }
  pos = first;
  while (pos < b.size()) {
    const std::int64_t length = FrameLength(b, pos);
    if (length < 0) return false;
    if (length == 0) {
      if (IsTrailer(b, pos)) return false;
      damageAt = pos;
      return true;
    }
    // A last frame cut by the end of the file plays as far as it goes.
    pos += std::min(static_cast<std::size_t>(length), b.size() - pos);
  }
  return false;
}

}  // namespace platform
