#include "music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "midi_writer.h"

namespace soundgen {

namespace {

constexpr std::uint32_t kEighth = kTicksPerQuarter / 2;
constexpr std::uint32_t kSixteenth = kTicksPerQuarter / 4;
constexpr std::uint32_t kBar = kTicksPerQuarter * 4;
constexpr std::int32_t kSectionBars = 8;

constexpr std::uint8_t kLeadChannel = 0;
constexpr std::uint8_t kCounterChannel = 1;
constexpr std::uint8_t kChordChannel = 2;
constexpr std::uint8_t kBassChannel = 3;
constexpr std::uint8_t kDrumChannel = 9;

using Scale = std::array<std::int32_t, 7>;
constexpr Scale kMajor{0, 2, 4, 5, 7, 9, 11};
constexpr Scale kMinor{0, 2, 3, 5, 7, 8, 10};
constexpr Scale kDorian{0, 2, 3, 5, 7, 9, 10};
constexpr Scale kMixolydian{0, 2, 4, 5, 7, 9, 10};

using Progression = std::array<std::int32_t, kSectionBars>;  // scale degree of each bar's chord

// Repeatable tune choices; the composer never reads the clock.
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

enum ChordStyle : std::int32_t { chSustain, chOffbeat, chPulse };

struct Style {
  std::string name;
  std::int32_t bpm = 120;
  std::int32_t tonic = 60;
  Scale scale = kMajor;
  Progression chordsA{};
  Progression chordsB{};
  std::uint8_t leadProgram = 80;
  std::uint8_t counterProgram = 9;
  std::uint8_t chordProgram = 4;
  std::uint8_t bassProgram = 33;
  std::int32_t groove = 0;
  std::int32_t bassPattern = 0;
  ChordStyle chordStyle = chOffbeat;
  std::int32_t drumVelocity = 100;
  std::string form = "ABAC";
  std::uint32_t tuneSeed = 1;
};

// One note of a melody: position in ticks from the phrase start, length, scale degree.
struct PhraseNote {
  std::uint32_t start;
  std::uint32_t length;
  std::int32_t degree;
};

// Two-bar rhythms in eighths: pairs of start and length.
struct Rhythm {
  std::int32_t count;
  std::array<std::array<std::int32_t, 2>, 12> notes;
};

constexpr std::array<Rhythm, 6> kMotifRhythms{{
    {7, {{{0, 2}, {2, 1}, {3, 1}, {4, 2}, {6, 2}, {8, 2}, {10, 6}}}},
    {8, {{{0, 3}, {3, 1}, {4, 2}, {6, 1}, {7, 1}, {8, 2}, {10, 2}, {12, 4}}}},
    {9, {{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {6, 2}, {8, 3}, {11, 1}, {12, 4}}}},
    {8, {{{1, 1}, {2, 1}, {3, 2}, {5, 1}, {6, 2}, {8, 2}, {10, 2}, {12, 4}}}},
    {7, {{{0, 2}, {2, 2}, {4, 1}, {5, 1}, {6, 2}, {8, 6}, {14, 2}}}},
    {10, {{{0, 1}, {1, 2}, {3, 1}, {4, 1}, {5, 2}, {7, 1}, {8, 2}, {10, 2}, {12, 2}, {14, 2}}}},
}};

constexpr std::array<Rhythm, 3> kCadenceRhythms{{
    {4, {{{0, 2}, {2, 2}, {4, 4}, {8, 8}}}},
    {5, {{{0, 1}, {1, 1}, {2, 2}, {4, 4}, {8, 6}}}},
    {4, {{{0, 3}, {3, 1}, {4, 4}, {8, 7}}}},
}};

std::int32_t FloorDiv(std::int32_t a, std::int32_t b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

std::int32_t DegreeToNote(const Style& style, std::int32_t degree) {
  const std::int32_t octave = FloorDiv(degree, 7);
  return style.tonic + 12 * octave + style.scale[static_cast<std::size_t>(degree - 7 * octave)];
}

bool IsChordTone(std::int32_t degree, std::int32_t chord) {
  const std::int32_t d = ((degree - chord) % 7 + 7) % 7;
  return d == 0 || d == 2 || d == 4;
}

std::int32_t NearestChordTone(std::int32_t degree, std::int32_t chord, std::int32_t direction) {
  if (IsChordTone(degree, chord)) return degree;
  const std::int32_t first = direction >= 0 ? 1 : -1;
  if (IsChordTone(degree + first, chord)) return degree + first;
  return degree - first;
}

// Appends a two-bar motif to the phrase: the rhythm, steps from the running degree, and the
// notes on the strong beats pulled onto the chord of their bar.
void AddMotif(std::vector<PhraseNote>& phrase, const Rhythm& rhythm,
              const std::vector<std::int32_t>& steps, std::int32_t firstBar,
              const Progression& chords, std::int32_t& degree) {
  for (std::int32_t i = 0; i < rhythm.count; ++i) {
    const std::int32_t startEighth = rhythm.notes[static_cast<std::size_t>(i)][0];
    const std::int32_t lengthEighths = rhythm.notes[static_cast<std::size_t>(i)][1];
    const std::int32_t bar = firstBar + startEighth / 8;
    const std::int32_t chord = chords[static_cast<std::size_t>(bar)];
    std::int32_t step = steps[static_cast<std::size_t>(i) % steps.size()];
    if (degree + step > 13 || degree + step < 3) step = -step;  // stay in a singable range
    degree += step;
    if (startEighth % 4 == 0) degree = NearestChordTone(degree, chord, step);
    phrase.push_back({static_cast<std::uint32_t>(firstBar) * kBar + startEighth * kEighth,
                      static_cast<std::uint32_t>(lengthEighths) * kEighth, degree});
  }
}

std::vector<std::int32_t> RandomSteps(Dice& dice, std::int32_t count, std::int32_t lean) {
  static constexpr std::array<std::int32_t, 8> kSteps{-2, -1, -1, 1, 1, 2, 0, 3};
  std::vector<std::int32_t> steps;
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t s = kSteps[static_cast<std::size_t>(dice.Below(8))];
    if (s == 3 && dice.Below(2) == 0) s = -3;
    if (i < count / 2) s += lean;
    steps.push_back(std::clamp(s, -3, 3));
  }
  return steps;
}

// An eight-bar tune: a motif, the motif again over the next chords, a variation, a cadence.
std::vector<PhraseNote> ComposePhrase(Dice& dice, const Progression& chords) {
  std::vector<PhraseNote> phrase;
  const Rhythm& first = kMotifRhythms[static_cast<std::size_t>(dice.Below(6))];
  const Rhythm& second =
      dice.Below(3) == 0 ? first : kMotifRhythms[static_cast<std::size_t>(dice.Below(6))];
  const Rhythm& cadence = kCadenceRhythms[static_cast<std::size_t>(dice.Below(3))];
  const std::vector<std::int32_t> stepsA = RandomSteps(dice, first.count, 1);
  const std::vector<std::int32_t> stepsB = RandomSteps(dice, second.count, 0);
  const std::vector<std::int32_t> stepsC = RandomSteps(dice, cadence.count, -1);
  std::int32_t degree = NearestChordTone(7, chords[0], 1);
  AddMotif(phrase, first, stepsA, 0, chords, degree);
  degree = NearestChordTone(degree - 1, chords[2], 1);
  AddMotif(phrase, first, stepsA, 2, chords, degree);
  AddMotif(phrase, second, stepsB, 4, chords, degree);
  AddMotif(phrase, cadence, stepsC, 6, chords, degree);
  // The last note lands on the root of the final chord, so the tune closes and can start over.
  std::int32_t root = chords[7];
  while (root < phrase.back().degree - 3) root += 7;
  phrase.back().degree = root;
  return phrase;
}

struct Song {
  const Style& style;
  std::uint32_t end;
  MidiTrack lead, counter, chords, bass, drums;

