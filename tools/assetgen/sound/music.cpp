#include "music.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "arrangement.h"
#include "forms.h"
#include "music_levels.h"

namespace soundgen {

namespace {

struct TempoRange {
  MeterId meter;
  std::int32_t low;  // quarter notes a minute
  std::int32_t high;
};

template <typename T>
struct StylesFor {
  MeterId meter;
  std::vector<T> styles;
};

// What makes a theme's pieces its own: meters, tempi, modes, instruments, accompaniment, drums
// and forms, each piece drawing its mix from these.
struct Character {
  const char* name;
  KitId kit;
  FormBook forms;
  std::array<MeterId, kGameTrackCount> meters;
  std::vector<TempoRange> tempi;
  std::vector<ModeId> modes;
  std::vector<std::int32_t> tonics;
  std::vector<std::uint8_t> leads, counters, chords, basses;
  std::vector<StylesFor<ChordStyle>> chordStyles;
  std::vector<StylesFor<BassStyle>> bassStyles;
  std::vector<CounterStyle> counterStyles;
  std::vector<std::int32_t> densities;
  std::int32_t drumVolume;
  // The arrangements the pieces take in turn, each list in an order of its own.
  std::vector<Opening> openings;
  std::vector<LeadPlan> leadPlans;
  std::vector<BreakStyle> breaks;
  std::vector<Ending> endings;
};

constexpr MeterId k44 = mtFourFour, kSw = mtSwing, k24 = mtTwoFour, k68 = mtSixEight,
                  k78 = mtSevenEight, k34 = mtThreeFour, k128 = mtTwelveEight;

// General MIDI programs, numbered from 0.
const std::array<Character, 3> kCharacters{{
    {"Basics",
     ktBasics,
     fbBasics,
     {k44, k44, kSw, k44, k24, k44, kSw, k44, k44, k24, k44, kSw, k44, k44, k24, kSw},
     {{k44, 112, 152}, {kSw, 104, 132}, {k24, 132, 168}},
     {mdMajor, mdMajor, mdMixolydian, mdMajor, mdMinor, mdMajor, mdDorian, mdMajor},
     {60, 62, 64, 65, 67, 57, 59, 63},
     {80, 81, 62, 82, 87, 84},  // square, saw, synth brass, calliope, fifths lead, charang
     {9, 11, 98, 8, 12},        // glockenspiel, vibraphone, crystal, celesta, marimba
     {4, 5, 16, 61, 89, 90},    // electric pianos, organ, brass section, pads
     {38, 39, 33, 34, 36},      // synth basses, finger, pick, slap
     {{k44, {csOffbeat, csPulse, csStrum, csSustain, csOffbeat}},
      {kSw, {csComp, csOffbeat}},
      {k24, {csOffbeat, csPulse}}},
     {{k44, {bsOctaves, bsDriving, bsRootFifth, bsRoots}},
      {kSw, {bsWalking, bsRootFifth}},
      {k24, {bsRootFifth, bsOctaves}}},
     {ctArpeggio, ctThirds, ctBells, ctEcho, ctArpeggio},
     {1, 2, 1, 1, 2, 0},
     92,
     {opDrums, opCold, opBass, opHits, opPads, opRiff},
     {lpLead, lpTrade, lpAnswer, lpBassVerse},
     {brDrums, brStop, brNone, brUnplugged},
     {enHit, enLoop, enHold, enFade}},
    {"Clockwork",
     ktClockwork,
     fbClockwork,
     {k68, k44, k78, k68, k44, k68, k78, k44, k68, k68, k44, k78, k68, k44, k68, k44},
     {{k68, 132, 171}, {k44, 100, 136}, {k78, 150, 190}},
     {mdMinor, mdHarmonicMinor, mdDorian, mdMinor, mdMajor, mdHarmonicMinor, mdLydian, mdMinor},
     {57, 62, 59, 64, 60, 55, 61, 58},
     {6, 10, 13, 72, 68, 7, 71},  // harpsichord, music box, xylophone, piccolo, oboe, clavinet
     {8, 10, 12, 14, 108, 112},   // celesta, music box, marimba, tubular bells, kalimba, bells
     {6, 45, 7, 20, 46},          // harpsichord, pizzicato strings, clavinet, reed organ, harp
     {70, 32, 58, 35, 43},        // bassoon, acoustic bass, tuba, fretless, contrabass
     {{k68, {csOffbeat, csBroken, csPulse}},
      {k44, {csPulse, csOffbeat, csBroken}},
      {k78, {csPulse, csBroken}}},
     {{k68, {bsRootFifth, bsOstinato, bsRoots}},
      {k44, {bsOstinato, bsRoots, bsDriving}},
      {k78, {bsRoots, bsOstinato}}},
     {ctOstinato, ctEcho, ctArpeggio, ctBells, ctOstinato},
     {2, 1, 2, 1},
     84,
     {opRiff, opHits, opPads, opDrums, opCold, opBass},
     {lpAnswer, lpLead, lpTrade, lpBassVerse},
     {brStop, brNone, brUnplugged, brDrums},
     {enHold, enHit, enLoop, enFade}},
    {"Garden",
     ktGarden,
     fbGarden,
     {k34, k128, k44, k34, k128, k34, k44, k128, k34, k34, k128, k44, k34, k128, k34, k44},
     {{k34, 120, 168}, {k128, 105, 135}, {k44, 84, 112}},
     {mdMajor, mdLydian, mdMajor, mdMixolydian, mdMajor, mdMinor, mdMajor, mdDorian},
     {65, 67, 62, 60, 69, 64, 58, 63},
     {73, 74, 68, 71, 75, 79, 40},  // flute, recorder, oboe, clarinet, pan flute, ocarina, violin
     {11, 46, 9, 108, 12, 8},       // vibraphone, harp, glockenspiel, kalimba, marimba, celesta
     {24, 46, 48, 0, 21, 49, 25},   // nylon guitar, harp, strings, piano, accordion, steel guitar
     {32, 43, 33, 58, 42},          // acoustic bass, contrabass, finger bass, tuba, cello
     {{k34, {csWaltz, csBroken, csWaltz, csSustain}},
      {k128, {csBroken, csStrum, csSustain}},
      {k44, {csBroken, csStrum, csSustain}}},
     {{k34, {bsWaltz, bsRoots}}, {k128, {bsRootFifth, bsRoots}}, {k44, {bsRootFifth, bsWalking}}},
     {ctThirds, ctBells, ctArpeggio, ctEcho},
     {0, 1, 1, 0, 2},
     76,
     {opPads, opRiff, opBass, opCold, opHits},
     {lpTrade, lpLead, lpBassVerse, lpAnswer},
     {brUnplugged, brNone, brStop, brDrums},
     {enFade, enHold, enLoop, enHit}},
}};

// Entry index of the pool, stepping through it by a stride that shares no factor with its size,
// so sixteen pieces visit every entry.
template <typename T>
const T& Cycle(const std::vector<T>& from, std::int32_t index) {
  const auto size = static_cast<std::int32_t>(from.size());
  std::int32_t stride = 1;
  for (std::int32_t s : {5, 7, 11, 13}) {
    if (size % s != 0) {
      stride = s;
      break;
    }
  }
  const std::int32_t i = ((index * stride) % size + size) % size;
  return from[static_cast<std::size_t>(i)];
}

template <typename T>
const std::vector<T>& ForMeter(const std::vector<StylesFor<T>>& table, MeterId meter) {
  for (const auto& entry : table) {
    if (entry.meter == meter) return entry.styles;
  }
  return table.front().styles;
}

}  // namespace

Bytes ComposeTitleTrack() {
  Piece p;
  p.title = "Title";
  p.meter = mtFourFour;
  p.quarterBpm = 132;
  p.key = {62, mdMajor};       // D major: bright
  p.voices = {80, 9, 61, 38};  // square lead, glockenspiel, brass section, synth bass
  p.chordStyle = csOffbeat;
  p.bassStyle = bsOctaves;
  p.counterStyle = ctArpeggio;
  p.kit = ktMenu;
  p.groove = GroovesFor(ktMenu, mtFourFour).front();
  p.shape = {1, 4, 13};
  p.form = {"anthem",
            {{"Intro", 4, -1, 3, 0},
             {"Theme", 8, 0, 0, 1},
             {"Theme", 8, 0, 0, 2},
             {"Hook", 8, 1, 1, 2},
             {"Theme", 8, 0, 0, 3},
             {"Hook", 8, 1, 1, 3}},
            1};
  p.arrangement = {opHits, lpLead, brStop, enLoop};
  p.seed = 7;
  p.levelDb = MenuPieceLevelDb(mpTitle);
  p.minSeconds = 41.0;
  return RenderPiece(p);
}

Bytes ComposeSelectTrack() {
  Piece p;
  p.title = "Select";
  p.meter = mtSwing;
  p.quarterBpm = 100;
  p.key = {65, mdMajor};      // F major, unhurried
  p.voices = {11, 8, 4, 32};  // vibraphone, celesta, electric piano, acoustic bass
  p.chordStyle = csComp;
  p.bassStyle = bsWalking;
  p.counterStyle = ctThirds;
  p.kit = ktMenu;
  p.groove = GroovesFor(ktMenu, mtSwing).front();
  p.drumVolume = 76;
  p.shape = {1, 3, 12};
  p.form = {
      "AABA", {{"A", 8, 0, 0, 1}, {"A", 8, 0, 0, 2}, {"B", 8, 1, 1, 1}, {"A", 8, 0, 0, 2}}, 0};
  p.seed = 21;
  p.levelDb = MenuPieceLevelDb(mpSelect);
  p.minSeconds = 41.0;
  return RenderPiece(p);
}

Bytes ComposeNameEntryTrack() {
  Piece p;
  p.title = "Name Entry";
  p.meter = mtSixEight;
  p.quarterBpm = 165;
  p.key = {67, mdMajor};       // G major, festive
  p.voices = {56, 9, 61, 33};  // trumpet, glockenspiel, brass section, finger bass
  p.chordStyle = csOffbeat;
  p.bassStyle = bsRootFifth;
  p.counterStyle = ctBells;
  p.kit = ktMenu;
  p.groove = GroovesFor(ktMenu, mtSixEight).front();
  p.shape = {2, 4, 13};
  p.form = {"jig", {{"A", 12, 0, 0, 2}, {"B", 12, 1, 1, 3}}, 0};
  p.arrangement = {opCold, lpLead, brNone, enHit};
  p.seed = 3;
  p.levelDb = MenuPieceLevelDb(mpNameEntry);
  p.minSeconds = 20.0;
  p.maxSeconds = 59.0;
  return RenderPiece(p);
}

Bytes ComposeGameTrack(std::uint32_t seed, std::int32_t number) {
  const Character& c = kCharacters[seed % kCharacters.size()];
  const std::int32_t n = std::clamp(number, 1, kGameTrackCount) - 1;
  const auto round = static_cast<std::int32_t>(seed / kCharacters.size());  // further sets
  Dice dice{seed * 747796405u + static_cast<std::uint32_t>(n) * 2891336453u + 1u};

  Piece p;
  p.title = std::string(c.name) + " " + std::to_string(n + 1);
  p.meter = c.meters[static_cast<std::size_t>(n)];
  p.kit = c.kit;
  // Tempi spread over the meter's range so neighbours never share one.
  TempoRange range = c.tempi.front();
  for (const TempoRange& r : c.tempi) {
    if (r.meter == p.meter) range = r;
  }
  p.quarterBpm = range.low + ((n * 7 + round * 3) % 16) * (range.high - range.low) / 15;
  p.key = {Cycle(c.tonics, n + round), Cycle(c.modes, n + 3 + round)};
  p.voices = {Cycle(c.leads, n + round), Cycle(c.counters, n + 1), Cycle(c.chords, n + 2 + round),
              Cycle(c.basses, n + 3)};
  // The pieces in one meter take its grooves and accompaniments in turn.
  std::int32_t inMeter = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    if (c.meters[static_cast<std::size_t>(i)] == p.meter) ++inMeter;
  }
  p.chordStyle = Cycle(ForMeter(c.chordStyles, p.meter), inMeter + round);
  p.bassStyle = Cycle(ForMeter(c.bassStyles, p.meter), inMeter / 2 + round);
  p.counterStyle = Cycle(c.counterStyles, n + 2 + round);
  const std::vector<const DrumPattern*> grooves = GroovesFor(c.kit, p.meter);
  p.groove = grooves[static_cast<std::size_t>(inMeter + round) % grooves.size()];
  p.drumVolume = c.drumVolume;
  p.shape.density = Cycle(c.densities, n + round);
  const std::vector<Form>& forms = FormsOf(c.forms);
  p.form = Cycle(forms, n * 2 + n / 5 + round);
  // Openings, tune parts, breaks and endings step at different paces, so neighbours and pieces
  // of one form differ in how they are played.
  p.arrangement = {Cycle(c.openings, n + round), Cycle(c.leadPlans, n / 2 + round),
                   Cycle(c.breaks, n + n / 4 + round), Cycle(c.endings, n + n / 3 + 1 + round)};
  p.seed = dice.Next();
  p.levelDb = GamePieceLevelDb(seed, n + 1);
  return RenderPiece(p);
}

}  // namespace soundgen
