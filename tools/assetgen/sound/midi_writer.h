// Standard MIDI file (format 1) writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "file_output.h"

namespace soundgen {

constexpr std::uint16_t kTicksPerQuarter = 480;

struct MidiEvent {
  std::uint32_t tick = 0;
  std::int32_t order = 0;      // at the same tick: meta and set-up first, then note offs, then ons
  std::uint32_t sequence = 0;  // keeps insertion order among equals
  Bytes data;                  // status byte and data bytes, or 0xFF type length text for meta
};

struct MidiTrack {
  std::vector<MidiEvent> events;

  void Name(const std::string& text);
  void Tempo(std::uint32_t tick, std::uint32_t microsecondsPerQuarter);
  // clocksPerClick: MIDI clocks (24 a quarter) between metronome clicks, i.e. one felt beat.
  void TimeSignature(std::uint32_t tick, std::uint8_t numerator, std::uint8_t denominatorPower,
                     std::uint8_t clocksPerClick = 24);
  // A marker naming the section that starts here.
  void Marker(std::uint32_t tick, const std::string& text);
  // A free text, such as the name of the form a piece follows.
  void Text(std::uint32_t tick, const std::string& text);
  void Program(std::uint32_t tick, std::uint8_t channel, std::uint8_t program);
  void Control(std::uint32_t tick, std::uint8_t channel, std::uint8_t controller,
               std::uint8_t value);
  // A note of the given length; zero or negative lengths and notes outside 0..127 are skipped.
  void Note(std::uint32_t tick, std::int32_t length, std::uint8_t channel, std::int32_t note,
            std::int32_t velocity);

 private:
  void Add(std::uint32_t tick, std::int32_t order, Bytes data);
};

// The whole file. Every track ends with its end-of-track event at endTick (or at its last event
// when that is later), so a player that loops the file restarts on the bar line.
Bytes EncodeMidi(const std::vector<MidiTrack>& tracks, std::uint32_t endTick);

}  // namespace soundgen
