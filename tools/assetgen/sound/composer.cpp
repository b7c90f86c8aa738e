/*
 * Turns grid steps into ticks and scale degrees into MIDI notes, alone or over a chord. Steps and
 * degrees may be negative or run past one bar or octave, so FloorDiv first splits them into a
 * whole count and a remainder that indexes the tables. Nothing here keeps state, so equal
 * arguments give equal results.
 */
#include "composer.h"

namespace soundgen {

namespace {

// MeterOf indexes this by enum value, so the rows must keep the order of MeterId.
const std::array<Meter, 7> kMeters{{
    {mtFourFour, 4, 2, 16, {0, 4, 8, 12}, false, false},
    {mtSwing, 4, 2, 16, {0, 4, 8, 12}, true, false},
    {mtThreeFour, 3, 2, 12, {0, 4, 8}, false, false},
    {mtSixEight, 6, 3, 12, {0, 6}, false, true},
    {mtTwelveEight, 12, 3, 24, {0, 6, 12, 18}, false, true},
    {mtTwoFour, 2, 2, 8, {0, 4}, false, false},
    {mtSevenEight, 7, 3, 14, {0, 4, 8}, false, false},  // counted 2 + 2 + 3
}};

constexpr Scale kMajor{0, 2, 4, 5, 7, 9, 11};
constexpr Scale kMinor{0, 2, 3, 5, 7, 8, 10};
constexpr Scale kDorian{0, 2, 3, 5, 7, 9, 10};
constexpr Scale kMixolydian{0, 2, 4, 5, 7, 9, 10};
constexpr Scale kLydian{0, 2, 4, 6, 7, 9, 11};
constexpr Scale kHarmonicMinor{0, 2, 3, 5, 7, 8, 11};

}  // namespace

const Meter& MeterOf(MeterId id) { return kMeters[static_cast<std::size_t>(id)]; }

std::uint32_t BarTicks(const Meter& meter) {
  return static_cast<std::uint32_t>(meter.steps) * kStepTicks;
}

// A negative step gives a wrapped unsigned tick that comes right once added to a later bar start:
// step -1 in 4/4 is bar -1, step 15.
std::uint32_t StepTick(const Meter& meter, std::int32_t step) {
  const std::int32_t bar = FloorDiv(step, meter.steps);
  const std::int32_t inBar = step - bar * meter.steps;
  std::uint32_t tick = static_cast<std::uint32_t>(bar) * BarTicks(meter);
  if (!meter.swing) return tick + static_cast<std::uint32_t>(inBar) * kStepTicks;
  // Swung sixteenths of a beat: 0, 1/3, 2/3 and 5/6 of it.
  static constexpr std::array<std::uint32_t, 4> kSwung{0, 160, 320, 400};
  // Swung step 6 is beat 1, slot 2: a quarter plus 320 ticks.
  tick += static_cast<std::uint32_t>(inBar / 4) * kTicksPerQuarter;
  return tick + kSwung[static_cast<std::size_t>(inBar % 4)];
}

bool IsBeat(const Meter& meter, std::int32_t step) {
  const std::int32_t inBar = step - FloorDiv(step, meter.steps) * meter.steps;
  for (std::int32_t b : meter.beats) {
    if (b == inBar) return true;
  }
  return false;
}

const Scale& ScaleOf(ModeId mode) {
  switch (mode) {
    case mdMinor:
      return kMinor;
    case mdDorian:
      return kDorian;
    case mdMixolydian:
      return kMixolydian;
    case mdLydian:
      return kLydian;
    case mdHarmonicMinor:
      return kHarmonicMinor;
    case mdMajor:
    default:
      return kMajor;
  }
}

bool IsMinorMode(ModeId mode) {
  return mode == mdMinor || mode == mdDorian || mode == mdHarmonicMinor;
}

// Rounds down where plain division rounds towards zero; b must be positive. FloorDiv(-1, 7) is
// -((1 + 6) / 7) = -1.
std::int32_t FloorDiv(std::int32_t a, std::int32_t b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

std::int32_t DegreeToNote(const Key& key, std::int32_t degree) {
  const std::int32_t octave = FloorDiv(degree, 7);
  return key.tonic + 12 * octave + ScaleOf(key.mode)[static_cast<std::size_t>(degree - 7 * octave)];
}

std::int32_t DegreeOverChord(const Key& key, std::int32_t degree, const Chord& chord) {
  const std::int32_t note = DegreeToNote(key, degree);
  const std::int32_t third = ((chord.degree + 2) % 7 + 7) % 7;
  if (chord.raisedThird && ((degree % 7) + 7) % 7 == third) {
    // Only where the scale's step is a minor third above the chord root.
    const std::int32_t interval =
        DegreeToNote(key, chord.degree + 2) - DegreeToNote(key, chord.degree);
    // In natural minor on degree 4 the third spans 10 - 7 = 3 and is raised; in harmonic minor it
    // spans 4 and stays.
    if (interval == 3) return note + 1;
  }
  return note;
}

bool IsChordTone(std::int32_t degree, const Chord& chord) {
  const std::int32_t d = ((degree - chord.degree) % 7 + 7) % 7;
  return d == 0 || d == 2 || d == 4;
}

}  // namespace soundgen
