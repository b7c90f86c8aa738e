/*
 * Chooses the chords of a phrase, one per bar, and turns chords into notes. ComposeProgression
 * draws four-bar units of scale degrees from the tables of the mode and joins openings to an
 * ending; Voicing and RootAtOrAbove place a chord near a wanted pitch. Each Pick takes a draw from
 * the caller's dice, so the order of the calls shapes the result.
 */
#include "harmony.h"

namespace soundgen {

namespace {

using Unit = std::array<std::int32_t, 4>;  // scale degrees; 8 stands for the raised dominant

constexpr std::int32_t kDominant = 8;

constexpr std::array<Unit, 8> kMajorOpening{{
    {0, 4, 5, 3},
    {0, 5, 3, 4},
    {0, 3, 4, 0},
    {3, 4, 2, 5},
    {0, 2, 3, 4},
    {5, 3, 0, 4},
    {1, 4, 0, 5},
    {0, 3, 1, 4},
}};
// Units here must end on 0, and those of the open table on 4, since outside the modal case nothing
// corrects the last chord.
constexpr std::array<Unit, 4> kMajorClosing{
    {{3, 4, 0, 0}, {1, 4, 0, 0}, {3, 1, 4, 0}, {5, 1, 4, 0}}};
constexpr std::array<Unit, 4> kMajorOpen{{{3, 0, 1, 4}, {5, 3, 1, 4}, {0, 5, 3, 4}, {3, 5, 1, 4}}};

constexpr std::array<Unit, 7> kMinorOpening{{
    {0, 6, 5, 6},
    {0, 3, 6, 2},
    {0, 5, 2, 6},
    {0, 3, kDominant, 0},
    {3, 6, 2, 5},
    {0, 5, 3, kDominant},
    {5, 6, 0, 0},
}};
constexpr std::array<Unit, 3> kMinorClosing{
    {{5, 6, 0, 0}, {3, kDominant, 0, 0}, {5, 3, kDominant, 0}}};
constexpr std::array<Unit, 3> kMinorOpen{
    {{0, 6, 5, kDominant}, {5, 3, 6, kDominant}, {3, 0, 3, kDominant}}};

constexpr std::array<Unit, 4> kDorian{{{0, 3, 0, 3}, {0, 3, 6, 0}, {0, 6, 3, 0}, {0, 2, 3, 0}}};
constexpr std::array<Unit, 4> kMixolydian{{{0, 6, 3, 0}, {0, 6, 0, 6}, {0, 3, 6, 0}, {0, 4, 6, 3}}};
constexpr std::array<Unit, 4> kLydian{{{0, 1, 0, 1}, {0, 1, 4, 0}, {0, 4, 1, 0}, {0, 1, 5, 4}}};

Chord ToChord(std::int32_t degree) {
  if (degree == kDominant) return Chord{4, true};
  return Chord{degree, false};
}

template <std::size_t N>
const Unit& Pick(Dice& dice, const std::array<Unit, N>& units) {
  return units[static_cast<std::size_t>(dice.Below(static_cast<std::int32_t>(N)))];
}

void Append(Progression& out, const Unit& unit, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i)
    out.push_back(ToChord(unit[static_cast<std::size_t>(i)]));
}

}  // namespace

Progression ComposeProgression(Dice& dice, ModeId mode, std::int32_t bars, bool closed,
                               bool blues) {
  Progression out;
  if (blues && bars == 12) {
    for (std::int32_t d : {0, 0, 0, 0, 3, 3, 0, 0, 4, 3, 0, closed ? 0 : 4})
      out.push_back(ToChord(d));
    return out;
  }
  const bool modal = mode == mdDorian || mode == mdMixolydian || mode == mdLydian;
  const bool minor = mode == mdMinor || mode == mdHarmonicMinor;
  // Modal pieces circle their own colour chords and keep their cadence plain.
  auto opening = [&]() -> const Unit& {
    if (mode == mdDorian) return Pick(dice, kDorian);
    if (mode == mdMixolydian) return Pick(dice, kMixolydian);
    if (mode == mdLydian) return Pick(dice, kLydian);
    return minor ? Pick(dice, kMinorOpening) : Pick(dice, kMajorOpening);
  };
  auto ending = [&]() -> const Unit& {
    if (modal) return opening();
    if (minor) return closed ? Pick(dice, kMinorClosing) : Pick(dice, kMinorOpen);
    return closed ? Pick(dice, kMajorClosing) : Pick(dice, kMajorOpen);
  };
  if (bars == 6) {
    // Four bars out, then the cadence's last two chords.
    Append(out, opening(), 4);
    const Unit& end = ending();
    // A unit that holds its last chord for two bars would give that chord twice, so the one before
    // the hold is taken: {3, 4, 0, 0} and {3, 1, 4, 0} both become 4, 0.
    const std::int32_t first = end[2] == end[3] ? end[1] : end[2];
    Append(out, Unit{first, end[3], 0, 0}, 2);
  } else {
    // One unit is kept for the ending: 4 bars get no opening, 8 get one and 12 get two. Bars must
    // be a multiple of four here.
    for (std::int32_t i = 4; i < bars; i += 4) Append(out, opening(), 4);
    Append(out, ending(), 4);
  }
  // Modal endings come from the opening tables and need not end at home, so a closed phrase has
  // its last chord replaced: {0, 3, 0, 3} becomes 0, 3, 0, 0.
  if (modal) out.back() = closed ? Chord{0} : out.back();
  return out;
}

std::array<std::int32_t, 3> Voicing(const Key& key, const Chord& chord, std::int32_t centre) {
  std::array<std::int32_t, 3> notes{};
  for (std::int32_t i = 0; i < 3; ++i) {
    // Root, third and fifth are folded by octaves one at a time, so the result may be an inversion
    // and is not sorted: around 60, the notes 60, 64, 67 become 60, 64, 55.
    std::int32_t n = DegreeOverChord(key, chord.degree + 2 * i, chord);
    while (n > centre + 6) n -= 12;
    while (n < centre - 6) n += 12;
    notes[static_cast<std::size_t>(i)] = n;
  }
  return notes;
}

std::int32_t RootAtOrAbove(const Key& key, const Chord& chord, std::int32_t lowest) {
  std::int32_t n = DegreeToNote(key, chord.degree);
  while (n >= lowest + 12) n -= 12;
  while (n < lowest) n += 12;
  return n;
}

}  // namespace soundgen
