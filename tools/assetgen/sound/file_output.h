// Byte buffers and safe file output for the generated sounds and music.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace soundgen {

using Bytes = std::vector<std::uint8_t>;

void PutU16Le(Bytes& out, std::uint16_t value);
void PutU32Le(Bytes& out, std::uint32_t value);
void PutU16Be(Bytes& out, std::uint16_t value);
void PutU32Be(Bytes& out, std::uint32_t value);
void PutText(Bytes& out, const char* text);

// Writes the bytes to a temporary file beside path, checks every step, flushes, and renames it
// over path. Returns false (and leaves no temporary file) when anything fails.
bool WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes);

// A 16-bit PCM RIFF WAVE file of mono samples at the given rate.
Bytes EncodeWave(std::span<const std::int16_t> samples, std::uint32_t sampleRate);

}  // namespace soundgen
