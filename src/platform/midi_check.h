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

// True when the bytes start like a MIDI file ("MThd", or a RIFF "RMID" wrapper).
bool LooksLikeMidi(std::span<const std::uint8_t> bytes);

// True when the whole file parses: the header (format 0..2, at least one track, a metrical
// division), every chunk within the file, and each track's events (delta times, running
// status, channel messages with data bytes, system exclusive and meta events with their
// lengths) within its chunk, ending at its end or at an end-of-track event. The meta events
// that carry numbers (tempo, time and key signature, SMPTE offset) have their exact lengths and
// the tempo is never 0; the piece lasts at least one tick. Otherwise false with a short reason.
bool CheckMidiFile(std::span<const std::uint8_t> bytes, std::string& reason);

}  // namespace platform
