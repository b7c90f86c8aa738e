/*
 * Reads and edits INI text held as one string, with no parsed tree beside it. LoadIniFile or
 * ParseIniText fills an IniFile; a lookup or write then scans the text from its start in Locate,
 * which takes lines from NextLine and has ParseLine turn them into byte offsets. Readers return
 * the located span or a fallback, while WriteIniString splices a value, line or section in at
 * those offsets. Offsets and views hold only until the text changes, so a write locates afresh.
 * Nothing reaches the disk before SaveIniFile.
 */
#include "settings/ini_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "base/file_read.h"
#include "base/safe_file.h"

namespace {

// One line of the text: content is [begin, end), the line end (LF or CR LF) follows, and the next
// line starts at next (== end at the end of a file without a final newline).
struct IniLine {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t next = 0;
};

// pos must be the start of a line, normally the previous line's next. In "a=1\r\nb" the first line
// has begin 0, end 3, next 5 and the second 5, 6, 6; then pos equals the size and the walk stops,
// so a final newline yields no extra empty line.
bool NextLine(const std::string& text, std::size_t pos, IniLine& line) {
  if (pos >= text.size()) return false;
  const std::size_t newline = text.find('\n', pos);
  line.begin = pos;
  if (newline == std::string::npos) {
    line.end = text.size();
    line.next = text.size();
  } else {
    // On an empty line the byte before newline belongs to the previous line or lies before the
    // text, hence the newline > pos test.
    line.end = (newline > pos && text[newline - 1] == '\r') ? newline - 1 : newline;
    line.next = newline + 1;
  }
  return true;
}

// CR counts as a blank, so a lone CR that NextLine left inside a line is trimmed off the ends of
// names and values.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::size_t SkipBlanks(const std::string& text, std::size_t pos, std::size_t end) {
  while (pos < end && IsBlank(text[pos])) ++pos;
  return pos;
}

std::size_t TrimEnd(const std::string& text, std::size_t begin, std::size_t end) {
  while (end > begin && IsBlank(text[end - 1])) --end;
  return end;
}

// Returns end when c is absent, which callers compare with the line's end.
std::size_t FindInLine(const std::string& text, char c, std::size_t begin, std::size_t end) {
  const void* found = std::memchr(text.data() + begin, c, end - begin);
  return found == nullptr ? end
                          : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
}

// Folds ASCII letters only, whatever the locale; bytes of multi-byte characters must match
// exactly.
char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

// ilkOther covers comments, headers without a ']' and lines without a '='. Locate never matches
// them but does count them as filled.
enum IniLineKind { ilkOther, ilkBlank, ilkSection, ilkEntry };

// name is a view into the parsed text and dies with any change to it. The value offsets are set
// for ilkEntry only.
struct ParsedLine {
  IniLineKind kind = ilkOther;
  std::string_view name;       // section or key name, trimmed
  std::size_t valueBegin = 0;  // first non-blank byte after '='
  std::size_t valueEnd = 0;    // end of the trimmed value
};

// The first '=' splits the line and only a ';' that opens it makes a comment: "Key = 5 ; x" gives
// the name "Key" and the value "5 ; x".
ParsedLine ParseLine(const std::string& text, const IniLine& line) {
  ParsedLine parsed;
  const std::size_t start = SkipBlanks(text, line.begin, line.end);
  if (start == line.end) {
    parsed.kind = ilkBlank;
    return parsed;
  }
  if (text[start] == '[') {
    // Searches stay inside the line so that a long file of odd lines is still read in linear time.
    const std::size_t close = FindInLine(text, ']', start, line.end);
    // Left as ilkOther, an unclosed header does not end the section it stands in.
    if (close == line.end) return parsed;
    const std::size_t nameBegin = SkipBlanks(text, start + 1, close);
    const std::size_t nameEnd = TrimEnd(text, nameBegin, close);
    parsed.kind = ilkSection;
    parsed.name = std::string_view(text).substr(nameBegin, nameEnd - nameBegin);
    return parsed;
  }
  if (text[start] == ';') return parsed;
  const std::size_t equals = FindInLine(text, '=', start, line.end);
  if (equals == line.end) return parsed;
  const std::size_t nameEnd = TrimEnd(text, start, equals);
  parsed.kind = ilkEntry;
  parsed.name = std::string_view(text).substr(start, nameEnd - start);
  parsed.valueBegin = SkipBlanks(text, equals + 1, line.end);
  parsed.valueEnd = TrimEnd(text, parsed.valueBegin, line.end);
  return parsed;
}

