/*
 * Walks a MIDI file's bytes without playing them and stops at the first fault with a short reason.
 * CheckMidiFile strips an optional RIFF wrapper, validates the header, then steps from chunk to
 * chunk and hands each track's bytes to a fresh TrackReader. The reader returns the track's length
 * in ticks, and the longest track decides whether the piece has any length. The integer readers do
 * not check bounds, so each call has to follow a size check.
 */
#include "platform/midi_check.h"

#include <algorithm>
#include <cstring>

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

// Reads one track's events from [pos, end); false with a reason on the first fault.
class TrackReader {
 public:
  TrackReader(std::span<const std::uint8_t> track) : b_(track) {}

  // Each pass reads one delta time and one event. The ticks are summed in 64 bits because one
  // delta can take up to 28 bits and a track may hold many. Running out of bytes between events
  // counts as a proper end.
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
        // With 90 3C 40 00 3E 40, the second event starts at 3E, which is below 0x80. Status 0x90
        // is reused and the position steps back, so that 3E is read again as data.
        --pos_;  // the byte was the event's first data byte
      }
      // As the synthesizer reads it: every status, meta and system exclusive too, runs on.
      running = status;
      if (status == 0xFF) {
        std::uint8_t type = 0;
        std::uint32_t length = 0;
        // The order of these tests counts: type and length must be read before the length is
        // compared. The position never exceeds the size, so the subtraction cannot wrap.
        if (!Byte(type) || !ReadNumber(length) || length > b_.size() - pos_) {
          return Fail(reason, "meta event past the track");
        }
        // Must come before the tempo test, which reads three bytes: only a length of exactly 3,
        // already known to lie within the track, gets that far.
        if (!MetaLengthFits(type, length)) return Fail(reason, "meta event of a wrong length");
        if (type == 0x51 && (b_[pos_] | b_[pos_ + 1] | b_[pos_ + 2]) == 0) {
          return Fail(reason, "tempo 0");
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
        // Statuses 0xF1 to 0xFE end up here, since 0xF0 and 0xFF were handled above.
        return Fail(reason, "unknown system event");
      } else {
        const std::uint8_t kind = status & 0xF0;
        // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other channel
        // messages two.
        const std::size_t dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        for (std::size_t i = 0; i < dataBytes; ++i) {
          std::uint8_t data = 0;
          if (!Byte(data)) return Fail(reason, "channel event cut off");
          if (data >= 0x80) return Fail(reason, "channel event with a status byte as data");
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
  std::size_t pos_ = 0;
};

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
    // The first 20 bytes are the 12-byte RIFF header and the 8-byte "data" chunk header. From here
    // on all offsets count from the start of the wrapped MIDI file.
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
  // A set top bit marks SMPTE time, in frames per second instead of ticks per quarter note; it is
  // refused along with zero.
  if (division == 0 || (division & 0x8000u) != 0) {
    reason = "no metrical time division";
    return false;
  }
  std::size_t pos = 14;
  std::uint32_t tracks = 0;
  std::uint64_t longest = 0;
  // The synthesizer reads the header's number of tracks, passing over chunks of other kinds.
  while (tracks < trackCount) {
    // The position starts at 14, within the checked size, and moves only past chunks found to fit,
    // so this subtraction cannot wrap. Each pass advances at least 8 bytes, so the loop ends even
    // when no track chunk turns up.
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
      if (!TrackReader(b.subspan(pos + 8, length)).Read(ticks, reason)) {
        // Track numbers count from 1 and skip chunks of other kinds, as in "track 2: tempo 0".
        reason = "track " + std::to_string(tracks + 1) + ": " + reason;
        return false;
      }
      // A track without ticks is accepted as long as another one has some.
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
  return true;
}

}  // namespace platform
