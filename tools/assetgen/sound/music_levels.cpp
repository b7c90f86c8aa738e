#include "music_levels.h"

#include <array>

namespace soundgen {

namespace {

// Decibels, measured (music_levels.h); a change of any piece's notes or instruments asks for a
// new measurement, which the music-levels test catches.
constexpr std::array<double, 3> kMenuLevels{-13.9, 0.0, -5.1};
constexpr std::array<std::array<double, 16>, 3> kGameLevels{{
    {-13.1, -10.6, -11.9, -10.9, -8.9, -13.7, -13.2, -9.0, -13.1, -14.4, -6.1, -15.2, -9.8, -8.6, -12.3, -12.9},
    {-2.7, -3.5, -1.9, -3.4, -3.7, -3.7, -1.1, -2.2, -2.3, -3.0, -2.9, -5.1, -4.8, 0.0, -3.7, -0.7},
    {-1.4, -1.4, -3.5, -4.4, -5.0, -4.8, -5.1, -2.2, -0.5, -0.9, -4.0, -3.8, -3.2, -2.5, -3.8, -3.9},
}};

}  // namespace

double MenuPieceLevelDb(MenuPiece piece) {
  return kMenuLevels[static_cast<std::size_t>(piece) % kMenuLevels.size()];
}

double GamePieceLevelDb(std::uint32_t seed, std::int32_t number) {
  if (seed >= kGameLevels.size() || number < 1 || number > 16) return 0.0;
  return kGameLevels[seed][static_cast<std::size_t>(number - 1)];
}

}  // namespace soundgen
