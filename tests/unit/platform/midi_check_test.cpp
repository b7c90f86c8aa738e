/*
 * Builds small MIDI files byte by byte and checks which ones CheckMidiFile accepts. The helpers
 * stack up: bytes form a header and track chunks, these form whole files, and each test then
 * damages or overloads one aspect of a file that would otherwise pass. The limits come from the
 * kMax and kMin constants of the checked header, so the boundary cases move along with them. The
 * last test runs the checker over the music in the game folder and skips when there is none.
 */
#include "platform/midi_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes int so that characters and hex values can stand in one list without narrowing errors; each
// value is cut to its low eight bits.
void Append(Bytes& out, std::initializer_list<int> bytes) {
  for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
}

void AppendBig32(Bytes& out, std::uint32_t v) {
  Append(out, {static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xFF),
               static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)});
}

// The 14-byte header chunk: the name, a length of 6, then format, track count and division as
// big-endian 16-bit values. The format must stay below 256, since its high byte is fixed at 0.
Bytes Header(int format, int tracks, int division) {
  Bytes out;
  Append(out, {'M', 'T', 'h', 'd'});
  AppendBig32(out, 6);
  Append(out, {0, format, tracks >> 8, tracks & 0xFF, division >> 8, division & 0xFF});
  return out;
}

// The chunk length is taken from the events, so it is right even when the events themselves are
// damaged.
void AppendTrack(Bytes& out, const Bytes& events) {
  Append(out, {'M', 'T', 'r', 'k'});
  AppendBig32(out, static_cast<std::uint32_t>(events.size()));
  out.insert(out.end(), events.begin(), events.end());
}

// Tempo, a program, a note held for a quarter (running status for its end), end of track.
Bytes GoodTrack() {
  // The tempo 07 A1 20 is 500000 microseconds a quarter. The delta 83 60 is 3 * 128 + 96 = 480
  // ticks, one quarter at the division of 480. The 3C 00 after it has no status byte: it reuses
  // 90, and a note on of velocity 0 ends the note.
  return {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xC0, 0x05, 0x00,
          0x90, 0x3C, 0x64, 0x83, 0x60, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};
}

Bytes GoodFile() {
  Bytes file = Header(1, 1, 480);
  AppendTrack(file, GoodTrack());
  return file;
}

// Puts one track of raw events into a sound format 0 file, so that a refusal comes from the events
// and not from the frame around them.
Bytes WithTrack(const Bytes& events) {
  Bytes file = Header(0, 1, 480);
  AppendTrack(file, events);
  return file;
}