  void AddNote(MidiTrack& track, std::uint32_t tick, std::uint32_t length, std::uint8_t channel,
               std::int32_t note, std::int32_t velocity) {
    if (tick >= end) return;
    const std::uint32_t clipped = std::min(length, end - tick);
    track.Note(tick, static_cast<std::int32_t>(clipped), channel, note, velocity);
  }
};

void PlayPhrase(Song& song, MidiTrack& track, std::uint8_t channel,
                const std::vector<PhraseNote>& phrase, std::uint32_t at, std::int32_t transpose,
                std::int32_t velocity) {
  for (const PhraseNote& n : phrase) {
    const bool strong = n.start % kTicksPerQuarter == 0;
    // Short notes are played a little detached, long ones nearly legato.
    const std::uint32_t gap = n.length <= kEighth ? 40 : 20;
    song.AddNote(track, at + n.start, n.length - gap, channel,
                 DegreeToNote(song.style, n.degree) + transpose, velocity + (strong ? 8 : 0));
  }
}

// The chord of a scale degree voiced closely around the tonic.
std::array<std::int32_t, 3> Voicing(const Style& style, std::int32_t chord) {
  std::array<std::int32_t, 3> notes{};
  for (std::int32_t i = 0; i < 3; ++i) {
    std::int32_t n = DegreeToNote(style, chord + 2 * i);
    while (n > style.tonic + 7) n -= 12;
    while (n < style.tonic - 5) n += 12;
    notes[static_cast<std::size_t>(i)] = n;
  }
  return notes;
}

void PlayChords(Song& song, const Progression& chords, std::uint32_t at, bool light) {
  for (std::int32_t bar = 0; bar < kSectionBars; ++bar) {
    const auto voicing = Voicing(song.style, chords[static_cast<std::size_t>(bar)]);
    const std::uint32_t barStart = at + static_cast<std::uint32_t>(bar) * kBar;
    for (std::int32_t note : voicing) {
      switch (light ? chSustain : song.style.chordStyle) {
        case chSustain:
          song.AddNote(song.chords, barStart, kBar - 10, kChordChannel, note, 70);
          break;
        case chOffbeat:
          song.AddNote(song.chords, barStart, kEighth - 40, kChordChannel, note, 80);
          for (std::uint32_t e = 1; e < 8; e += 2) {
            song.AddNote(song.chords, barStart + e * kEighth, kEighth - 60, kChordChannel, note,
                         e == 3 || e == 7 ? 78 : 70);
          }
          break;
        case chPulse:
          for (std::uint32_t e = 0; e < 8; ++e) {
            song.AddNote(song.chords, barStart + e * kEighth, kEighth - 50, kChordChannel, note,
                         e % 2 == 0 ? 76 : 62);
          }
          break;
      }
    }
  }
}

struct BassStep {
  std::int32_t start;   // eighth of the bar
  std::int32_t length;  // eighths
  std::int32_t interval;
};
constexpr std::array<std::array<BassStep, 8>, 4> kBassPatterns{{
    {{{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0}, {5, 1, 0}, {6, 1, 0}, {7, 1, 12}}},
    {{{0, 3, 0}, {3, 1, 0}, {4, 2, 7}, {6, 2, 12}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}}},
    {{{0, 1, 0}, {1, 1, 12}, {2, 1, 0}, {3, 1, 12}, {4, 1, 0}, {5, 1, 12}, {6, 1, 0}, {7, 1, 12}}},
    {{{0, 2, 0}, {3, 1, 0}, {4, 1, 12}, {6, 1, 0}, {7, 1, 7}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}}},
}};