// keyLine and key mean something only with keyFound, lastFilledLine only with sectionFound.
struct IniLocation {
  bool sectionFound = false;
  bool keyFound = false;
  IniLine keyLine;
  ParsedLine key;
  IniLine lastFilledLine;  // last non-blank line of the section, its header at least
};

// Duplicates: the first matching section and, inside it, the first matching key win.
IniLocation Locate(const std::string& text, std::string_view section, std::string_view key) {
  IniLocation location;
  IniLine line;
  std::size_t pos = 0;
  while (NextLine(text, pos, line)) {
    pos = line.next;
    const ParsedLine parsed = ParseLine(text, line);
    if (!location.sectionFound) {
      if (parsed.kind == ilkSection && SameName(parsed.name, section)) {
        location.sectionFound = true;
        location.lastFilledLine = line;
      }
      continue;
    }
    if (parsed.kind == ilkSection) break;
    // Blank lines are passed over so that a new key lands before the gap that separates two
    // sections, not after it.
    if (parsed.kind == ilkBlank) continue;
    location.lastFilledLine = line;
    if (parsed.kind == ilkEntry && SameName(parsed.name, key)) {
      location.keyFound = true;
      location.keyLine = line;
      location.key = parsed;
      break;
    }
  }
  return location;
}

// The text must not be empty. "a\n\n" gives true, "a\n" false.
bool LastLineIsBlank(const std::string& text) {
  // text ends with '\n' here; look at the line before it.
  std::size_t end = text.size() - 1;
  if (end > 0 && text[end - 1] == '\r') --end;
  const std::size_t previous = text.rfind('\n', end == 0 ? 0 : end - 1);
  // With end at 0 the search can hit the final newline itself; previous >= end catches that and
  // keeps begin at 0.
  const std::size_t begin = (previous == std::string::npos || previous >= end) ? 0 : previous + 1;
  for (std::size_t i = begin; i < end; ++i) {
    if (!IsBlank(text[i])) return false;
  }
  return true;
}

}  // namespace

IniFile ParseIniText(std::string_view bytes) {
  IniFile file;
  // The cut falls after the last LF within the cap; with no LF there, nothing is kept.
  if (bytes.size() > kIniReadCap) {
    bytes = bytes.substr(0, kIniReadCap);
    const std::size_t lastNewline = bytes.rfind('\n');
    bytes = bytes.substr(0, lastNewline == std::string_view::npos ? 0 : lastNewline + 1);
  }
  file.text.assign(bytes);
  const std::size_t newline = file.text.find('\n');
  // The first line decides for the whole file; text without any LF keeps the default.
  if (newline != std::string::npos) {
    file.lineEnd = (newline > 0 && file.text[newline - 1] == '\r') ? "\r\n" : "\n";
  }
  return file;
}

IniFile LoadIniFile(const std::string& path) {
  std::FILE* stream = OpenFileToRead(path);
  if (stream == nullptr) return IniFile{};
  std::string bytes;
  std::array<char, 65536> buffer;
  // One byte beyond the cap tells ParseIniText that the file was cut.
  while (bytes.size() <= kIniReadCap) {
    // wanted is at least 1, since the loop runs only while bytes holds no more than the cap.
    const std::size_t wanted = std::min(buffer.size(), kIniReadCap + 1 - bytes.size());
    const std::size_t got = std::fread(buffer.data(), 1, wanted, stream);
    bytes.append(buffer.data(), got);
    if (got < wanted) break;
  }
  // A short read means either end of file or an error; only ferror tells them apart, and it must
  // be asked before fclose.
  const bool failed = std::ferror(stream) != 0;
  std::fclose(stream);
  if (failed) return IniFile{};
  return ParseIniText(bytes);
}

