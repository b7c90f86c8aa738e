// Shared pieces of the music composer: meters, keys, chords, tunes and the repeatable dice.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "midi_writer.h"

namespace soundgen {

// Repeatable choices; the composer never reads the clock.
struct Dice {
  std::uint32_t state;
  std::uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  std::int32_t Below(std::int32_t n) {
    return static_cast<std::int32_t>(Next() % static_cast<std::uint32_t>(n));
  }
};

// A bar is a grid of sixteenth steps; beats are the steps a listener counts.
enum MeterId : std::int32_t {
  mtFourFour,
  mtSwing,
  mtThreeFour,
  mtSixEight,
  mtTwelveEight,
  mtTwoFour,
  mtSevenEight
};

struct Meter {
  MeterId id;
  std::uint8_t numerator;
  std::uint8_t denominatorPower;  // 2 = quarters, 3 = eighths
  std::int32_t steps;             // sixteenths per bar
  std::vector<std::int32_t> beats;
  bool swing;     // off-beat eighths land on the last third of the beat
  bool compound;  // beats of three eighths
};

const Meter& MeterOf(MeterId id);

constexpr std::uint32_t kStepTicks = kTicksPerQuarter / 4;

std::uint32_t BarTicks(const Meter& meter);
// Tick of a step counted from the bar start (steps past the bar run on into the next ones).
std::uint32_t StepTick(const Meter& meter, std::int32_t step);
bool IsBeat(const Meter& meter, std::int32_t step);

using Scale = std::array<std::int32_t, 7>;

enum ModeId : std::int32_t { mdMajor, mdMinor, mdDorian, mdMixolydian, mdLydian, mdHarmonicMinor };

struct Key {
  std::int32_t tonic;  // MIDI note of degree 0
  ModeId mode;
};

const Scale& ScaleOf(ModeId mode);
bool IsMinorMode(ModeId mode);

// A triad on a scale degree; raisedThird turns the minor dominant into a major one.
struct Chord {
  std::int32_t degree;
  bool raisedThird = false;
};

std::int32_t FloorDiv(std::int32_t a, std::int32_t b);
std::int32_t DegreeToNote(const Key& key, std::int32_t degree);
// The note of a degree sounded over a chord: the chord's raised third wins over the scale's.
std::int32_t DegreeOverChord(const Key& key, std::int32_t degree, const Chord& chord);
bool IsChordTone(std::int32_t degree, const Chord& chord);

// One note of a tune, in ticks from the phrase start and scale degrees from the tonic.
struct PhraseNote {
  std::uint32_t start;
  std::uint32_t length;
  std::int32_t degree;
  std::int32_t bar;
};

}  // namespace soundgen