void PlayBass(Song& song, const Progression& chords, std::uint32_t at, bool light) {
  const auto& pattern = kBassPatterns[static_cast<std::size_t>(light ? 1 : song.style.bassPattern)];
  for (std::int32_t bar = 0; bar < kSectionBars; ++bar) {
    std::int32_t root = DegreeToNote(song.style, chords[static_cast<std::size_t>(bar)]);
    while (root >= song.style.tonic - 17) root -= 12;
    while (root < song.style.tonic - 29) root += 12;
    for (const BassStep& step : pattern) {
      if (step.start < 0) continue;
      song.AddNote(song.bass,
                   at + static_cast<std::uint32_t>(bar) * kBar +
                       static_cast<std::uint32_t>(step.start) * kEighth,
                   static_cast<std::uint32_t>(step.length) * kEighth - 30, kBassChannel,
                   root + step.interval, step.start % 4 == 0 ? 100 : 88);
    }
  }
}

void PlayArpeggio(Song& song, const Progression& chords, std::uint32_t at, bool sixteenths) {
  static constexpr std::array<std::int32_t, 8> kOrder{0, 2, 4, 7, 4, 2, 4, 7};
  const std::uint32_t step = sixteenths ? kSixteenth : kEighth;
  for (std::int32_t bar = 0; bar < kSectionBars; ++bar) {
    const std::int32_t chord = chords[static_cast<std::size_t>(bar)];
    const std::uint32_t barStart = at + static_cast<std::uint32_t>(bar) * kBar;
    for (std::uint32_t i = 0; i * step < kBar; ++i) {
      const std::int32_t degree = chord + kOrder[i % kOrder.size()];
      std::int32_t note = DegreeToNote(song.style, degree);
      while (note < song.style.tonic + 7) note += 12;
      while (note > song.style.tonic + 26) note -= 12;
      song.AddNote(song.counter, barStart + i * step, step - 20, kCounterChannel, note,
                   i % 4 == 0 ? 72 : 58);
    }
  }
}

