// A profile file of the Windows kind (block.ini): [Section] lines and Key=Value lines, names
// matched without regard to ASCII case. The whole file is held as text and edited in memory, so
// comments, unknown lines and the spelling of existing keys survive a rewrite byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A settings file is a few kilobytes; anything bigger is read only up to here so that a huge or
// hostile file cannot exhaust memory. A line cut by the cap is dropped.
inline constexpr std::size_t kIniReadCap = std::size_t{1} << 20;

struct IniFile {
  std::string text;
  // The file's own line end; new files get CR LF.
  std::string lineEnd = "\r\n";
};

// Takes bytes already in memory (at most kIniReadCap of them, see above).
IniFile ParseIniText(std::string_view bytes);
// A missing or unreadable file gives an empty one.
IniFile LoadIniFile(const std::string& path);
// The same, but false when the file is there and cannot be read (in use by another program, no
// permission, not a regular file): a save over it would lose what it holds.
bool ReadIniFile(const std::string& path, IniFile& file, std::string& reason);

// Whole-text integer: decimal with an optional sign, or hexadecimal after "0x" or "$" (up to 32
// bits, taken as the two's complement value). Anything else, or a value out of range, is false.
bool ParseIniInteger(std::string_view text, std::int32_t& value);

// The trimmed value of the first matching key in the first matching section.
std::optional<std::string_view> FindIniValue(const IniFile& file, std::string_view section,
                                             std::string_view key);
std::int32_t ReadIniInteger(const IniFile& file, std::string_view section, std::string_view key,
                            std::int32_t fallback);
// Read as an integer, any non-zero value being true.
bool ReadIniBool(const IniFile& file, std::string_view section, std::string_view key,
                 bool fallback);
std::string ReadIniString(const IniFile& file, std::string_view section, std::string_view key,
                          std::string_view fallback);

// Replaces the value of the first matching key in place (the key keeps its spelling), or adds the
// key after the last line of its section, or adds the section at the end of the file. A value is
// cut at its first LF so it cannot add lines (a lone CR is not a line end here).
void WriteIniString(IniFile& file, std::string_view section, std::string_view key,
                    std::string_view value);
void WriteIniInteger(IniFile& file, std::string_view section, std::string_view key,
                     std::int32_t value);
void WriteIniBool(IniFile& file, std::string_view section, std::string_view key, bool value);

// Replaces path with the text: a temporary file beside it, every write checked, synced, then
// renamed over the old file, so a failure leaves the old file as it was. On failure returns false
// with a one-line reason in error.
bool SaveIniFile(const IniFile& file, const std::string& path, std::string& error);
