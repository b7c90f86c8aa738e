// Sixteen wallpaper designs per theme: eight pattern families, each in two variants, coloured
// from the theme's palette. Everything is computed from the picture number alone, so the output
// never changes between runs.
#include "wallpapers/wallpapers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "canvas.h"

namespace {

// The play area at full resolution: the default region shows the picture unscaled.
constexpr std::int32_t kWidth = 384;
constexpr std::int32_t kHeight = 448;
constexpr std::int32_t kPictures = 16;
constexpr double kPi = 3.14159265358979323846;

// Channels run on the 0 to 255 scale but stay doubles, so designs can add and scale light freely;
// nothing is rounded or clamped until Channel.
struct Colour {
  double r = 0;
  double g = 0;
  double b = 0;
};

// Does not clamp t; both callers pass a Smooth result, which lies in 0 to 1.
Colour Mix(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Colour Times(Colour a, double k) { return {a.r * k, a.g * k, a.b * k}; }
Colour Plus(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

struct Palette {
  Colour deep;
  Colour mid;
  Colour accent;
};

// Dark grounds with one livelier accent; the brightest point stays near half brightness.
constexpr std::array<Palette, 3> kPalettes = {{
    {{8, 10, 34}, {34, 46, 104}, {96, 72, 150}},  // night blue and violet
    {{26, 16, 9}, {92, 60, 30}, {36, 92, 98}},    // bronze and verdigris
    {{7, 26, 15}, {38, 84, 44}, {118, 106, 38}},  // leaf green and amber
}};

// A small fixed generator for the picture's own parameters.
class Dice {
 public:
  // The odd multiplier gives different seeds different states. The one seed that maps to state 0
  // would make Next return 0 forever, since shifts and xors cannot leave zero.
  explicit Dice(std::uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {}
  // Three xorshift steps, then the remainder as a fraction: 0 up to 0.999999 in millionths.
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_ % 1000000u) / 1000000.0;
  }
  double Between(double lo, double hi) { return lo + (hi - lo) * Next(); }

 private:
  std::uint32_t state_;
};

double Smooth(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

struct Spot {
  double x, y, radius, weight;
};

class Design {
 public:
  // Splits the number into family and variant: 11 gives family 3 (Silk), flipped. The seed leaves
  // the palette out, so a number has the same shapes in each theme. The order of the draws is part
  // of the picture: an extra or moved draw changes every value after it.
  Design(const Palette& palette, std::int32_t number) : p_(palette), family_(number % 8) {
    Dice dice(static_cast<std::uint32_t>(number * 7919 + 17));
    flip_ = number >= 8;
    phase_ = dice.Between(0, 2 * kPi);
    // Radians per pixel: freq_ alone repeats every 185 to 349 pixels, freq2_ every 449 to 1047,
    // which is wider than the picture.
    freq_ = dice.Between(0.018, 0.034);
    freq2_ = dice.Between(0.006, 0.014);
    cx_ = dice.Between(0.2, 0.8) * kWidth;
    cy_ = dice.Between(0.2, 0.8) * kHeight;
    cx2_ = dice.Between(0.1, 0.9) * kWidth;
    cy2_ = dice.Between(0.1, 0.9) * kHeight;
    for (Spot& s : spots_) {
      // A braced list is evaluated left to right, so x, y, radius and weight take their draws in
      // that order; arguments of a function call would have no fixed order.
      s = {dice.Between(0, kWidth), dice.Between(0, kHeight), dice.Between(18, 72),
           dice.Between(0.3, 1.0)};
    }
    // p_ is this design's own copy, so the swap leaves the shared palette table alone. It
    // recolours the ground as well as the pattern.
    if (flip_) std::swap(p_.mid, p_.accent);
  }

  // Takes whole pixel coordinates with y = 0 at the top, and returns ground plus pattern, both
  // dimmed by the vignette.
  Colour At(double x, double y) const {
    if (flip_) x = kWidth - 1 - x;
    // A quiet vertical ground, darker at the edges, under every design.
    const Colour ground = Mix(p_.deep, Times(p_.mid, 0.55), Smooth(y / kHeight * 0.9));
    const double dx = (x - kWidth / 2.0) / kWidth;
    const double dy = (y - kHeight / 2.0) / kHeight;
    // The factor is 1 at the centre and about 0.68 in the middle of an edge. In a corner the
    // squared distance is 0.5, times 2.2 is 1.1, which Smooth clamps to 1, leaving 0.45.
    const double vignette = 1.0 - 0.55 * Smooth((dx * dx + dy * dy) * 2.2);
    return Times(Plus(ground, Pattern(x, y)), vignette);
  }

 private:
  // Returns only the light that At adds to the ground. Family 7 takes the default branch, so every
  // path returns.
  Colour Pattern(double x, double y) const {
    switch (family_) {
      case 0:
        return Bokeh(x, y);
      case 1:
        return Ripples(x, y);
      case 2:
        return Plasma(x, y);
      case 3:
        return Silk(x, y);
      case 4:
        return Lattice(x, y);
      case 5:
        return Aurora(x, y);
      case 6:
        return Rays(x, y);
      default:
        return Cells(x, y);
    }
  }

  // d counts in radii, so a spot gives nothing beyond d = 1. The second factor rises from 0.6 at
  // the centre to 1 at d = 0.71, which flattens the disc. The cap stops overlapping spots at 1.6 *
  // 0.32, about half the accent.
  Colour Bokeh(double x, double y) const {
    double light = 0;
    for (const Spot& s : spots_) {
      const double d = std::hypot(x - s.x, y - s.y) / s.radius;
      light += s.weight * (1.0 - Smooth(d)) * (0.6 + 0.4 * Smooth(d * 1.4));
    }
    return Times(p_.accent, 0.32 * std::min(light, 1.6));
  }

  // Two ring systems overlap; a + b lies in -2 to 2, so t lies in 0 to 1. Squaring t keeps the
  // accent to the shared crests: t = 0.5 yields only 0.16 before the 0.18 factor.
  Colour Ripples(double x, double y) const {
    const double a = std::sin(std::hypot(x - cx_, y - cy_) * freq_ * 1.4 + phase_);
    const double b = std::sin(std::hypot(x - cx2_, y - cy2_) * freq_ + phase_ * 0.5);
    const double t = 0.5 + 0.25 * (a + b);
    return Plus(Times(p_.mid, 0.45 * t), Times(p_.accent, 0.18 * Smooth(t * t)));
  }

  // Four sines sum to -4 to 4, which the division by 8 brings to 0 to 1.
  Colour Plasma(double x, double y) const {
    const double v = std::sin(x * freq_ + phase_) + std::sin(y * freq_ * 0.8 - phase_) +
                     std::sin((x + y) * freq2_ * 1.6) +
                     std::sin(std::hypot(x - cx_, y - cy_) * freq_ * 0.7);
    const double t = 0.5 + v / 8.0;
    return Mix(Times(p_.mid, 0.25), Times(p_.accent, 0.42), Smooth(t));
  }

  // The inner sine bends the slanted stripes by up to 2.2 radians. The cube narrows the sheen:
  // 0.125 at wave 0, 1 at wave 1.
  Colour Silk(double x, double y) const {
    const double wave = std::sin((x + y * 0.6) * freq_ + 2.2 * std::sin(y * freq2_ + phase_));
    const double sheen = std::pow(0.5 + 0.5 * wave, 3.0);
    return Plus(Times(p_.mid, 0.22 + 0.18 * wave), Times(p_.accent, 0.3 * sheen));
  }

  Colour Lattice(double x, double y) const {
    const double cell = 48.0;
    // The added 8 cells keep the fmod argument positive down to x = -384 without moving the
    // pattern, as they are whole cells.
    const double u = std::fmod(x + cell * 8, cell) / cell - 0.5;
    const double v = std::fmod(y + cell * 0.5 + cell * 8, cell) / cell - 0.5;
    const double diamond = std::abs(u) + std::abs(v);  // 0 at the centre, 0.5 on the edges
    // The bevel starts at 0.38 and is full from 0.505, so the area out to the cell corners, where
    // diamond reaches 1, takes the accent too.
    const double bevel = Smooth((diamond - 0.38) * 8.0);
    const double glow = 0.5 + 0.5 * std::sin(y * freq2_ + phase_);
    return Plus(Times(p_.mid, 0.2 + 0.2 * (1 - diamond)), Times(p_.accent, 0.26 * bevel * glow));
  }

  Colour Aurora(double x, double y) const {
    const double centre = kHeight * 0.38 + 46 * std::sin(x * freq2_ + phase_) +
                          18 * std::sin(x * freq_ * 1.7 + phase_ * 2);
    // A bell curve across the curtain: 70 pixels from the centre line the light is down to 0.37.
    const double band = std::exp(-std::pow((y - centre) / 70.0, 2.0));
    const double curtain = 0.55 + 0.45 * std::sin(x * freq_ * 2.3 + std::sin(y * 0.02) * 1.5);
    // A few faint stars above the curtain.
    const auto ix = static_cast<std::uint32_t>(x);
    const auto iy = static_cast<std::uint32_t>(y);
    // Hashes the pixel position, so stars need no stored list and stay put between runs. Unsigned
    // products wrap the same everywhere; roughly one pixel in 1500 qualifies.
    const std::uint32_t h = (ix * 73856093u) ^ (iy * 19349663u) ^ 0x5bd1e995u;
    const double star = (h % 1500u == 0 && y < centre) ? 0.9 : 0.0;
    return Plus(Times(p_.accent, 0.5 * band * curtain), Times({120, 120, 130}, star * 0.5));
  }

  Colour Rays(double x, double y) const {
    const double ox = flip_ ? kWidth * 1.1 : -kWidth * 0.1;
    // The origin lies outside the picture, above the top edge, so the point where all rays meet is
    // never drawn.
    const double oy = -kHeight * 0.15;
    const double angle = std::atan2(y - oy, x - ox);
    const double r = std::hypot(x - ox, y - oy);
    const double ray = std::pow(0.5 + 0.5 * std::sin(angle * 26 + phase_ + r * 0.004), 2.0);
    const double fall = 1.0 - Smooth(r / (kHeight * 1.4));
    return Plus(Times(p_.accent, 0.3 * ray * fall), Times(p_.mid, 0.25 * fall));
  }

  // The difference between the two nearest spot distances is 0 on a cell border, and the border
  // light fades out as it grows to 6 pixels. The nearest spot's weight sets the cell's brightness.
  Colour Cells(double x, double y) const {
    double nearest = 1e9;
    double second = 1e9;
    std::size_t which = 0;
    for (std::size_t i = 0; i < spots_.size(); ++i) {
      const double d = std::hypot(x - spots_[i].x, y - spots_[i].y);
      if (d < nearest) {
        // The old nearest must move down before it is overwritten, or second would lose it.
        second = nearest;
        nearest = d;
        which = i;
      } else if (d < second) {
        second = d;
      }
    }
    const double edge = 1.0 - Smooth((second - nearest) / 6.0);
    const double tone = spots_[which].weight;
    return Plus(Times(p_.mid, 0.16 + 0.22 * tone), Times(p_.accent, 0.35 * edge));
  }

  Palette p_;
  std::int32_t family_;
  bool flip_ = false;
  double phase_ = 0, freq_ = 0, freq2_ = 0, cx_ = 0, cy_ = 0, cx2_ = 0, cy2_ = 0;
  // Bokeh reads these as discs, Cells as cell centres without using the radius.
  std::array<Spot, 24> spots_{};
};

// 4 x 4 ordered dither, so the game's 5-6-5 truncation shows no bands in the gradients.
constexpr std::array<std::int32_t, 16> kBayer = {0, 8,  2, 10, 12, 4, 14, 6,
                                                 3, 11, 1, 9,  15, 7, 13, 5};

// Shifts the value by less than half a step either way, depending on the pixel's place in the 4 x
// 4 tile. Value 20 with step 8 becomes 16 at (0, 0) and 24 at (0, 3). The clamp catches shifts
// past 0 or 255.
std::uint8_t Channel(double value, std::int32_t x, std::int32_t y, double step) {
  const double threshold = (kBayer[static_cast<std::size_t>((y & 3) * 4 + (x & 3))] + 0.5) / 16.0;
  const double dithered = value + (threshold - 0.5) * step;
  const auto rounded = static_cast<std::int32_t>(std::lround(dithered));
  return static_cast<std::uint8_t>(std::clamp(rounded, 0, 255));
}

// Writes the low byte first whatever the host's byte order: 2835 becomes 0x13, 0x0B. The buffer
// must already reach at + count.
void PutLe(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, int count) {
  for (int i = 0; i < count; ++i) {
    bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

// Builds a 24-bit BMP in memory: 14 + 40 header bytes, then rows padded to a multiple of 4, with
// pixels in blue, green, red order. Header fields not set here keep the zero fill, including the
// one for no compression.
std::vector<std::uint8_t> EncodePicture(const Design& design) {
  const std::int32_t stride = (kWidth * 3 + 3) / 4 * 4;
  const std::size_t dataSize = static_cast<std::size_t>(stride) * kHeight;
  std::vector<std::uint8_t> bytes(54 + dataSize, 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
  PutLe(bytes, 2, static_cast<std::uint32_t>(bytes.size()), 4);
  PutLe(bytes, 10, 54, 4);
  PutLe(bytes, 14, 40, 4);
  PutLe(bytes, 18, kWidth, 4);
  PutLe(bytes, 22, kHeight, 4);  // bottom-up rows
  PutLe(bytes, 26, 1, 2);
  PutLe(bytes, 28, 24, 2);
  PutLe(bytes, 34, static_cast<std::uint32_t>(dataSize), 4);
  PutLe(bytes, 38, 2835, 4);  // 72 dots per inch
  PutLe(bytes, 42, 2835, 4);
  for (std::int32_t y = 0; y < kHeight; ++y) {
    // The top picture row goes last in the file, to match the positive height in the header.
    std::uint8_t* row = bytes.data() + 54 + static_cast<std::size_t>(kHeight - 1 - y) * stride;
    for (std::int32_t x = 0; x < kWidth; ++x) {
      const Colour c = design.At(x, y);
      // Steps of the 5-6-5 channels: 8 for red and blue, 4 for green.
      row[3 * x] = Channel(c.b, x, y, 8);
      row[3 * x + 1] = Channel(c.g, x, y, 4);
      row[3 * x + 2] = Channel(c.r, x, y, 8);
    }
  }
  return bytes;
}

}  // namespace

// Stops at the first file that cannot be written; pictures finished before it stay on disk. An
// empty wallDir gets no slash, so the folders land in the current directory and not in the root.
int GenerateWallpapers(const std::string& wallDir) {
  std::string root = wallDir;
  if (!root.empty() && root.back() != '/') root += '/';
  for (std::size_t t = 0; t < kWallpaperThemes.size(); ++t) {
    const std::string folder = root + std::string(kWallpaperThemes[t]) + "/";
    std::error_code error;
    // The error is not examined here: if the folder is missing, the write below fails and reports
    // it.
    std::filesystem::create_directories(folder, error);
    for (std::int32_t n = 0; n < kPictures; ++n) {
      // The remainder keeps the index valid if a theme is added without a palette; it would reuse
      // one from the start of the table.
      const Design design(kPalettes[t % kPalettes.size()], n);
      const std::string path = folder + "wall" + std::to_string(n + 1) + ".bmp";
      if (!artgen::WriteFileAtomically(path, EncodePicture(design))) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return 1;
      }
    }
  }
  return 0;
}
