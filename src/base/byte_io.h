// Explicit little-endian reads and writes for the game's file formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Puts the byte at offset lowest, so 78 56 34 12 reads as 0x12345678 whatever the host's byte
// order. The caller must make sure that offset + 4 bytes exist, since the index is not checked
// here.
inline std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  // Each byte is widened before its shift: as a promoted int, a top byte of 0x80 or more would not
  // fit once shifted by 24.
  return static_cast<std::uint32_t>(bytes[offset]) |
         (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
         (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) |
         (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}

inline std::int32_t ReadI32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::int32_t>(ReadU32(bytes, offset));
}

inline void WriteU32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
  bytes[offset + 2] = static_cast<std::uint8_t>(value >> 16);
  bytes[offset + 3] = static_cast<std::uint8_t>(value >> 24);
}

inline void WriteI32(std::span<std::uint8_t> bytes, std::size_t offset, std::int32_t value) {
  WriteU32(bytes, offset, static_cast<std::uint32_t>(value));
}

// Grows the vector by four bytes, in the order ReadU32 takes them.
inline void AppendU32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    bytes.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}
