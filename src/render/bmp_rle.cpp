#include "render/bmp_rle.h"

bool ExpandBitmapRle(std::span<const std::uint8_t> stream, std::int32_t width, std::int32_t height,
                     std::int32_t bitsPerPixel, std::vector<std::uint8_t>& indices) {
  const bool four = bitsPerPixel == 4;
  const auto w = static_cast<std::size_t>(width);
  const auto h = static_cast<std::size_t>(height);
  indices.assign(w * h, 0);
  std::size_t x = 0;
  std::size_t y = 0;
  std::size_t pos = 0;
  const std::size_t size = stream.size();
  // The n-th pixel of a run alternates the two nibbles of its byte in the 4-bit form.
  auto pixel = [four](std::uint8_t byte, std::size_t n) -> std::uint8_t {
    if (!four) return byte;
    return n % 2 == 0 ? static_cast<std::uint8_t>(byte >> 4)
                      : static_cast<std::uint8_t>(byte & 0xF);
  };
  while (pos + 2 <= size) {
    const std::size_t count = stream[pos];
    const std::uint8_t value = stream[pos + 1];
    pos += 2;
    if (count > 0) {
      if (y >= h || count > w - x) return false;
      std::uint8_t* row = indices.data() + y * w;
      for (std::size_t n = 0; n < count; ++n) row[x + n] = pixel(value, n);
      x += count;
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
      continue;
    }
    if (value == 1) return true;  // end of the picture
    if (value == 2) {             // jump right and up
      if (pos + 2 > size) return false;
      const std::size_t dx = stream[pos];
      const std::size_t dy = stream[pos + 1];
      pos += 2;
      if (dx > w - x || dy > h - y || (dy == h - y && (dx > 0 || x > 0))) return false;
      x += dx;
      y += dy;
      continue;
    }
    // A literal run of `value` pixels, padded to a whole word.
    const std::size_t literal = value;
    const std::size_t bytes = four ? (literal + 1) / 2 : literal;
    const std::size_t padded = bytes + (bytes & 1);
    if (y >= h || literal > w - x || padded > size - pos) return false;
    std::uint8_t* row = indices.data() + y * w;
    for (std::size_t n = 0; n < literal; ++n) {
      row[x + n] = pixel(stream[pos + (four ? n / 2 : n)], n);
    }
    x += literal;
    pos += padded;
  }
  // A stream that stops without its end code is read as far as it goes; one cut inside a code
  // is not.
  return pos == size;
}