// value is written only on success. "$FFFFFFFF" gives -1; a sign before a hexadecimal prefix is
// refused.
bool ParseIniInteger(std::string_view text, std::int32_t& value) {
  if (text.empty()) return false;
  std::size_t pos = 0;
  if (text[0] == '$') {
    pos = 1;
  } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    pos = 2;
  }
  if (pos > 0) {
    if (pos == text.size()) return false;
    std::uint32_t result = 0;
    for (; pos < text.size(); ++pos) {
      const char c = text[pos];
      std::uint32_t digit = 0;
      if (c >= '0' && c <= '9') {
        digit = static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        return false;
      }
      // Above this bound another digit would push bits out of 32: "0x100000000" is refused at its
      // ninth digit.
      if (result > 0x0FFFFFFFu) return false;
      result = result * 16 + digit;
    }
    value = static_cast<std::int32_t>(result);
    return true;
  }
  bool negative = false;
  if (text[0] == '-' || text[0] == '+') {
    negative = text[0] == '-';
    pos = 1;
  }
  if (pos == text.size()) return false;
  // Accumulate the magnitude in 64 bits and stop as soon as it leaves the 32-bit range.
  const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
  std::int64_t magnitude = 0;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + (c - '0');
    // Checked after each digit, so the 64-bit sum cannot overflow however long the text is. The
    // negative limit is one larger, which lets -2147483648 through.
    if (magnitude > limit) return false;
  }
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}

// The view points into file.text. A key with nothing after '=' gives an empty view, not nullopt.
std::optional<std::string_view> FindIniValue(const IniFile& file, std::string_view section,
                                             std::string_view key) {
  const IniLocation location = Locate(file.text, section, key);
  if (!location.keyFound) return std::nullopt;
  return std::string_view(file.text).substr(location.key.valueBegin,
                                            location.key.valueEnd - location.key.valueBegin);
}

std::int32_t ReadIniInteger(const IniFile& file, std::string_view section, std::string_view key,
                            std::int32_t fallback) {
  const std::optional<std::string_view> text = FindIniValue(file, section, key);
  std::int32_t value = 0;
  if (!text || !ParseIniInteger(*text, value)) return fallback;
  return value;
}

// Words such as "true" do not parse as integers and so give the fallback.
bool ReadIniBool(const IniFile& file, std::string_view section, std::string_view key,
                 bool fallback) {
  return ReadIniInteger(file, section, key, fallback ? 1 : 0) != 0;
}

// The fallback stands in for a missing key only; "Key=" returns an empty string.
std::string ReadIniString(const IniFile& file, std::string_view section, std::string_view key,
                          std::string_view fallback) {
  const std::optional<std::string_view> text = FindIniValue(file, section, key);
  return std::string(text ? *text : fallback);
}

// Section and key are written as given, so they must hold no line ends.
void WriteIniString(IniFile& file, std::string_view section, std::string_view key,
                    std::string_view value) {
  value = value.substr(0, value.find('\n'));
  std::string& text = file.text;
  const IniLocation location = Locate(text, section, key);
  if (location.keyFound) {
    // Everything up to the value's first byte stays as it was; trailing blanks go with the value.
    text.replace(location.key.valueBegin, location.keyLine.end - location.key.valueBegin, value);
    return;
  }
  std::string entry;
  entry.reserve(key.size() + value.size() + 8);
  if (location.sectionFound) {
    const IniLine& after = location.lastFilledLine;
    // next equals end only when the last line has no newline; without this the entry would be
    // glued to it.
    if (after.next == after.end) entry += file.lineEnd;  // the file's last line had no line end
    entry.append(key).append("=").append(value).append(file.lineEnd);
    text.insert(after.next, entry);
    return;
  }
  if (!text.empty()) {
    if (text.back() != '\n') entry += file.lineEnd;
    // Leaves one blank line before the new section: a text ending in "a=1" gets two line ends,
    // "a=1\n" one, and a text already ending in a blank line none.
    if (!entry.empty() || !LastLineIsBlank(text)) entry += file.lineEnd;
  }
  entry.append("[").append(section).append("]").append(file.lineEnd);
  entry.append(key).append("=").append(value).append(file.lineEnd);
  text += entry;
}

void WriteIniInteger(IniFile& file, std::string_view section, std::string_view key,
                     std::int32_t value) {
  WriteIniString(file, section, key, std::to_string(value));
}

void WriteIniBool(IniFile& file, std::string_view section, std::string_view key, bool value) {
  WriteIniString(file, section, key, value ? "1" : "0");
}

bool SaveIniFile(const IniFile& file, const std::string& path, std::string& error) {
  return WriteFileSafely(path, file.text, error);
}