// Sixteenth grids of one bar: kick, snare, closed hat, open hat.
struct Groove {
  const char* kick;
  const char* snare;
  const char* hat;
  const char* open;
};
constexpr std::array<Groove, 5> kGrooves{{
    {"x.......x.x.....", "....x.......x...", "x.x.x.x.x.x.x.x.", "................"},
    {"x...x...x...x...", "....x.......x...", "x...x...x...x...", "..x...x...x...x."},
    {"x.....x...x.....", "....x.......x..x", "xxxxxxxxxxxxxxxx", "................"},
    {"x..x......x.....", "........x.......", "x.x.x.x.x.x.x.x.", "..............x."},
    {"x.......x.......", "....x.......x...", "..x...x...x...x.", "x..............."},
}};

void PlayDrums(Song& song, std::uint32_t at, bool light, bool crash) {
  const Groove& groove = kGrooves[static_cast<std::size_t>(song.style.groove)];
  const std::int32_t v = song.style.drumVelocity;
  for (std::int32_t bar = 0; bar < kSectionBars; ++bar) {
    const std::uint32_t barStart = at + static_cast<std::uint32_t>(bar) * kBar;
    const bool fill = !light && bar == kSectionBars - 1;
    for (std::uint32_t s = 0; s < 16; ++s) {
      const std::uint32_t tick = barStart + s * kSixteenth;
      if (fill && s >= 8) {
        // A fill over the last two beats leads into the next section, and into the loop.
        static constexpr std::array<std::int32_t, 8> kFill{38, 38, 50, 50, 47, 47, 45, 41};
        song.AddNote(song.drums, tick, kSixteenth, kDrumChannel, kFill[s - 8],
                     v * (70 + 4 * static_cast<std::int32_t>(s - 8)) / 100);
        if (s == 8) song.AddNote(song.drums, tick, kSixteenth, kDrumChannel, 36, v * 9 / 10);
        continue;
      }
      if (groove.kick[s] == 'x' && (!light || s % 8 == 0)) {
        song.AddNote(song.drums, tick, kSixteenth, kDrumChannel, 36, v);
      }
      if (groove.snare[s] == 'x' && !light) {
        song.AddNote(song.drums, tick, kSixteenth, kDrumChannel, 38,
                     v * (s % 4 == 0 ? 95 : 70) / 100);
      }
      if (groove.hat[s] == 'x') {
        const std::int32_t accent = s % 4 == 0 ? 72 : (s % 2 == 0 ? 60 : 48);
        song.AddNote(song.drums, tick, kSixteenth, kDrumChannel, 42, v * accent / 100);
      }
      if (groove.open[s] == 'x' && !light) {
        song.AddNote(song.drums, tick, kEighth, kDrumChannel, 46, v * 58 / 100);
      }
    }
    if (crash && bar == 0) song.AddNote(song.drums, barStart, kBar, kDrumChannel, 49, v * 85 / 100);
  }
}

