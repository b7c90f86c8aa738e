/*
 * Builds MIDI tracks as lists of ready-made byte messages, then serialises them into one file.
 * Each track method encodes its message in full and passes it to Add, which only appends, so calls
 * may come in any tick order. EncodeMidi later orders each track by tick, rank and insertion
 * number, turns absolute ticks into the gaps between events, and wraps the result in
 * length-prefixed chunks.
 */
#include "midi_writer.h"

#include <algorithm>

namespace soundgen {

namespace {

// Splits the value into 7-bit groups, lowest first, then writes them backwards with the top bit
// set on all but the last byte. 480 gives groups 0x60 and 0x03, so the bytes are 0x83 0x60. The
// do-while makes zero come out as one 0x00 byte, which a delta of zero needs.
void PutVariableLength(Bytes& out, std::uint32_t value) {
  std::uint8_t groups[5];
  std::int32_t count = 0;
  do {
    groups[count++] = static_cast<std::uint8_t>(value & 0x7Fu);
    value >>= 7;
  } while (value != 0 && count < 5);
  for (std::int32_t i = count - 1; i >= 0; --i) {
    out.push_back(static_cast<std::uint8_t>(groups[i] | (i > 0 ? 0x80u : 0x00u)));
  }
}

}  // namespace

void MidiTrack::Add(std::uint32_t tick, std::int32_t order, Bytes data) {
  MidiEvent e;
  e.tick = tick;
  e.order = order;
  // Taken before the push, so it equals the event's index. The sort in EncodeMidi is not stable
  // and relies on it to keep calls at one tick and rank in order.
  e.sequence = static_cast<std::uint32_t>(events.size());
  e.data = std::move(data);
  events.push_back(std::move(e));
}

void MidiTrack::Name(const std::string& text) {
  Bytes data{0xFF, 0x03};
  PutVariableLength(data, static_cast<std::uint32_t>(text.size()));
  for (char c : text) data.push_back(static_cast<std::uint8_t>(c));
  Add(0, 0, std::move(data));
}

// The tempo goes out as three bytes, highest first: 500000 microseconds (120 quarters a minute)
// becomes 07 A1 20.
void MidiTrack::Tempo(std::uint32_t tick, std::uint32_t microsecondsPerQuarter) {
  Add(tick, 0,
      Bytes{0xFF, 0x51, 0x03, static_cast<std::uint8_t>((microsecondsPerQuarter >> 16) & 0xFFu),
            static_cast<std::uint8_t>((microsecondsPerQuarter >> 8) & 0xFFu),
            static_cast<std::uint8_t>(microsecondsPerQuarter & 0xFFu)});
}

void MidiTrack::TimeSignature(std::uint32_t tick, std::uint8_t numerator,
                              std::uint8_t denominatorPower, std::uint8_t clocksPerClick) {
  // The denominator is a power of two, so 6/8 is passed as 6 and 3. The closing 8 is the count of
  // 32nd notes in a quarter.
  Add(tick, 0, Bytes{0xFF, 0x58, 0x04, numerator, denominatorPower, clocksPerClick, 8});
}

void MidiTrack::Text(std::uint32_t tick, const std::string& text) {
  Bytes data{0xFF, 0x01};
  PutVariableLength(data, static_cast<std::uint32_t>(text.size()));
  for (char c : text) data.push_back(static_cast<std::uint8_t>(c));
  Add(tick, 0, std::move(data));
}

void MidiTrack::Marker(std::uint32_t tick, const std::string& text) {
  Bytes data{0xFF, 0x06};
  PutVariableLength(data, static_cast<std::uint32_t>(text.size()));
  for (char c : text) data.push_back(static_cast<std::uint8_t>(c));
  Add(tick, 0, std::move(data));
}

void MidiTrack::Program(std::uint32_t tick, std::uint8_t channel, std::uint8_t program) {
  // The masks keep the channel inside the low half of the status byte and the data byte below
  // 0x80, where it can't be read as a new status.
  Add(tick, 0,
      Bytes{static_cast<std::uint8_t>(0xC0u | (channel & 0x0Fu)),
            static_cast<std::uint8_t>(program & 0x7Fu)});
}

void MidiTrack::Control(std::uint32_t tick, std::uint8_t channel, std::uint8_t controller,
                        std::uint8_t value) {
  Add(tick, 0,
      Bytes{static_cast<std::uint8_t>(0xB0u | (channel & 0x0Fu)),
            static_cast<std::uint8_t>(controller & 0x7Fu),
            static_cast<std::uint8_t>(value & 0x7Fu)});
}

void MidiTrack::Note(std::uint32_t tick, std::int32_t length, std::uint8_t channel,
                     std::int32_t note, std::int32_t velocity) {
  if (length <= 0 || note < 0 || note > 127) return;
  const auto key = static_cast<std::uint8_t>(note);
  // A note-on with velocity 0 means note-off in MIDI, so the quietest note is raised to 1.
  const auto vel = static_cast<std::uint8_t>(std::clamp(velocity, 1, 127));
  // Ons rank after offs at the same tick. When one note of 480 ticks ends where the same key
  // starts again, the off at 480 is sent first; the other way round it would cut the new note.
  Add(tick, 2, Bytes{static_cast<std::uint8_t>(0x90u | (channel & 0x0Fu)), key, vel});
  Add(tick + static_cast<std::uint32_t>(length), 1,
      Bytes{static_cast<std::uint8_t>(0x80u | (channel & 0x0Fu)), key, 0});
}

Bytes EncodeMidi(const std::vector<MidiTrack>& tracks, std::uint32_t endTick) {
  Bytes out;
  PutText(out, "MThd");
  PutU32Be(out, 6);
  PutU16Be(out, 1);  // format 1: tracks play together
  PutU16Be(out, static_cast<std::uint16_t>(tracks.size()));
  PutU16Be(out, kTicksPerQuarter);
  for (const MidiTrack& track : tracks) {
    std::vector<const MidiEvent*> sorted;
    sorted.reserve(track.events.size());
    // Sorting pointers leaves the track as it was and avoids moving the event bytes about.
    for (const MidiEvent& e : track.events) sorted.push_back(&e);
    std::sort(sorted.begin(), sorted.end(), [](const MidiEvent* a, const MidiEvent* b) {
      if (a->tick != b->tick) return a->tick < b->tick;
      if (a->order != b->order) return a->order < b->order;
      return a->sequence < b->sequence;
    });
    Bytes body;
    std::uint32_t now = 0;
    for (const MidiEvent* e : sorted) {
      // The sort guarantees that no tick lies before the previous one, so this unsigned difference
      // can't wrap.
      PutVariableLength(body, e->tick - now);
      now = e->tick;
      body.insert(body.end(), e->data.begin(), e->data.end());
    }
    // With endTick 1920 and a last event at 1800 the end marker waits 120 ticks; if the last event
    // is later than endTick, it follows at once.
    PutVariableLength(body, std::max(endTick, now) - now);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    PutText(out, "MTrk");
    // The chunk length precedes its data, which is why the body is collected separately first.
    PutU32Be(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
  }
  return out;
}

}  // namespace soundgen
