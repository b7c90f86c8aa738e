// Standard MIDI files are checked before the synthesizer sees them: it loops forever (and
// floods standard error) on a file its parser gives up on, holding the mixer's lock, so the
// sound effects would wait for it. Pure functions, shared by both backends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace platform {

// Larger than any piece of music a theme ships; a bigger ".mid" is not read at all.
constexpr std::size_t kMaxMidiFileSize = 16u << 20;

// What a piece may ask of the synthesizer, so that any piece that passes plays in real time
// (the synthesizer runs under the mixer's lock, which the sound effects wait for) without
// filling standard error: music has a few dozen tracks (the synthesizer spins for ever on a
// file of 128 or more), a few hundred events a second at its densest (measured: 127 tracks at
// 9,400 events a second play on 13% of a core), a tempo slower than 6000 quarters a minute, and
// fewer notes sounding at once than the synthesizer has voices (256 voices, two or so a note:
// beyond 128 notes it writes a warning for every note it cannot start).
constexpr std::uint32_t kMaxMidiTracks = 127;
constexpr std::size_t kMaxMidiEvents = 1'000'000;
constexpr std::size_t kMaxMidiEventsPerSecond = 10'000;
constexpr std::uint32_t kMinMidiTempo = 10'000;  // microseconds a quarter
constexpr std::uint32_t kMaxMidiNotesHeld = 128;

// True when the bytes start like a MIDI file ("MThd", or a RIFF "RMID" wrapper).
bool LooksLikeMidi(std::span<const std::uint8_t> bytes);

// True when the whole file parses: the header (format 0..2, at least one track, a metrical
// division), every chunk within the file, and each track's events (delta times, running
// status, channel messages with data bytes, system exclusive and meta events with their
// lengths) within its chunk, ending at its end or at an end-of-track event. The meta events
// that carry numbers (tempo, time and key signature, SMPTE offset) have their exact lengths and
// the tempo is never below kMinMidiTempo; the piece lasts at least one tick, has at most
// kMaxMidiTracks tracks and kMaxMidiEvents events, and in real time no second of it holds more
// than kMaxMidiEventsPerSecond events nor any moment more than kMaxMidiNotesHeld notes
// sounding. Otherwise false with a short reason.
bool CheckMidiFile(std::span<const std::uint8_t> bytes, std::string& reason);

}  // namespace platform