// How loud each instrument we use sounds through the General MIDI sound font the game plays
// with: RMS of a line of eighth notes at full channel volume, in units of 1/10000 of full scale.
struct ProgramLevel {
  std::uint8_t program;
  std::int32_t rms;
};
constexpr std::array<ProgramLevel, 28> kProgramLevels{{
    {80, 647}, {81, 869}, {56, 139}, {73, 162}, {65, 188}, {29, 166}, {62, 602},
    {82, 931}, {11, 98},  {71, 248}, {4, 233},  {61, 103}, {16, 198}, {48, 113},
    {27, 235}, {0, 135},  {89, 55},  {5, 262},  {33, 213}, {38, 270}, {34, 176},
    {39, 439}, {36, 137}, {9, 92},   {8, 137},  {13, 45},  {12, 204}, {108, 60},
}};

// Channel volume that brings the instrument to the part's target level, so every track is mixed
// alike whichever instruments it draws. Channel volume scales amplitude by its square.
std::uint8_t BalancedVolume(std::uint8_t program, std::int32_t targetRms) {
  std::int32_t rms = targetRms;
  for (const ProgramLevel& level : kProgramLevels) {
    if (level.program == program) rms = level.rms;
  }
  const double volume = 127.0 * std::sqrt(static_cast<double>(targetRms) / rms);
  return static_cast<std::uint8_t>(std::clamp(volume + 0.5, 25.0, 127.0));
}

void SetUpChannel(MidiTrack& track, const char* name, std::uint8_t channel, std::uint8_t program,
                  std::int32_t targetRms, std::uint8_t pan, std::uint8_t reverb) {
  track.Name(name);
  if (channel != kDrumChannel) track.Program(0, channel, program);
  const std::uint8_t volume = channel == kDrumChannel ? static_cast<std::uint8_t>(targetRms)
                                                      : BalancedVolume(program, targetRms);
  track.Control(0, channel, 7, volume);
  track.Control(0, channel, 10, pan);
  track.Control(0, channel, 91, reverb);
  track.Control(0, channel, 93, 0);  // no chorus: keeps the mix clear
}

