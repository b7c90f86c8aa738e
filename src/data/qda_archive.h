// Theme archives: a 256-byte header, a table of named members, and member data that is either
// stored as is or byte-pair encoded in blocks. The game only reads them; the theme tool also
// writes them (byte_pair_encoder.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

constexpr std::size_t kQdaHeaderSize = 256;
constexpr std::size_t kQdaEntrySize = 268;
constexpr std::size_t kQdaNameSize = 256;
// A theme member is 27,708 bytes; anything far beyond that is a damaged or hostile file.
constexpr std::uint32_t kQdaMaxMemberSize = 16u * 1024u * 1024u;
// Depth of the expander's pending-code stack.
constexpr std::size_t kBytePairStackSize = 256;

// Every failure of the archive reader. what() holds the message in UTF-8.
class EQDAError : public std::runtime_error {
 public:
  explicit EQDAError(const std::string& message) : std::runtime_error(message) {}
};

// The archive file itself could not be opened.
class ArchiveOpenError : public std::runtime_error {
 public:
  explicit ArchiveOpenError(const std::string& message) : std::runtime_error(message) {}
};

using QdaHeader = std::array<std::uint8_t, kQdaHeaderSize>;

bool IsArchiveHeader(std::span<const std::uint8_t> header);

// Expands byte-pair encoded blocks into exactly expandedSize bytes; throws EQDAError on data
// that is malformed or does not give exactly that many bytes.
std::vector<std::uint8_t> ExpandBytePairs(std::span<const std::uint8_t> packed,
                                          std::uint32_t expandedSize);

// Reads the archive that starts at the stream's current position and returns the named member
// (names compare without regard to ASCII case).
std::vector<std::uint8_t> ExtractFromStream(std::istream& stream, const std::string& memberName);

std::vector<std::uint8_t> ExtractFromArchive(const std::string& archivePath,
                                             const std::string& memberName);

// The same as ExtractFromStream, over an archive image already in memory (tools, fuzzing).
std::vector<std::uint8_t> ExtractFromMemory(std::span<const std::uint8_t> archive,
                                            const std::string& memberName);

// One line of the member table, for listing.
struct QdaEntryInfo {
  std::uint32_t dataOffset = 0;
  std::uint32_t storedSize = 0;
  std::uint32_t expandedSize = 0;
  std::string name;
};
struct QdaDirectory {
  std::uint32_t method = 0;
  std::vector<QdaEntryInfo> entries;
};
// Reads header and member table, with the same checks as the extraction.
QdaDirectory ReadArchiveDirectory(std::span<const std::uint8_t> archive);
