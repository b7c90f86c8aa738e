// The writing side of theme archives, used by the theme tool and the tests: a byte-pair encoder
// whose output ExpandBytePairs reads back byte for byte, and an archive builder.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Encodes data in blocks of at most blockSize bytes (each with its own pair table).
std::vector<std::uint8_t> CompressBytePairs(std::span<const std::uint8_t> data,
                                            std::size_t blockSize = 8192);

struct ArchiveMember {
  std::string name;
  std::vector<std::uint8_t> data;
};

// An archive image: method 1 packs every member with CompressBytePairs, any other method
// stores them as they are.
std::vector<std::uint8_t> BuildArchive(std::uint32_t method,
                                       const std::vector<ArchiveMember>& members);