Bytes Render(const Style& style) {
  Dice dice{style.tuneSeed * 2654435761u + 12345u};
  const std::vector<PhraseNote> tuneA = ComposePhrase(dice, style.chordsA);
  const std::vector<PhraseNote> tuneB = ComposePhrase(dice, style.chordsB);
  const std::uint32_t sectionTicks = kBar * kSectionBars;
  Song song{style, static_cast<std::uint32_t>(style.form.size()) * sectionTicks, {}, {}, {}, {},
            {}};

  MidiTrack conductor;
  conductor.Name(style.name);
  conductor.TimeSignature(0, 4, 2);
  conductor.Tempo(0, static_cast<std::uint32_t>(60000000 / style.bpm));
  // Targets: the tune on top, the bass close under it, chords and counter-line behind.
  SetUpChannel(song.lead, "Lead", kLeadChannel, style.leadProgram, 160, 64, 50);
  SetUpChannel(song.counter, "Counter", kCounterChannel, style.counterProgram, 60, 88, 60);
  SetUpChannel(song.chords, "Chords", kChordChannel, style.chordProgram, 60, 40, 60);
  SetUpChannel(song.bass, "Bass", kBassChannel, style.bassProgram, 140, 64, 15);
  SetUpChannel(song.drums, "Drums", kDrumChannel, 0, 92, 64, 30);  // drum volume as given

  for (std::size_t i = 0; i < style.form.size(); ++i) {
    const std::uint32_t at = static_cast<std::uint32_t>(i) * sectionTicks;
    const char part = style.form[i];
    const bool light = part == 'C';
    const Progression& chords = (part == 'B' || part == 'C') ? style.chordsB : style.chordsA;
    PlayChords(song, chords, at, light);
    PlayBass(song, chords, at, light);
    PlayDrums(song, at, light, i == 0 || style.form[i - 1] != part);
    switch (part) {
      case 'A':
        PlayPhrase(song, song.lead, kLeadChannel, tuneA, at, 0, 92);
        break;
      case 'B':
        PlayPhrase(song, song.lead, kLeadChannel, tuneB, at, 0, 92);
        PlayArpeggio(song, chords, at, false);
        break;
      case 'C':
        PlayArpeggio(song, chords, at, true);
        break;
      case 'D':  // the main tune again, doubled an octave up for a lift
        PlayPhrase(song, song.lead, kLeadChannel, tuneA, at, 0, 96);
        PlayPhrase(song, song.counter, kCounterChannel, tuneA, at, 12, 70);
        break;
      default:
        break;
    }
  }
  return EncodeMidi({conductor, song.lead, song.counter, song.chords, song.bass, song.drums},
                    song.end);
}

}  // namespace

Bytes ComposeTitleTrack() {
  Style s;
  s.name = "Title";
  s.bpm = 132;
  s.tonic = 62;  // D major: bright
  s.scale = kMajor;
  s.chordsA = {0, 4, 5, 3, 0, 4, 3, 4};
  s.chordsB = {3, 4, 2, 5, 3, 4, 0, 4};
  s.leadProgram = 80;    // square lead
  s.counterProgram = 9;  // glockenspiel
  s.chordProgram = 61;   // brass section
  s.bassProgram = 38;    // synth bass
  s.groove = 2;
  s.bassPattern = 3;
  s.chordStyle = chOffbeat;
  s.form = "ABAD";
  s.tuneSeed = 7;
  return Render(s);
}

Bytes ComposeSelectTrack() {
  Style s;
  s.name = "Select";
  s.bpm = 92;
  s.tonic = 65;  // F major, unhurried
  s.scale = kMajor;
  s.chordsA = {0, 5, 3, 4, 0, 5, 1, 4};
  s.chordsB = {3, 2, 5, 0, 3, 2, 1, 4};
  s.leadProgram = 11;    // vibraphone
  s.counterProgram = 8;  // celesta
  s.chordProgram = 89;   // warm pad
  s.bassProgram = 33;    // fingered bass
  s.groove = 3;
  s.bassPattern = 1;
  s.chordStyle = chSustain;
  s.drumVelocity = 70;
  s.form = "ABAC";
  s.tuneSeed = 21;
  return Render(s);
}

Bytes ComposeNameEntryTrack() {
  Style s;
  s.name = "Name Entry";
  s.bpm = 150;
  s.tonic = 67;  // G major, festive
  s.scale = kMajor;
  s.chordsA = {0, 3, 4, 0, 5, 3, 1, 4};
  s.chordsB = s.chordsA;
  s.leadProgram = 56;    // trumpet
  s.counterProgram = 9;  // glockenspiel
  s.chordProgram = 61;   // brass section
  s.bassProgram = 33;
  s.groove = 1;
  s.bassPattern = 2;
  s.chordStyle = chOffbeat;
  s.form = "AD";
  s.tuneSeed = 3;
  return Render(s);
}

