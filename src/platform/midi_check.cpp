#include "platform/midi_check.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace platform {

namespace {

std::uint32_t ReadBig32(std::span<const std::uint8_t> b, std::size_t at) {
  return (static_cast<std::uint32_t>(b[at]) << 24) | (static_cast<std::uint32_t>(b[at + 1]) << 16) |
         (static_cast<std::uint32_t>(b[at + 2]) << 8) | b[at + 3];
}

std::uint32_t ReadBig16(std::span<const std::uint8_t> b, std::size_t at) {
  return (static_cast<std::uint32_t>(b[at]) << 8) | b[at + 1];
}

std::uint32_t ReadLittle32(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Tests the size before comparing, so it may be asked about an offset at which fewer than four
// bytes remain.
bool HasTag(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
  return b.size() >= at + 4 && std::memcmp(b.data() + at, tag, 4) == 0;
}

// What the synthesizer will be asked to do, in the order of the piece: every event at its tick,
// the notes that start and end, and the tempo changes.
struct MidiEvent {
  std::uint64_t tick = 0;
  std::uint32_t tempo = 0;  // a tempo change: microseconds a quarter (0: another event)
  std::uint8_t note = 0;    // 1: a note starts, 2: a note ends (0: neither)
  std::uint8_t channel = 0;
  std::uint8_t key = 0;
};

// Reads one track's events from [pos, end); false with a reason on the first fault.
class TrackReader {
 public:
  TrackReader(std::span<const std::uint8_t> track, std::vector<MidiEvent>& events)
      : b_(track), events_(events) {}

  bool Read(std::uint64_t& ticks, std::string& reason) {
    std::uint8_t running = 0;
    ticks = 0;
    while (pos_ < b_.size()) {
      std::uint32_t delta = 0;
      if (!ReadNumber(delta)) return Fail(reason, "bad delta time");
      ticks += delta;
      std::uint8_t status = 0;
      if (!Byte(status)) return Fail(reason, "event cut off");
      if (status < 0x80) {
        if (running == 0) return Fail(reason, "data without a status");
        status = running;
        --pos_;  // the byte was the event's first data byte
      }
      // As the synthesizer reads it: every status, meta and system exclusive too, runs on.
      running = status;
      if (events_.size() >= kMaxMidiEvents) return Fail(reason, "too many events");
      MidiEvent& event = events_.emplace_back();
      event.tick = ticks;
      if (status == 0xFF) {
        std::uint8_t type = 0;
        std::uint32_t length = 0;
        if (!Byte(type) || !ReadNumber(length) || length > b_.size() - pos_) {
          return Fail(reason, "meta event past the track");
        }
        if (!MetaLengthFits(type, length)) return Fail(reason, "meta event of a wrong length");
        if (type == 0x51) {
          event.tempo = static_cast<std::uint32_t>(b_[pos_]) << 16 |
                        static_cast<std::uint32_t>(b_[pos_ + 1]) << 8 | b_[pos_ + 2];
          if (event.tempo < kMinMidiTempo) return Fail(reason, "a tempo faster than music goes");
        }
        pos_ += length;
        if (type == 0x2F) return true;  // end of track: the rest of the chunk is not read
      } else if (status == 0xF0) {
        std::uint32_t length = 0;
        if (!ReadNumber(length) || length > b_.size() - pos_) {
          return Fail(reason, "system exclusive past the track");
        }
        pos_ += length;
      } else if (status >= 0xF0) {
        return Fail(reason, "unknown system event");
      } else {
        const std::uint8_t kind = status & 0xF0;
        const std::size_t dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        std::uint8_t data[2] = {0, 0};
        for (std::size_t i = 0; i < dataBytes; ++i) {
          if (!Byte(data[i])) return Fail(reason, "channel event cut off");
          if (data[i] >= 0x80) return Fail(reason, "channel event with a status byte as data");
        }
        // A note on of velocity 0 is a note off.
        if (kind == 0x90 || kind == 0x80) {
          event.note = kind == 0x90 && data[1] != 0 ? 1 : 2;
          event.channel = status & 0x0F;
          event.key = data[0];
        }
      }
    }
    return true;
  }

 private:
  static bool Fail(std::string& reason, const char* text) {
    reason = text;
    return false;
  }

  // Tempo, SMPTE offset, time and key signature, end of track carry fixed lengths.
  static bool MetaLengthFits(std::uint8_t type, std::uint32_t length) {
    switch (type) {
      case 0x2F:
        return length == 0;
      case 0x51:
        return length == 3;
      case 0x54:
        return length == 5;
      case 0x58:
        return length == 4;
      case 0x59:
        return length == 2;
      default:
        return true;
    }
  }

  bool Byte(std::uint8_t& out) {
    if (pos_ >= b_.size()) return false;
    out = b_[pos_++];
    return true;
  }

  // A variable-length number: at most four bytes of seven bits.
  bool ReadNumber(std::uint32_t& out) {
    out = 0;
    for (int i = 0; i < 4; ++i) {
      std::uint8_t c = 0;
      if (!Byte(c)) return false;
      // The high bit says that another byte follows. For 81 48 the value is 1, then 1 x 128 + 72 =
      // 200. A fourth byte with the high bit still set is refused.
      out = (out << 7) | (c & 0x7Fu);
      if ((c & 0x80u) == 0) return true;
    }
    return false;
  }

  std::span<const std::uint8_t> b_;
  std::vector<MidiEvent>& events_;
  std::size_t pos_ = 0;
};

// The piece in real time, as the synthesizer plays it: the tempo changes of every track apply
// to all of them. False when some second of it holds more events than kMaxMidiEventsPerSecond,
// or some moment more notes sounding than kMaxMidiNotesHeld.
bool PlaysInRealTime(std::vector<MidiEvent>& events, std::uint32_t division, std::string& reason) {
  std::stable_sort(events.begin(), events.end(),
                   [](const MidiEvent& a, const MidiEvent& b) { return a.tick < b.tick; });
  double segmentStart = 0;  // microseconds at segmentTick
  std::uint64_t segmentTick = 0;
  double tickLength = 500000.0 / division;  // 120 a minute until a tempo says otherwise
  std::vector<double> times;
  times.reserve(events.size());
  std::array<std::uint32_t, 16 * 128> held{};
  std::uint32_t sounding = 0;
  std::size_t windowStart = 0;
  for (const MidiEvent& e : events) {
    const double at = segmentStart + static_cast<double>(e.tick - segmentTick) * tickLength;
    if (e.tempo != 0) {
      segmentStart = at;
      segmentTick = e.tick;
      tickLength = static_cast<double>(e.tempo) / division;
    }
    times.push_back(at);
    while (at - times[windowStart] >= 1e6) ++windowStart;
    if (times.size() - windowStart > kMaxMidiEventsPerSecond) {
      reason = "more events in a second than a synthesizer plays";
      return false;
    }
    std::uint32_t& count = held[static_cast<std::size_t>(e.channel) * 128 + e.key];
    if (e.note == 1) {
      ++count;
      if (++sounding > kMaxMidiNotesHeld) {
        reason = "more notes at once than a synthesizer plays";
        return false;
      }
    } else if (e.note == 2 && count > 0) {
      --count;
      --sounding;
    }
  }
  return true;
}

}  // namespace

bool LooksLikeMidi(std::span<const std::uint8_t> bytes) {
  return HasTag(bytes, 0, "MThd") || (HasTag(bytes, 0, "RIFF") && HasTag(bytes, 8, "RMID"));
}

bool CheckMidiFile(std::span<const std::uint8_t> bytes, std::string& reason) {
  std::span<const std::uint8_t> b = bytes;
  if (HasTag(b, 0, "RIFF") && HasTag(b, 8, "RMID")) {
    // A RIFF wrapper: the MIDI file is the "data" chunk.
    if (b.size() < 20 || !HasTag(b, 12, "data") || ReadLittle32(b, 16) > b.size() - 20) {
      reason = "bad RIFF wrapper";
      return false;
    }
    b = b.subspan(20, ReadLittle32(b, 16));
  }
  if (b.size() < 14 || !HasTag(b, 0, "MThd") || ReadBig32(b, 4) != 6) {
    reason = "no MIDI header";
    return false;
  }
  const std::uint32_t format = ReadBig16(b, 8);
  const std::uint32_t trackCount = ReadBig16(b, 10);
  const std::uint32_t division = ReadBig16(b, 12);
  if (format > 2) {
    reason = "unknown MIDI format";
    return false;
  }
  if (trackCount == 0) {
    reason = "no tracks";
    return false;
  }
  if (trackCount > kMaxMidiTracks) {
    reason = "more tracks than music has";
    return false;
  }
  if (division == 0 || (division & 0x8000u) != 0) {
    reason = "no metrical time division";
    return false;
  }
  std::size_t pos = 14;
  std::uint32_t tracks = 0;
  std::uint64_t longest = 0;
  std::vector<MidiEvent> events;
  // The synthesizer reads the header's number of tracks, passing over chunks of other kinds.
  while (tracks < trackCount) {
    if (b.size() - pos < 8) {
      reason = "fewer tracks than the header names";
      return false;
    }
    const std::uint32_t length = ReadBig32(b, pos + 4);
    if (length > b.size() - pos - 8) {
      reason = "chunk past the end of the file";
      return false;
    }
    if (HasTag(b, pos, "MTrk")) {
      std::uint64_t ticks = 0;
      if (!TrackReader(b.subspan(pos + 8, length), events).Read(ticks, reason)) {
        reason = "track " + std::to_string(tracks + 1) + ": " + reason;
        return false;
      }
      longest = std::max(longest, ticks);
      ++tracks;
    }
    pos += 8 + static_cast<std::size_t>(length);
  }
  if (longest == 0) {
    // Looped, a piece of no length restarts without end.
    reason = "a piece of no length";
    return false;
  }
  return PlaysInRealTime(events, division, reason);
}

}  // namespace platform
