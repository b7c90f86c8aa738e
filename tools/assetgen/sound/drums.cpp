/*
 * Holds the drum patterns as text grids and plays one bar of them into a MIDI track. A caller
 * picks a groove or fill by kit and meter, then passes it to PlayDrumBar with a section level,
 * which decides the lanes that sound, and a velocity, which scales them. Lookups hand out pointers
 * and references into the constant tables below, so nothing is copied or freed. When a kit has no
 * pattern for a meter its first entry stands in, which makes the order inside each table matter.
 */
#include "drums.h"

#include <algorithm>
#include <cstring>

namespace soundgen {

namespace {

// General MIDI percussion keys used below.
constexpr std::uint8_t kKick = 36, kSoftKick = 35, kSnare = 38, kSideStick = 37, kClap = 39;
constexpr std::uint8_t kClosedHat = 42, kPedalHat = 44, kOpenHat = 46, kCrash = 49, kRide = 51;
constexpr std::uint8_t kRideBell = 53, kTambourine = 54, kSplash = 55, kCowbell = 56;
// The toms are named by pitch, and the fills step down through them from high to low.
constexpr std::uint8_t kHighTom = 50, kMidTom = 47, kLowTom = 45;
constexpr std::uint8_t kHighBongo = 60, kLowBongo = 61, kHighConga = 63, kLowConga = 64;
constexpr std::uint8_t kCabasa = 69, kMaracas = 70, kClaves = 75, kHighWood = 76, kLowWood = 77;
// The open triangle doubles as the section marker of the clockwork kit, see CrashFor.
constexpr std::uint8_t kMuteTriangle = 80, kOpenTriangle = 81;

// Bright pop and rock beats in 4/4, a shuffle, and quick two-beat dance steps.
const std::vector<DrumPattern> kBasicsGrooves{
    {"rock",
     mtFourFour,
     {{kKick, "X.......x.x.....", lrMain},
      {kSnare, "....X.......X...", lrMain},
      {kClosedHat, "x.x.x.x.x.x.x.x.", lrCore},
      {kOpenHat, "..............x.", lrLift}}},
    {"disco",
     mtFourFour,
     {{kKick, "X...x...X...x...", lrMain},
      {kSnare, "....X.......X...", lrMain},
      {kClosedHat, "x.x.x.x.x.x.x.x.", lrCore},
      {kOpenHat, "..x...x...x...x.", lrLift},
      {kClap, "....x.......x...", lrLift}}},
    {"funk",
     mtFourFour,
     {{kKick, "X..x......x..x..", lrMain},
      {kSnare, "....X..o.o..X..o", lrMain},
      {kClosedHat, "xxxxxxxxxxxxxxxx", lrCore},
      {kOpenHat, ".......x........", lrLift}}},
    {"half time",
     mtFourFour,
     {{kKick, "X.........x.....", lrMain},
      {kSnare, "........X.......", lrMain},
      {kClosedHat, "x.x.x.x.x.x.x.x.", lrCore},
      {kRide, "x...x...x...x...", lrLift}}},
    {"clap pop",
     mtFourFour,
     {{kKick, "X.....x.x.......", lrMain},
      {kClap, "....X.......X...", lrMain},
      {kClosedHat, "..x...x...x...x.", lrCore},
      {kTambourine, "x.x.x.x.x.x.x.x.", lrLift}}},
    {"drive",
     mtFourFour,
     {{kKick, "X...x...X..xx...", lrMain},
      {kSnare, "....X.......X..o", lrMain},
      {kClosedHat, "x.xxx.xxx.xxx.xx", lrCore},
      {kOpenHat, "x...............", lrLift}}},
    {"swing ride",
     mtSwing,
     {{kRide, "X...x.x.X...x.x.", lrCore},
      {kPedalHat, "....x.......x...", lrCore},
      {kKick, "x.......x.......", lrMain},
      {kSnare, "......o.......x.", lrMain},
      {kCrash, "..............x.", lrLift}}},
    {"shuffle",
     mtSwing,
     {{kKick, "X.....x.X.....x.", lrMain},
      {kSnare, "....X.......X...", lrMain},
      {kClosedHat, "x.x.x.x.x.x.x.x.", lrCore},
      {kOpenHat, "......x.......x.", lrLift}}},
    {"polka",
     mtTwoFour,
     {{kKick, "X...x...", lrMain},
      {kSnare, "..x...x.", lrMain},
      {kClosedHat, "x.x.x.x.", lrCore},
      {kTambourine, "xxxxxxxx", lrLift}}},
    {"galop",
     mtTwoFour,
     {{kKick, "X.x.X.x.", lrMain},
      {kSnare, "..X...X.", lrMain},
      {kClosedHat, "xxxxxxxx", lrCore},
      {kOpenHat, "......x.", lrLift}}},
};
// One fill for each meter the basic grooves use. In 4/4 the snare starts a run of sixteenths at
// step 8 that passes to the high, middle and low toms two steps at a time and ends on an accent.
// The hat or ride is the core lane and stops halfway, so at level 0 the second half of the bar is
// silent.
const std::vector<DrumPattern> kBasicsFills{
    {"fill",
     mtFourFour,
     {{kKick, "X.......X.......", lrMain},
      {kClosedHat, "x.x.x.x.........", lrCore},
      {kSnare, "....X...xx......", lrMain},
      {kHighTom, "..........xx....", lrMain},
      {kMidTom, "............xx..", lrMain},
      {kLowTom, "..............xX", lrMain}}},
    {"fill",
     mtSwing,
     {{kKick, "X.......X.......", lrMain},
      {kRide, "x...x.x.........", lrCore},
      {kSnare, "....x...x.x.....", lrMain},
      {kMidTom, "............x...", lrMain},
      {kLowTom, "..............x.", lrMain}}},
    {"fill",
     mtTwoFour,
     {{kKick, "X...X...", lrMain}, {kSnare, "..x.xxxX", lrMain}, {kClosedHat, "x.x.....", lrCore}}},
};

// Ticking woodblocks, claves and bells: escapements and gear trains in 6/8, 4/4 and 7/8.
const std::vector<DrumPattern> kClockworkGrooves{
    {"tick tock",
     mtSixEight,
     {{kKick, "X.....x.....", lrMain},
      {kHighWood, "x.x.x.x.x.x.", lrCore},
      {kSideStick, "......X.....", lrMain},
      {kMuteTriangle, "..x.....x...", lrLift}}},
    {"gallop",
     mtSixEight,
     {{kKick, "X...x.X.....", lrMain},
      {kLowWood, "......X.....", lrMain},
      {kClosedHat, "x.xxx.x.xxx.", lrCore},
      {kCowbell, "......x.....", lrLift}}},
    {"escapement",
     mtSixEight,
     {{kKick, "X...........", lrMain},
      {kClaves, "x..x..x..x..", lrCore},
      {kHighWood, "......x.....", lrMain},
      {kOpenTriangle, "X...........", lrLift}}},
    {"machine",
     mtFourFour,
     {{kKick, "X...x...X...x...", lrMain},
      {kClaves, "..x...x...x...x.", lrCore},
      {kLowWood, "x..x..x..x..x.x.", lrMain},
      {kSideStick, "....x.......x...", lrMain},
      {kCowbell, "x.......x.......", lrLift}}},
    {"gears",
     mtFourFour,
     {{kKick, "X.....x.x.......", lrMain},
      {kSideStick, "....X.......X...", lrMain},
      {kHighWood, "x.......x.......", lrCore},
      {kClosedHat, "xxxxxxxxxxxxxxxx", lrMain}}},
    {"pendulum",
     mtFourFour,
     {{kHighWood, "X.......x.......", lrCore},
      {kLowWood, "....x.......x...", lrCore},
      {kClosedHat, "..x...x...x...x.", lrMain},
      {kKick, "X.........x.....", lrMain},
      {kMuteTriangle, "x.x.x.x.x.x.x.x.", lrLift}}},
    {"odd gear",
     mtSevenEight,
     {{kKick, "X...x.........", lrMain},
      {kSideStick, "........X.....", lrMain},
      {kClosedHat, "x.x.x.x.x.x.x.", lrCore},
      {kHighWood, "X...x...x.....", lrLift}}},
    {"limp",
     mtSevenEight,
     {{kKick, "X.......x.....", lrMain},
      {kClaves, "x...x...x.x.x.", lrCore},
      {kSideStick, "....X.......x.", lrMain},
      {kCowbell, "X.............", lrLift}}},
};
// FillFor takes the first match, so a second fill for the same meter would never be chosen. The
// 6/8 entry is first and is therefore the one used for a meter this kit lacks. In 7/8 the second
// kick and the high woodblock enter on step 8, where the last group of three eighths begins.
const std::vector<DrumPattern> kClockworkFills{
    {"fill",
     mtSixEight,
     {{kKick, "X.....X.....", lrMain},
      {kHighWood, "x.x.x.......", lrCore},
      {kLowWood, "......x.x.x.", lrMain},
      {kLowTom, "..........xX", lrMain}}},
    {"fill",
     mtFourFour,
     {{kKick, "X.......X.......", lrMain},
      {kClaves, "x.x.x.x.........", lrCore},
      {kHighWood, "........x.x.x...", lrMain},
      {kLowWood, "............x.xX", lrMain}}},
    {"fill",
     mtSevenEight,
     {{kKick, "X.......X.....", lrMain},
      {kClosedHat, "x.x.x.x.......", lrCore},
      {kHighWood, "........x.x...", lrMain},
      {kLowWood, "............xX", lrMain}}},
};

// Soft kicks, shakers, ride and hand drums: waltzes, lilting 12/8 and gentle 4/4.
const std::vector<DrumPattern> kGardenGrooves{
    {"waltz",
     mtThreeFour,
     {{kSoftKick, "X...........", lrMain},
      {kSideStick, "....x...x...", lrMain},
      {kMaracas, "x.x.x.x.x.x.", lrCore},
      {kRideBell, "X...........", lrLift}}},
    {"ride waltz",
     mtThreeFour,
     {{kSoftKick, "X...........", lrMain},
      {kRide, "x...x...x...", lrCore},
      {kPedalHat, "....x...x...", lrMain},
      {kCabasa, "..x...x...x.", lrLift}}},
    {"bongo waltz",
     mtThreeFour,
     {{kSoftKick, "X.......x...", lrMain},
      {kHighBongo, "....x.x.x.x.", lrMain},
      {kLowBongo, "x...........", lrCore},
      {kMaracas, "x.x.x.x.x.x.", lrLift}}},
    {"lilt",
     mtTwelveEight,
     {{kSoftKick, "X...........x...........", lrMain},
      {kSideStick, "......x...........x.....", lrMain},
      {kMaracas, "x.x.x.x.x.x.x.x.x.x.x.x.", lrCore},
      {kRide, "X...........X...........", lrLift}}},
    {"ride lilt",
     mtTwelveEight,
     {{kRide, "x.....x.x...x.....x.x...", lrCore},
      {kSoftKick, "X.....x.....X...........", lrMain},
      {kSideStick, "......X...........X.....", lrMain},
      {kCabasa, "x.x.x.x.x.x.x.x.x.x.x.x.", lrLift}}},
    {"congas",
     mtTwelveEight,
     {{kLowConga, "X.....x.....X.....x.....", lrMain},
      {kHighConga, "....x.....x.....x.....x.", lrMain},
      {kMaracas, "x.x.x.x.x.x.x.x.x.x.x.x.", lrCore},
      {kSoftKick, "X...........X...........", lrLift}}},
    {"stroll",
     mtFourFour,
     {{kSoftKick, "X.......x.......", lrMain},
      {kCabasa, "x.x.x.x.x.x.x.x.", lrCore},
      {kSideStick, "....x.......x...", lrMain},
      {kRideBell, "x...............", lrLift}}},
    {"bossa",
     mtFourFour,
     {{kSoftKick, "X..x....X..x....", lrMain},
      {kSideStick, "..x..x....x..x..", lrMain},
      {kMaracas, "x.xxx.xxx.xxx.xx", lrCore},
      {kRide, "x.x.x.x.x.x.x.x.", lrLift}}},
};
// The hand drums answer from high to low: in 12/8 the high conga has steps 12, 14 and 16, and the
// low conga takes over at 18 and closes with an accent on 23. The 3/4 entry comes first and serves
// as the fallback.
const std::vector<DrumPattern> kGardenFills{
    {"fill",
     mtThreeFour,
     {{kSoftKick, "X.......x...", lrMain},
      {kMaracas, "x.x.x.......", lrCore},
      {kHighBongo, "....x.x.x...", lrMain},
      {kLowBongo, "..........xX", lrMain}}},
    {"fill",
     mtTwelveEight,
     {{kSoftKick, "X...........X...........", lrMain},
      {kMaracas, "x.x.x.x.x.x.............", lrCore},
      {kHighConga, "............x.x.x.......", lrMain},
      {kLowConga, "..................x.x.xX", lrMain}}},
    {"fill",
     mtFourFour,
     {{kSoftKick, "X.......X.......", lrMain},
      {kCabasa, "x.x.x.x.........", lrCore},
      {kHighBongo, "........x.x.....", lrMain},
      {kLowBongo, "............x.x.", lrMain},
      {kLowConga, "...............X", lrMain}}},
};

// The menu pieces: an anthem, a swing for browsing, a festive jig.
const std::vector<DrumPattern> kMenuGrooves{
    {"anthem",
     mtFourFour,
     {{kKick, "X.....x.X.x.....", lrMain},
      {kSnare, "....X.......X...", lrMain},
      {kClosedHat, "x.x.x.x.x.x.x.x.", lrCore},
      {kOpenHat, "......x.......x.", lrLift},
      {kClap, "............x...", lrLift}}},
    {"brushed swing",
     mtSwing,
     {{kRide, "x...x.x.x...x.x.", lrCore},
      {kPedalHat, "....x.......x...", lrMain},
      {kSideStick, "........x.......", lrMain},
      {kSoftKick, "x.........x.....", lrMain}}},
    {"jig",
     mtSixEight,
     {{kKick, "X.....X.....", lrMain},
      {kSnare, "......X.....", lrMain},
      {kClosedHat, "x.x.x.x.x.x.", lrCore},
      {kTambourine, "x.x.x.x.x.x.", lrLift}}},
};
// The snare carries these fills without toms. In 4/4 it thickens from single accents to a hit on
// every step from 12 on, with strong and normal hits alternating.
const std::vector<DrumPattern> kMenuFills{
    {"fill",
     mtFourFour,
     {{kKick, "X.......X.......", lrMain},
      {kSnare, "....X...X.X.XxXx", lrMain},
      {kClosedHat, "x.x.x.x.........", lrCore}}},
    {"fill",
     mtSwing,
     {{kRide, "x...x.x.........", lrCore},
      {kSnare, "........x.x.x.x.", lrMain},
      {kSoftKick, "X...............", lrMain}}},
    {"fill",
     mtSixEight,
     {{kKick, "X.....X.....", lrMain},
      {kSnare, "......x.xxxX", lrMain},
      {kClosedHat, "x.x.x.......", lrCore}}},
};

// A kit value outside the enum falls through to the basic grooves, so the reference returned is
// valid for any input. A new kit needs a case here and in Fills, or it would silently play the
// basic patterns.
const std::vector<DrumPattern>& Grooves(KitId kit) {
  switch (kit) {
    case ktClockwork:
      return kClockworkGrooves;
    case ktGarden:
      return kGardenGrooves;
    case ktMenu:
      return kMenuGrooves;
    case ktBasics:
    default:
      return kBasicsGrooves;
  }
}

// Kept in step with Grooves: a kit should find its fills under the same name as its grooves, since
// the two are looked up separately.
const std::vector<DrumPattern>& Fills(KitId kit) {
  switch (kit) {
    case ktClockwork:
      return kClockworkFills;
    case ktGarden:
      return kGardenFills;
    case ktMenu:
      return kMenuFills;
    case ktBasics:
    default:
      return kBasicsFills;
  }
}

}  // namespace

// Collects pointers in table order, so a repeatable choice by index gives the same groove on each
// run until the table is reordered. The pointers refer to tables that live as long as the program,
// so a caller may keep them.
std::vector<const DrumPattern*> GroovesFor(KitId kit, MeterId meter) {
  std::vector<const DrumPattern*> out;
  for (const DrumPattern& p : Grooves(kit)) {
    // Meters are compared by id, not length: swing and plain 4/4 both have 16 steps but never
    // share patterns.
    if (p.meter == meter) out.push_back(&p);
  }
  // The result is never empty, so a caller can pick from it without checking. Basics in 3/4 has no
  // groove of its own and gets "rock", whose 16 steps PlayDrumBar cuts to 12.
  if (out.empty()) out.push_back(&Grooves(kit).front());
  return out;
}

// Unlike GroovesFor this gives a single pattern, the first whose meter matches.
const DrumPattern& FillFor(KitId kit, MeterId meter) {
  for (const DrumPattern& p : Fills(kit)) {
    if (p.meter == meter) return p;
  }
  return Fills(kit).front();
}

// Returns a percussion key, not a pattern, so the caller has to place the note itself. The basic
// and menu kits share the crash cymbal through the default case.
std::uint8_t CrashFor(KitId kit) {
  switch (kit) {
    case ktClockwork:
      return kOpenTriangle;
    case ktGarden:
      return kSplash;
    default:
      return kCrash;
  }
}

// Timing and accents follow the meter passed in, not the one stored in the pattern, so a fallback
// pattern takes on the timing of the piece. In swing the same text lands later: an x on step 6
// sounds on the last third of the second beat.
void PlayDrumBar(MidiTrack& track, const Meter& meter, const DrumPattern& pattern,
                 std::int32_t level, std::uint32_t barStart, std::int32_t velocity) {
  // Lanes are independent and add up rather than replace each other: at level 2 "rock" plays both
  // the closed and the open hat on step 14.
  for (const DrumLane& lane : pattern.lanes) {
    // Core lanes pass both tests, so they sound at each level. Level 3 adds no lanes beyond those
    // of level 2.
    if (lane.role == lrMain && level < 1) continue;
    if (lane.role == lrLift && level < 2) continue;
    const auto length = static_cast<std::int32_t>(std::strlen(lane.hits));
    // Stops at the shorter of text and bar. A longer text would spill into the next bar, and a
    // shorter one must not be read past its end; a 12-step waltz in a 16-step bar leaves the last
    // beat silent.
    for (std::int32_t s = 0; s < std::min(length, meter.steps); ++s) {
      const char c = lane.hits[s];
      if (c == '.') continue;
      // Any character other than the dot, X and x counts as a ghost note, so a mistyped one still
      // sounds, at half strength.
      const std::int32_t weight = c == 'X' ? 100 : c == 'x' ? 80 : 50;
      // Beats a little stronger than the steps between, so the meter is felt.
      const std::int32_t accent = IsBeat(meter, s) ? 100 : 90;
      // Integer arithmetic from left to right, rounding down after each factor. With velocity 92,
      // an x between beats at level 0 gives 92 * 80 / 100 = 73, then 65 after the accent, then 48.
      // Multiplying before each division matters, since 80 / 100 alone would be 0.
      const std::int32_t v = velocity * weight / 100 * accent / 100 * (level == 0 ? 75 : 100) / 100;
      // The length is one plain step even in swing, where the gaps between steps vary from 80 to
      // 160 ticks.
      track.Note(barStart + StepTick(meter, s), static_cast<std::int32_t>(kStepTicks), kDrumChannel,
                 lane.note, v);
    }
  }
}

}  // namespace soundgen