Bytes ComposeGameTrack(std::uint32_t seed, std::int32_t number) {
  static constexpr std::array<Progression, 5> kMajorProgressions{{
      {0, 4, 5, 3, 0, 4, 3, 4},
      {0, 5, 3, 4, 0, 5, 3, 4},
      {3, 4, 2, 5, 3, 4, 0, 4},
      {0, 3, 0, 4, 5, 3, 1, 4},
      {5, 3, 0, 4, 5, 3, 4, 4},
  }};
  static constexpr std::array<Progression, 3> kMinorProgressions{{
      {0, 5, 6, 0, 0, 5, 6, 6},
      {0, 6, 5, 6, 0, 6, 5, 4},
      {5, 6, 0, 0, 5, 6, 3, 4},
  }};
  static constexpr std::array<Progression, 2> kModalProgressions{{
      {0, 3, 0, 3, 6, 3, 0, 6},
      {0, 6, 3, 0, 0, 6, 3, 6},
  }};
  static constexpr std::array<std::uint8_t, 10> kLeads{80, 81, 56, 73, 65, 29, 62, 82, 11, 71};
  static constexpr std::array<std::uint8_t, 8> kChordSounds{4, 61, 16, 48, 27, 0, 89, 5};
  static constexpr std::array<std::uint8_t, 5> kBasses{33, 38, 34, 39, 36};
  static constexpr std::array<std::uint8_t, 6> kCounters{9, 11, 8, 13, 12, 108};
  static constexpr std::array<const char*, 4> kForms{"AABACBDA", "ABABCADB", "AABBCABD",
                                                     "ABCABDAB"};

  const std::int32_t n = std::clamp(number, 1, kGameTrackCount) - 1;
  Dice dice{seed * 747796405u + static_cast<std::uint32_t>(n) * 2891336453u + 1u};
  Style s;
  s.name = "Game " + std::to_string(n + 1);
  s.bpm = 120 + (n * 13 + static_cast<std::int32_t>(seed % 7u) * 5) % 48;
  s.tonic = 57 + (n * 5 + static_cast<std::int32_t>(seed % 12u)) % 12;
  const std::int32_t mode = (n * 7 + static_cast<std::int32_t>(seed % 3u)) % 8;  // half major
  if (mode < 4) {
    s.scale = kMajor;
    s.chordsA = kMajorProgressions[static_cast<std::size_t>(dice.Below(5))];
    s.chordsB = kMajorProgressions[static_cast<std::size_t>(dice.Below(5))];
  } else if (mode < 6) {
    s.scale = kMinor;
    s.chordsA = kMinorProgressions[static_cast<std::size_t>(dice.Below(3))];
    s.chordsB = kMinorProgressions[static_cast<std::size_t>(dice.Below(3))];
  } else {
    s.scale = mode == 6 ? kMixolydian : kDorian;
    s.chordsA = kModalProgressions[static_cast<std::size_t>(dice.Below(2))];
    s.chordsB = kModalProgressions[static_cast<std::size_t>(dice.Below(2))];
  }
  s.leadProgram = kLeads[static_cast<std::size_t>((n + seed) % kLeads.size())];
  s.chordProgram = kChordSounds[static_cast<std::size_t>((n * 3 + seed) % kChordSounds.size())];
  s.bassProgram = kBasses[static_cast<std::size_t>((n * 2 + seed) % kBasses.size())];
  s.counterProgram = kCounters[static_cast<std::size_t>((n * 5 + seed) % kCounters.size())];
  s.groove = (n + static_cast<std::int32_t>(seed % 5u)) % 5;
  s.bassPattern = dice.Below(4);
  const bool pad = s.chordProgram == 48 || s.chordProgram == 89;
  s.chordStyle = pad ? chSustain : (dice.Below(2) == 0 ? chOffbeat : chPulse);
  // As many eight-bar sections as fill about 90 seconds: 60 to 120 s at any of the tempos.
  const double sectionSec = kSectionBars * 4 * 60.0 / s.bpm;
  const auto sections = std::clamp(static_cast<std::int32_t>(90.0 / sectionSec + 0.5), 4, 8);
  s.form = std::string(kForms[static_cast<std::size_t>(dice.Below(4))])
               .substr(0, static_cast<std::size_t>(sections));
  s.tuneSeed = dice.Next();
  return Render(s);
}

}  // namespace soundgen
