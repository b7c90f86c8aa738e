// The drum patterns: a kit of grooves and fills for each theme and for the menus, one bar each,
// written for their meter.
#pragma once

#include <cstdint>
#include <vector>

#include "composer.h"
#include "midi_writer.h"

namespace soundgen {

// Which lanes play at which section level: core even in the quiet parts, main from the verse on,
// lift only in the loudest parts.
enum LaneRole : std::int32_t { lrCore, lrMain, lrLift };

struct DrumLane {
  std::uint8_t note;  // General MIDI percussion key
  const char* hits;   // a character a step: X accent, x hit, o ghost, . rest
  LaneRole role;
};

struct DrumPattern {
  const char* name;
  MeterId meter;
  std::vector<DrumLane> lanes;
};

enum KitId : std::int32_t { ktBasics, ktClockwork, ktGarden, ktMenu };

// The grooves of the kit written for the meter (at least one for every meter the kit plays).
std::vector<const DrumPattern*> GroovesFor(KitId kit, MeterId meter);
const DrumPattern& FillFor(KitId kit, MeterId meter);
// The cymbal (or bell) that marks the start of a loud section.
std::uint8_t CrashFor(KitId kit);

constexpr std::uint8_t kDrumChannel = 9;

// One bar of the pattern from barStart: level 0 plays the core lanes softly, 1 adds the main
// lanes, 2 and 3 the lift lanes; velocity scales the whole bar.
void PlayDrumBar(MidiTrack& track, const Meter& meter, const DrumPattern& pattern,
                 std::int32_t level, std::uint32_t barStart, std::int32_t velocity);

}  // namespace soundgen
