/*
 * Builds byte buffers for sound files and puts finished ones on disk. The Put functions append to
 * the caller's buffer in a fixed byte order, whatever the machine's own, so fields must be put in
 * the order the file needs them. EncodeWave assembles a whole wave image in memory with them, and
 * WriteFileSafely takes a finished run of bytes.
 */
#include "file_output.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace soundgen {

void PutU16Le(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFFu));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32Le(Bytes& out, std::uint32_t value) {
  for (std::int32_t shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFFu));
  }
}

void PutU16Be(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value & 0xFFu));
}

void PutU32Be(Bytes& out, std::uint32_t value) {
  for (std::int32_t shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFFu));
  }
}

void PutText(Bytes& out, const char* text) {
  for (const char* c = text; *c != '\0'; ++c) out.push_back(static_cast<std::uint8_t>(*c));
}

bool WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes) {
  const std::string temporary = path + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The call stands before "&& ok" so that it runs even after an earlier failure; the other way
  // round, a short write would skip fclose and leak the handle.
  ok = std::fflush(file) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  std::error_code error;
  if (ok) {
    std::filesystem::rename(temporary, path, error);
    ok = !error;
  }
  if (!ok) std::filesystem::remove(temporary, error);
  return ok;
}

Bytes EncodeWave(std::span<const std::int16_t> samples, std::uint32_t sampleRate) {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  Bytes out;
  out.reserve(44 + dataBytes);
  PutText(out, "RIFF");
  // This size leaves out the RIFF tag and the field itself, eight bytes: three samples give 6 data
  // bytes, 42 here and a 50-byte file.
  PutU32Le(out, 36 + dataBytes);
  PutText(out, "WAVE");
  PutText(out, "fmt ");
  PutU32Le(out, 16);
  PutU16Le(out, 1);  // PCM
  PutU16Le(out, 1);  // mono: the game pans every effect itself
  PutU32Le(out, sampleRate);
  PutU32Le(out, sampleRate * 2);  // byte rate
  PutU16Le(out, 2);               // block alignment
  PutU16Le(out, 16);              // bits per sample
  PutText(out, "data");
  PutU32Le(out, dataBytes);
  for (std::int16_t s : samples) PutU16Le(out, static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace soundgen