TEST(MidiCheck, AGoodFileAndItsRiffWrapperPass) {
  std::string reason;
  EXPECT_TRUE(CheckMidiFile(GoodFile(), reason)) << reason;
  EXPECT_TRUE(LooksLikeMidi(GoodFile()));
  Bytes riff;
  const Bytes inner = GoodFile();
  Append(riff, {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'});
  // The data chunk's length is little-endian, and only its low byte is filled in. That holds
  // because the inner file has 14 + 8 + 22 = 44 bytes; one of 256 or more would need the next byte
  // too.
  Append(riff, {static_cast<int>(inner.size()), 0, 0, 0});
  riff.insert(riff.end(), inner.begin(), inner.end());
  EXPECT_TRUE(LooksLikeMidi(riff));
  EXPECT_TRUE(CheckMidiFile(riff, reason)) << reason;
  // Chunks of other kinds between the tracks are passed over.
  Bytes extra = Header(1, 1, 480);
  // The header names one track and one MTrk chunk follows, so the foreign chunk must not be
  // counted as a track. Its length of 2 tells the checker how far to skip.
  Append(extra, {'X', 'Y', 'Z', 'W', 0, 0, 0, 2, 1, 2});
  AppendTrack(extra, GoodTrack());
  EXPECT_TRUE(CheckMidiFile(extra, reason)) << reason;
}

TEST(MidiCheck, DamagedFilesAreRefused) {
  const Bytes good = GoodFile();
  Bytes text(good.size(), 'a');
  // The track length of 8 matches the bytes that follow, but after the first delta comes 3C, a
  // data byte with no status before it.
  Bytes headerAndGarbage = Header(1, 1, 480);
  Append(headerAndGarbage, {'M', 'T', 'r', 'k', 0, 0, 0, 8, 0x00, 0x3C, 0x3C, 0x3C, 1, 2, 3, 4});
  Bytes twoTracksNamed = Header(1, 2, 480);
  AppendTrack(twoTracksNamed, GoodTrack());
  Bytes badHeaderLength = GoodFile();
  // Byte 7 is the low byte of the big-endian header length, which starts at byte 4.
  badHeaderLength[7] = 7;
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // The cut at half the file leaves 22 bytes: the header and a track chunk head that promises 22
  // bytes of events, with none there. A delta may take at most four bytes, hence the case of five.
  // The tempo cases start with a delta of 0x10, which gives the piece some length, so they do not
  // fall under the last case, where every event sits at tick 0.
  const std::vector<Case> cases = {
      {"empty", {}},
      {"cut to 30 bytes", Bytes(good.begin(), good.begin() + 30)},
      {"cut in half",
       Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2))},
      {"header and garbage", headerAndGarbage},
      {"text", text},
      {"header length not 6", badHeaderLength},
      {"format 3",
       [] {
         Bytes f = Header(3, 1, 480);
         AppendTrack(f, GoodTrack());
         return f;
       }()},
      {"no tracks", Header(1, 0, 480)},
      {"SMPTE division",
       [] {
         // The top bit of the division is set in 0xE728, which marks SMPTE frames instead of ticks
         // a quarter.
         Bytes f = Header(0, 1, 0xE728);
         AppendTrack(f, GoodTrack());
         return f;
       }()},
      {"division 0",
       [] {
         Bytes f = Header(0, 1, 0);
         AppendTrack(f, GoodTrack());
         return f;
       }()},
      {"fewer tracks than named", twoTracksNamed},
      {"data before any status", WithTrack({0x00, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00})},
      {"note cut at the track end", WithTrack({0x00, 0x90, 0x3C})},
      {"status byte as data", WithTrack({0x00, 0x90, 0x3C, 0x90, 0x10, 0xFF, 0x2F, 0x00})},
      {"delta of five bytes", WithTrack({0x81, 0x81, 0x81, 0x81, 0x01, 0xFF, 0x2F, 0x00})},
      {"meta length past the track", WithTrack({0x00, 0xFF, 0x01, 0x40, 'a'})},
      {"sysex past the track", WithTrack({0x00, 0xF0, 0x20, 0x01, 0xF7})},
      {"tempo of 2 bytes", WithTrack({0x10, 0xFF, 0x51, 0x02, 0x07, 0xA1, 0x00, 0xFF, 0x2F, 0x00})},
      {"tempo 0", WithTrack({0x10, 0xFF, 0x51, 0x03, 0, 0, 0, 0x00, 0xFF, 0x2F, 0x00})},
      {"end of track with data", WithTrack({0x10, 0xFF, 0x2F, 0x01, 0x00})},
      {"unknown system event", WithTrack({0x10, 0xF3, 0x01, 0x00, 0xFF, 0x2F, 0x00})},
      {"a piece of no length", WithTrack({0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00})},
  };
  for (const Case& c : cases) {
    std::string reason;
    EXPECT_FALSE(CheckMidiFile(c.bytes, reason)) << c.name;
    EXPECT_FALSE(reason.empty()) << c.name;
  }
}

