/*
 * Implements the colour arithmetic, the pixel buffer, its encoding as a bitmap, and a
 * crash-resistant file write. The canvas keeps colour and opacity in two parallel arrays. Painting
 * ends in Set or Clear, which check the bounds and update both arrays together, so shapes may hang
 * over the edge. EncodeBmp turns the colours into bytes, and WriteFileAtomically can put such
 * bytes on disk.
 */
#include "canvas.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace artgen {

namespace {

std::uint8_t Clamp255(std::int32_t v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// Low byte first, the order the bitmap format requires whatever the host's byte order.
void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

}  // namespace

Rgb Mix(Rgb a, Rgb b, std::int32_t t) {
  t = std::clamp(t, 0, 256);
  // The difference is signed, so the mix works in both directions: from 200 to 100 at t = 64 gives
  // 200 - 25 = 175.
  auto ch = [t](std::int32_t x, std::int32_t y) { return Clamp255(x + ((y - x) * t) / 256); };
  return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b)};
}

Rgb Scale(Rgb c, std::int32_t percent) {
  return {Clamp255(c.r * percent / 100), Clamp255(c.g * percent / 100),
          Clamp255(c.b * percent / 100)};
}

Rgb Lighten(Rgb c, std::int32_t t) { return Mix(c, Rgb{255, 255, 255}, t); }

Rgb Add(Rgb a, Rgb b) { return {Clamp255(a.r + b.r), Clamp255(a.g + b.g), Clamp255(a.b + b.b)}; }

// Dropping three bits tests the coarser 5-bit case. A green of 4..7 would survive in 5-6-5 but not
// in 5-5-5, so it counts as the key.
bool ReadsAsKey(Rgb c) { return (c.r >> 3) == 0 && (c.g >> 3) == 0 && (c.b >> 3) == 0; }

// A new canvas is fully transparent.
Canvas::Canvas(std::int32_t width, std::int32_t height)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * height, kKey),
      opaque_(static_cast<std::size_t>(width) * height, 0) {}

void Canvas::Set(std::int32_t x, std::int32_t y, Rgb c) {
  if (!Inside(x, y)) return;
  // 8 is the smallest channel value that is not zero after losing three bits.
  if (ReadsAsKey(c)) c = Rgb{8, 8, 8};
  const std::size_t i = static_cast<std::size_t>(y) * width_ + x;
  pixels_[i] = c;
  opaque_[i] = 1;
}

void Canvas::Blend(std::int32_t x, std::int32_t y, Rgb c, std::int32_t alpha) {
  if (!Inside(x, y) || alpha <= 0) return;
  // There is no colour underneath to mix with, so coverage is decided by a threshold.
  if (!Opaque(x, y)) {
    if (alpha >= 128) Set(x, y, c);
    return;
  }
  Set(x, y, Mix(Get(x, y), c, alpha));
}

void Canvas::Clear(std::int32_t x, std::int32_t y) {
  if (!Inside(x, y)) return;
  const std::size_t i = static_cast<std::size_t>(y) * width_ + x;
  // Written directly, because Set would lift the key colour and mark the pixel opaque.
  pixels_[i] = kKey;
  opaque_[i] = 0;
}

void Canvas::ClearRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  for (std::int32_t j = y; j < y + h; ++j)
    for (std::int32_t i = x; i < x + w; ++i) Clear(i, j);
}

bool Canvas::Opaque(std::int32_t x, std::int32_t y) const {
  return Inside(x, y) && opaque_[static_cast<std::size_t>(y) * width_ + x] != 0;
}

Rgb Canvas::Get(std::int32_t x, std::int32_t y) const {
  // Since Set never stores the key, a result of kKey means a transparent or outside pixel.
  if (!Inside(x, y)) return kKey;
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Canvas::FillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, Rgb c) {
  for (std::int32_t j = y; j < y + h; ++j)
    for (std::int32_t i = x; i < x + w; ++i) Set(i, j, c);
}

void Canvas::FillGradientV(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, Rgb top,
                           Rgb bottom) {
  for (std::int32_t j = 0; j < h; ++j) {
    // Dividing by h - 1 makes the last row reach bottom exactly: five rows give 0, 64, 128, 192
    // and 256. A single row takes top and avoids dividing by zero.
    const Rgb c = Mix(top, bottom, h > 1 ? j * 256 / (h - 1) : 0);
    for (std::int32_t i = 0; i < w; ++i) Set(x + i, y + j, c);
  }
}

void Canvas::FillGradientH(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, Rgb left,
                           Rgb right) {
  for (std::int32_t i = 0; i < w; ++i) {
    const Rgb c = Mix(left, right, w > 1 ? i * 256 / (w - 1) : 0);
    for (std::int32_t j = 0; j < h; ++j) Set(x + i, y + j, c);
  }
}

void Canvas::CopyFrom(const Canvas& src, std::int32_t sx, std::int32_t sy, std::int32_t w,
                      std::int32_t h, std::int32_t dx, std::int32_t dy) {
  for (std::int32_t j = 0; j < h; ++j)
    for (std::int32_t i = 0; i < w; ++i) {
      // Transparent source pixels erase the target, so this replaces the rectangle and does not
      // overlay it.
      if (src.Opaque(sx + i, sy + j))
        Set(dx + i, dy + j, src.Get(sx + i, sy + j));
      else
        Clear(dx + i, dy + j);
    }
}

std::vector<std::uint8_t> Canvas::EncodeBmp() const {
  // Bitmap rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width_) * 3 + 3) & ~3u;
  const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height_);
  std::vector<std::uint8_t> out;
  out.reserve(54 + imageBytes);
  out.push_back('B');
  out.push_back('M');
  PutU32(out, 54 + imageBytes);
  PutU32(out, 0);
  // The pixels start after the 14-byte file header and the 40-byte info header.
  PutU32(out, 54);
  PutU32(out, 40);
  PutU32(out, static_cast<std::uint32_t>(width_));
  PutU32(out, static_cast<std::uint32_t>(height_));  // positive: rows stored bottom-up
  PutU16(out, 1);
  PutU16(out, 24);
  PutU32(out, 0);
  PutU32(out, imageBytes);
  PutU32(out, 2835);  // 72 dpi
  PutU32(out, 2835);
  PutU32(out, 0);
  PutU32(out, 0);
  for (std::int32_t y = height_ - 1; y >= 0; --y) {
    for (std::int32_t x = 0; x < width_; ++x) {
      const Rgb c = pixels_[static_cast<std::size_t>(y) * width_ + x];
      // The format stores blue first.
      out.push_back(c.b);
      out.push_back(c.g);
      out.push_back(c.r);
    }
    for (std::uint32_t pad = static_cast<std::uint32_t>(width_) * 3; pad < rowBytes; ++pad)
      out.push_back(0);
  }
  return out;
}

bool WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::string temp = path + ".tmp";
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The call stands before "&& ok" so that it runs even after an earlier failure; the same order
  // below makes sure the file is closed.
  ok = std::fflush(file) == 0 && ok;
  ok = fsync(fileno(file)) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  // Renaming only after a successful sync and close keeps the old file in place until the new
  // bytes are complete.
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    std::remove(temp.c_str());
    return false;
  }
  // Sync the folder too, so the rename itself survives a crash.
  const auto slash = path.find_last_of('/');
  // The slash is kept, so a file directly under the root gives "/" and not an empty name.
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  // From here on, false means that the new file is in place but its folder entry may not be on
  // disk yet.
  if (dir < 0) return false;
  ok = fsync(dir) == 0;
  return close(dir) == 0 && ok;
}

}  // namespace artgen
