// Small fixtures for the pixel tests: surfaces filled in the test, pair access, BMP files built
// byte by byte.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "render/surface.h"

namespace render_test {

// Fixtures that give pixel tests their input: surfaces of one 16-bit value, 32-bit access to two
// neighbouring pixels, and BMP files in memory. A test describes a file in a BmpSpec, and MakeBmp
// lays it out through PutLe without checking that the fields agree with each other.
inline Surface MakeSurface(std::int32_t w, std::int32_t h, std::uint16_t fill = 0) {
  Surface s;
  s.Create(w, h);
  for (auto& p : s.pixels) p = fill;
  return s;
}

// Copies pixels x and x + 1 as one value. memcpy lets x be odd, where a 32-bit load could be
// misaligned; x + 1 must still lie in the row.
inline std::uint32_t PairAt(const Surface& s, std::int32_t x, std::int32_t y) {
  std::uint32_t v;
  std::memcpy(&v, s.Row(y) + x, sizeof v);
  return v;
}

inline void SetPair(Surface& s, std::int32_t x, std::int32_t y, std::uint32_t v) {
  std::memcpy(s.Row(y) + x, &v, sizeof v);
}

// Overwrites bytes in place and does not grow b, so at + bytes must fit. Keep bytes at 4 or less:
// a shift by 32 is undefined for this type.
inline void PutLe(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + static_cast<std::size_t>(i)] = (v >> (8 * i)) & 0xFFu;
}

struct BmpSpec {
  std::int32_t width = 1;
  std::int32_t height = 1;  // negative: top-down
  std::uint16_t bitsPerPixel = 24;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB
  std::vector<std::uint32_t> masks;    // written after the header when given
  std::vector<std::uint8_t> rows;      // pixel rows as stored, padding included
};

inline std::vector<std::uint8_t> MakeBmp(const BmpSpec& spec) {
  // Masks and palette entries take 4 bytes each, so two palette colours and no masks put the
  // pixels at 54 + 8 = 62.
  const std::size_t extra = spec.masks.size() * 4 + spec.palette.size() * 4;
  const std::size_t offset = 54 + extra;
  std::vector<std::uint8_t> b(offset + spec.rows.size(), 0);
  b[0] = 'B';
  b[1] = 'M';
  PutLe(b, 2, static_cast<std::uint32_t>(b.size()), 4);
  PutLe(b, 10, static_cast<std::uint32_t>(offset), 4);
  PutLe(b, 14, 40, 4);
  PutLe(b, 18, static_cast<std::uint32_t>(spec.width), 4);
  PutLe(b, 22, static_cast<std::uint32_t>(spec.height), 4);
  PutLe(b, 26, 1, 2);
  PutLe(b, 28, spec.bitsPerPixel, 2);
  PutLe(b, 30, spec.compression, 4);
  PutLe(b, 46, spec.colorsUsed, 4);
  std::size_t at = 54;
  for (std::uint32_t m : spec.masks) {
    PutLe(b, at, m, 4);
    at += 4;
  }
  for (std::uint32_t c : spec.palette) {
    PutLe(b, at, c, 4);  // blue, green, red, 0
    at += 4;
  }
  std::memcpy(b.data() + offset, spec.rows.data(), spec.rows.size());
  return b;
}

}  // namespace render_test