// Notes of one channel: count of them, each started delta ticks after the one before and held
// (when hold is set, never ended), at a tempo in microseconds a quarter.
Bytes Notes(std::int32_t count, std::int32_t delta, bool hold, std::uint32_t tempo = 500000) {
  // The tempo goes in as three big-endian bytes; each cast keeps the low eight bits of the shifted
  // value.
  Bytes track = {0x00, 0xFF, 0x51, 0x03, static_cast<std::uint8_t>(tempo >> 16),
                 static_cast<std::uint8_t>(tempo >> 8), static_cast<std::uint8_t>(tempo)};
  for (std::int32_t i = 0; i < count; ++i) {
    // The delta is written as a single byte, so it must stay below 128; from 128 on the top bit
    // would announce a further byte. Pitches wrap at 128 to stay valid data bytes.
    Append(track, {delta, 0x90, i % 128, 0x40});
    if (!hold) Append(track, {0, 0x80, i % 128, 0x00});
  }
  // The 96 ticks before the end of track give the piece a length even when all notes have a delta
  // of 0.
  Append(track, {0x60, 0xFF, 0x2F, 0x00});
  return WithTrack(track);
}

TEST(MidiCheck, PiecesThatWouldNotPlayInRealTimeAreRefused) {
  Bytes manyTracks = Header(1, static_cast<int>(kMaxMidiTracks) + 1, 480);
  // The loop includes kMaxMidiTracks itself, so it writes one track more than allowed, matching
  // the count in the header.
  for (std::uint32_t t = 0; t <= kMaxMidiTracks; ++t) AppendTrack(manyTracks, GoodTrack());
  Bytes sixtyFiveThousand = Header(1, 0xFFFF, 480);
  for (std::int32_t t = 0; t < 0xFFFF; ++t) AppendTrack(sixtyFiveThousand, GoodTrack());
  // 480 ticks a quarter at 120 a minute: 960 ticks a second.
  const auto perSecond = static_cast<std::int32_t>(kMaxMidiEventsPerSecond);
  struct Case {
    const char* name;
    Bytes bytes;
    bool passes;
  };
  // Boundary cases come in pairs, one at the limit and one beyond it. With a delta of 0 all the
  // notes fall on one tick, and an on and an off each make twice kMaxMidiEventsPerSecond events at
  // once. With a delta of 1 the same notes spread out at 960 a second.
  const std::vector<Case> cases = {
      {"the most tracks", [] {
         Bytes f = Header(1, static_cast<int>(kMaxMidiTracks), 480);
         for (std::uint32_t t = 0; t < kMaxMidiTracks; ++t) AppendTrack(f, GoodTrack());
         return f;
       }(), true},
      {"a track more", manyTracks, false},
      {"65535 tracks", sixtyFiveThousand, false},
      {"the fastest tempo", Notes(4, 10, false, kMinMidiTempo), true},
      {"tempo of 1 microsecond", Notes(4, 10, false, 1), false},
      // Events of a note on and a note off each, a tick apart: about 1900 a second.
      {"a dense piece", Notes(perSecond, 1, false), true},
      {"notes crowded into a second", Notes(perSecond, 0, false), false},
      {"notes held at once", Notes(static_cast<std::int32_t>(kMaxMidiNotesHeld), 1, true), true},
      {"a note more held", Notes(static_cast<std::int32_t>(kMaxMidiNotesHeld) + 1, 1, true),
       false},
  };
  for (const Case& c : cases) {
    std::string reason;
    EXPECT_EQ(CheckMidiFile(c.bytes, reason), c.passes) << c.name << ": " << reason;
  }
}

TEST(MidiCheck, EveryShippedPiecePasses) {
  std::int32_t checked = 0;
  std::error_code error;
  // With the error code a missing folder gives an empty range instead of an exception, so the
  // count stays 0 and the test skips.
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(PELMARIX_GAME_DIR "/music", error)) {
    if (entry.path().extension() != ".mid") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string reason;
    EXPECT_TRUE(CheckMidiFile(bytes, reason)) << entry.path() << ": " << reason;
    ++checked;
  }
  if (checked == 0) GTEST_SKIP() << "no music generated";
}

}  // namespace
}  // namespace platform
