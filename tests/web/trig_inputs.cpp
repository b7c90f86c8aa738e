// Every angle the paddle's "true" reflection (ReflectFromPaddle, reflectStdTrue, in
// src/game/paddle_ball.cpp) can pass to std::cos and std::sin, with the bits of both results:
// the C libraries of the systems (glibc, mingw-w64, emscripten's musl) may differ in the last
// bit, which would move a rounding and break a recording made on another system. The computation
// of the angle is the game's, step for step. Prints a digest of every result; with --list FILE,
// also writes each angle and its two results to FILE (20 bytes each, little-endian: the float's
// bits, the cosine's, the sine's).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <set>

int main(int argc, char** argv) {
  std::FILE* list = nullptr;
  if (argc > 2 && std::strcmp(argv[1], "--list") == 0) {
    list = std::fopen(argv[2], "wb");
    if (list == nullptr) return 1;
  }
  std::set<std::uint32_t> angles;
  // paddleHalf 1..11 (items widen it up to 11), the friction setting 5..95, and every offset
  // of a ball the paddle catches: [-(hw + 700), hw + 699] in hundredths.
  for (std::int32_t half = 1; half <= 11; ++half) {
    const std::int32_t hw = 800 * half;
    const double span = static_cast<double>(hw + 700);
    for (std::int32_t friction = 5; friction <= 95; ++friction) {
      const double f = friction;
      for (std::int32_t offset = -(hw + 700); offset <= hw + 699; ++offset) {
        const float a = static_cast<float>(static_cast<double>(offset) / span * (100.0 - f));
        const float u = static_cast<float>(static_cast<double>(a) / 200.0 * std::numbers::pi);
        std::uint32_t bits;
        std::memcpy(&bits, &u, sizeof bits);
        angles.insert(bits);
      }
    }
  }
  std::uint64_t digest = 0xcbf29ce484222325ull;
  for (const std::uint32_t bits : angles) {
    float u;
    std::memcpy(&u, &bits, sizeof u);
    const double c = std::cos(static_cast<double>(u));
    const double s = std::sin(static_cast<double>(u) + std::numbers::pi);
    std::uint64_t cb, sb;
    std::memcpy(&cb, &c, sizeof cb);
    std::memcpy(&sb, &s, sizeof sb);
    for (const std::uint64_t word : {static_cast<std::uint64_t>(bits), cb, sb}) {
      for (int i = 0; i < 8; ++i) digest = (digest ^ ((word >> (8 * i)) & 0xffu)) * 0x100000001b3ull;
    }
    if (list != nullptr) {
      std::fwrite(&bits, sizeof bits, 1, list);
      std::fwrite(&cb, sizeof cb, 1, list);
      std::fwrite(&sb, sizeof sb, 1, list);
    }
  }
  std::printf("%zu angles, digest %016llx\n", angles.size(), static_cast<unsigned long long>(digest));
  return list != nullptr && std::fclose(list) != 0 ? 1 : 0;
}
