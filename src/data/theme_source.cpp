/*
 * Turns the text form of a theme into a stage image with comment lines, and turns both back into
 * text. ParseThemeSource reads the whole text into a legend and per-stage rows, then writes the
 * header, and last resolves symbols and pairs two-cell blocks. FormatThemeSource does the reverse
 * and parses its own output to learn whether the header survives. The comment functions at the end
 * move the same per-stage lines to and from separate files, one in Shift-JIS and the English one
 * in UTF-8. Parse errors are collected, so one run can report many.
 */
#include "data/theme_source.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>

#include "base/byte_io.h"
#include "data/shift_jis.h"
#include "data/stage_comments.h"

namespace {

// A tall or wide symbol is written twice in a grid, once for each half, and the parser derives the
// two links. A link shape instead fixes the link value of one cell, which covers halves that have
// no matching partner.
enum Shape { shapeSingle, shapeTall, shapeWide, shapeLink };

struct LegendEntry {
  std::int8_t type = kCellEmpty;
  std::int8_t variant = 0;
  Shape shape = shapeSingle;
  std::int8_t link = 0;  // shapeLink only
};

// The defaults describe the empty cell, type -1 with variant and link 0, so isEmptyStage can
// compare with Triple{}. A cell of type -1 with variant 3 is not empty in that sense and keeps its
// stage in the output.
struct Triple {
  std::int8_t type = kCellEmpty;
  std::int8_t variant = 0;
  std::int8_t link = 0;
  auto operator<=>(const Triple&) const = default;
};

// A raw row comes from a "cells" line and fills cells; a grid row fills symbols. The source line
// number is kept because symbols are looked up after the reading loop, when lineNumber no longer
// points at the row.
struct RowLine {
  std::int32_t line = 0;
  bool raw = false;
  std::string symbols;                     // 24 symbols
  std::array<Triple, kStageSide> cells{};  // raw rows
};

struct StageText {
  bool declared = false;
  std::int32_t line = 0;
  std::vector<RowLine> rows;
};

// These are 92 one-byte symbols. '.' is left out because it stands for the empty cell, and '|'
// because it closes a grid row and ParseThemeSource refuses it in a legend line.
constexpr char kSymbolPool[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
    "*+=-~^%&@$?!:;,'\"`/\\_<>()[]{}#";

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

std::vector<std::string_view> Split(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// The whole text must be the number: "12a", "+5", an empty string and a value beyond 32 bits give
// no result.
std::optional<std::int32_t> ParseInt(std::string_view text) {
  std::int32_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// Cell bytes are signed, so -1 passes and 200 is refused here rather than wrapping to -56 in the
// cast.
std::optional<std::int8_t> ParseCellByte(std::string_view text) {
  const auto value = ParseInt(text);
  if (!value || *value < -128 || *value > 127) return std::nullopt;
  return static_cast<std::int8_t>(*value);
}

// The colon must follow the key at once, so "comment" does not match a "comment-en:" line. One
// space after the colon is removed and further ones stay in the value, which keeps the indentation
// of a comment line through a format and parse. value is left alone when the result is false.
bool KeyValue(std::string_view line, std::string_view key, std::string_view& value) {
  if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ':') {
    return false;
  }
  value = line.substr(key.size() + 1);
  if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  return true;
}

// Clears the field first, so a shorter text is followed by zeros. A longer text is cut at size,
// and one that fills the field, such as a 17-byte title, has no NUL after it.
void PutText(StageImage& image, std::size_t offset, std::size_t size, const std::string& bytes) {
  std::memset(image.data() + offset, 0, size);
  std::memcpy(image.data() + offset, bytes.data(), std::min(size, bytes.size()));
}

std::string Hex(const std::uint8_t* bytes, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

// Stops at the first bad digit and may leave out partly written, so the caller decodes into a
// local buffer and keeps it on success. Digits of either case are accepted: "1f" gives 1 * 16 + 15
// = 31.
bool Unhex(std::string_view text, std::uint8_t* out, std::size_t size) {
  if (text.size() != size * 2) return false;
  auto digit = [](char ch) -> std::int32_t {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < size; ++i) {
    const std::int32_t high = digit(text[2 * i]);
    const std::int32_t low = digit(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    out[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return true;
}

std::string CellWhere(std::int32_t stage, std::int32_t column, std::int32_t row) {
  return "stage " + std::to_string(stage + 1) + ", column " + std::to_string(column) + ", row " +
         std::to_string(row);
}

}  // namespace

bool ParseThemeSource(std::string_view text, ThemeSource& out, std::vector<std::string>& errors) {
  errors.clear();
  out = ThemeSource{};
  std::map<char, LegendEntry> legend;
  // The empty cell needs no legend line, and FormatWithoutHeaderBytes relies on that: it writes
  // '.' without defining it.
  legend['.'] = LegendEntry{};
  std::array<StageText, kStageCount> stages;
  std::string title;
  std::string author;
  std::string signature = "MGS4STG";
  std::int32_t version = kStageVersionZ;
  std::int32_t value16 = 0;
  std::optional<std::int32_t> stageCount;
  std::optional<StageHeader> headerBytes;
  std::int32_t current = -1;
  std::int32_t lineNumber = 0;

  auto fail = [&](const std::string& message) {
    errors.push_back("line " + std::to_string(lineNumber) + ": " + message);
  };

  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trim(text.substr(start, end - start));
    start = end + 1;
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;
    std::string_view value;
    if (line.front() == '|') {
      if (current < 0) {
        fail("a grid row before the first \"stage\" line");
        continue;
      }
      // The size is in bytes: 24 symbols and two bars make 26, and a character that takes several
      // UTF-8 bytes counts as several cells.
      if (line.size() != kStageSide + 2 || line.back() != '|') {
        fail("a grid row holds exactly 24 cells between two '|'");
        continue;
      }
      stages[static_cast<std::size_t>(current)].rows.push_back(
          {lineNumber, false, std::string(line.substr(1, kStageSide)), {}});
    } else if (KeyValue(line, "cells", value)) {
      if (current < 0) {
        fail("a cells row before the first \"stage\" line");
        continue;
      }
      RowLine row{lineNumber, true, {}, {}};
      const auto words = Split(value);
      bool ok = words.size() == static_cast<std::size_t>(kStageSide);
      for (std::size_t i = 0; ok && i < words.size(); ++i) {
        const std::string_view word = words[i];
        const std::size_t a = word.find(',');
        // With no first comma, a is npos and so is b, so one test catches either missing comma. A
        // third comma ends up in the link part, where ParseCellByte refuses it.
        const std::size_t b = a == std::string_view::npos ? a : word.find(',', a + 1);
        if (b == std::string_view::npos) {
          ok = false;
          break;
        }
        const auto t = ParseCellByte(word.substr(0, a));
        const auto v = ParseCellByte(word.substr(a + 1, b - a - 1));
        const auto l = ParseCellByte(word.substr(b + 1));
        if (!t || !v || !l) {
          ok = false;
          break;
        }
        row.cells[i] = Triple{*t, *v, *l};
      }
      if (!ok) {
        fail("a cells row holds 24 cells written type,variant,link");
        continue;
      }
      stages[static_cast<std::size_t>(current)].rows.push_back(row);
    } else if (line.substr(0, 6) == "stage " || line == "stage") {
      const auto number = ParseInt(Trim(line.substr(5)));
      if (!number || *number < 1 || *number > kStageCount) {
        fail("stage numbers run from 1 to 16");
        // Without a current stage, the rows that follow are reported instead of being added to the
        // stage before.
        current = -1;
        continue;
      }
      current = *number - 1;
      StageText& stage = stages[static_cast<std::size_t>(current)];
      if (stage.declared) fail("stage " + std::to_string(*number) + " appears twice");
      stage.declared = true;
      stage.line = lineNumber;
    } else if (const bool english = KeyValue(line, "comment-en", value);
               english || KeyValue(line, "comment", value)) {
      if (current < 0) {
        fail("a comment before the first \"stage\" line");
        continue;
      }
      // The game's comment reader would drop such lines or take them for section headers.
      if (value.substr(0, 1) == "#" || value.substr(0, 8) == "[Comment") {
        fail("a comment line may not begin with \"#\" or \"[Comment\"");
        continue;
      }
      auto& stageComments = (english ? out.commentsEn : out.comments)[static_cast<std::size_t>(current)];
      if (stageComments.size() == kMaxCommentLines) {
        fail("a stage shows at most 5 comment lines");
        continue;
      }
      stageComments.emplace_back(value);
    } else if (KeyValue(line, "title", value)) {
      title = std::string(value);
    } else if (KeyValue(line, "author", value)) {
      author = std::string(value);
    } else if (KeyValue(line, "signature", value)) {
      signature = std::string(value);
      if (signature.size() > kStageSignatureSize - 1) fail("a signature has at most 8 letters");
    } else if (KeyValue(line, "version", value)) {
      if (value == "x" || value == "y" || value == "z") {
        version = kStageVersionX + (value[0] - 'x');
      } else if (const auto number = ParseInt(value)) {
        version = *number;
      } else {
        fail("version is x, y, z or a number");
      }
    } else if (KeyValue(line, "value16", value)) {
      if (const auto number = ParseInt(value)) {
        value16 = *number;
      } else {
        fail("value16 is a number");
      }
    } else if (KeyValue(line, "stages", value)) {
      const auto number = ParseInt(value);
      if (!number || *number < 1 || *number > kStageCount) {
        fail("stages is a number from 1 to 16");
      } else {
        stageCount = *number;
      }
    } else if (KeyValue(line, "header-bytes", value)) {
      StageHeader header{};
      if (!Unhex(Trim(value), header.data(), header.size())) {
        fail("header-bytes holds 120 hexadecimal digits");
      } else {
        headerBytes = header;
      }
    } else if (KeyValue(line, "legend", value)) {
      // A remark may follow the entry: "legend: a = 0 0   # soft block".
      const std::size_t remark = value.find(" #", 1);
      // The search starts at index 1, so a legend entry for '#' itself is not taken for a remark,
      // even with an extra space in front of it.
      if (remark != std::string_view::npos) value = value.substr(0, remark);
      const auto words = Split(value);
      if (words.size() < 4 || words[0].size() != 1 || words[1] != "=" || words[0] == "|") {
        fail("a legend line reads: legend: S = TYPE VARIANT [tall|wide|link N]");
        continue;
      }
      LegendEntry entry;
      const auto type = ParseCellByte(words[2]);
      const auto variant = ParseCellByte(words[3]);
      bool ok = type && variant;
      if (ok) {
        entry.type = *type;
        entry.variant = *variant;
      }
      if (words.size() == 5 && words[4] == "tall") {
        entry.shape = shapeTall;
      } else if (words.size() == 5 && words[4] == "wide") {
        entry.shape = shapeWide;
      } else if (words.size() == 6 && words[4] == "link") {
        const auto link = ParseCellByte(words[5]);
        ok = ok && link.has_value();
        entry.shape = shapeLink;
        entry.link = link.value_or(0);
      } else if (words.size() != 4) {
        ok = false;
      }
      if (!ok) {
        fail("a legend line reads: legend: S = TYPE VARIANT [tall|wide|link N]");
        continue;
      }
      // A later line for the same symbol replaces the earlier one, also for grid rows already
      // read, because lookup waits until the whole text has been seen.
      legend[words[0][0]] = entry;
    } else {
      fail("unknown line \"" + std::string(line.substr(0, 40)) + "\"");
    }
  }

  // Header.
  StageImage& image = out.image;
  // 0xFF is -1 in a signed cell, so the type layer starts as empty cells and the other two layers
  // as 0. Stages that are not declared, or that have the wrong number of rows, keep this content.
  for (std::int32_t layer = 0; layer < 3; ++layer) {
    std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(kStageLayerOffset[layer]),
                kStageLayerSize, layer == stageLayerType ? 0xFF : 0x00);
  }
  std::int32_t lastDeclared = -1;
  for (std::int32_t s = 0; s < kStageCount; ++s) {
    if (stages[static_cast<std::size_t>(s)].declared) lastDeclared = s;
  }
  PutText(image, kStageSignatureOffset, kStageSignatureSize, signature);
  WriteI32(image, kStageVersionOffset, version);
  WriteI32(image, kStageValue16Offset, value16);
  std::string codePageText;
  lineNumber = 0;
  for (auto [field, offset] :
       {std::pair{&title, kStageTitleOffset}, std::pair{&author, kStageAuthorOffset}}) {
    const char* name = offset == kStageTitleOffset ? "title" : "author";
    if (!Utf8ToShiftJis(*field, codePageText)) {
      errors.push_back(std::string(name) + ": has characters that Shift-JIS cannot hold");
    }
    // The length is checked after conversion, because the limit is on Shift-JIS bytes and not on
    // characters: a title of nine two-byte characters takes 18 bytes and is reported.
    if (codePageText.size() > kStageTextSize) {
      errors.push_back(std::string(name) + ": " + std::to_string(codePageText.size()) +
                       " bytes in Shift-JIS, at most 17 fit");
    }
    PutText(image, offset, kStageTextSize, codePageText);
  }
  // The field holds a zero-based index: "stages: 5" stores 4. Without that line the highest
  // declared stage sets it, even when lower ones are absent.
  WriteI32(image, kStageLastStageOffset, stageCount ? *stageCount - 1 : lastDeclared);
  if (!stageCount && lastDeclared < 0) errors.push_back("the theme has no stage");
  // Comes after the fields above so that the exact bytes replace them. Errors already recorded for
  // a title or author still make the parse fail.
  if (headerBytes) std::copy(headerBytes->begin(), headerBytes->end(), image.begin());

  // Cells.
  for (std::int32_t s = 0; s < kStageCount; ++s) {
    const StageText& stage = stages[static_cast<std::size_t>(s)];
    if (!stage.declared) continue;
    if (stage.rows.size() != static_cast<std::size_t>(kStageSide)) {
      errors.push_back("line " + std::to_string(stage.line) + ": stage " + std::to_string(s + 1) +
                       " has " + std::to_string(stage.rows.size()) + " rows, not 24");
      continue;
    }
    std::array<std::array<Triple, kStageSide>, kStageSide> cells{};  // [column][row]
    // An entry stays null for raw rows and unknown symbols, so the pairing passes below leave
    // those cells alone. The pointers into legend stay valid because the map is not changed after
    // the reading loop.
    std::array<std::array<const LegendEntry*, kStageSide>, kStageSide> entries{};
    for (std::int32_t r = 0; r < kStageSide; ++r) {
      const RowLine& row = stage.rows[static_cast<std::size_t>(r)];
      for (std::int32_t c = 0; c < kStageSide; ++c) {
        if (row.raw) {
          cells[c][r] = row.cells[static_cast<std::size_t>(c)];
          continue;
        }
        const char symbol = row.symbols[static_cast<std::size_t>(c)];
        const auto found = legend.find(symbol);
        if (found == legend.end()) {
          errors.push_back("line " + std::to_string(row.line) + ": " + CellWhere(s, c, r) +
                           ": symbol '" + symbol + "' is not in the legend");
          continue;
        }
        entries[c][r] = &found->second;
        cells[c][r] =
            Triple{found->second.type, found->second.variant,
                   found->second.shape == shapeLink ? found->second.link : std::int8_t{linkSingle}};
      }
    }
    // Two-cell symbols pair from the top and from the left.
    std::array<std::array<bool, kStageSide>, kStageSide> paired{};
    // Halves match by the address of their legend entry, so both must be the same symbol; two
    // symbols with equal type and variant do not pair. Four tall 'A' in a column from row 0 pair
    // as rows 0-1 and 2-3, while with three of them the one in row 2 is an error. The paired flag
    // keeps a lower half from starting a pair of its own.
    for (std::int32_t c = 0; c < kStageSide; ++c) {
      for (std::int32_t r = 0; r < kStageSide; ++r) {
        const LegendEntry* entry = entries[c][r];
        if (entry == nullptr || paired[c][r]) continue;
        const RowLine& row = stage.rows[static_cast<std::size_t>(r)];
        if (entry->shape == shapeTall) {
          if (r + 1 < kStageSide && entries[c][r + 1] == entry) {
            cells[c][r].link = linkUpper;
            cells[c][r + 1].link = linkLower;
            paired[c][r] = paired[c][r + 1] = true;
          } else {
            errors.push_back("line " + std::to_string(row.line) + ": " + CellWhere(s, c, r) +
                             ": tall block '" + row.symbols[static_cast<std::size_t>(c)] +
                             "' needs its lower half below it");
          }
        }
      }
    }
    for (std::int32_t r = 0; r < kStageSide; ++r) {
      for (std::int32_t c = 0; c < kStageSide; ++c) {
        const LegendEntry* entry = entries[c][r];
        if (entry == nullptr || paired[c][r] || entry->shape != shapeWide) continue;
        const RowLine& row = stage.rows[static_cast<std::size_t>(r)];
        if (c + 1 < kStageSide && entries[c + 1][r] == entry) {
          cells[c][r].link = linkLeft;
          cells[c + 1][r].link = linkRight;
          paired[c][r] = paired[c + 1][r] = true;
        } else {
          errors.push_back("line " + std::to_string(row.line) + ": " + CellWhere(s, c, r) +
                           ": wide block '" + row.symbols[static_cast<std::size_t>(c)] +
                           "' needs its right half beside it");
        }
      }
    }
    // The stage is written even when a symbol or a half was in error: an unknown symbol leaves an
    // empty cell, and a lone half keeps link 0.
    for (std::int32_t c = 0; c < kStageSide; ++c) {
      for (std::int32_t r = 0; r < kStageSide; ++r) {
        SetStageCell(image, stageLayerType, s, c, r, cells[c][r].type);
        SetStageCell(image, stageLayerVariant, s, c, r, cells[c][r].variant);
        SetStageCell(image, stageLayerLink, s, c, r, cells[c][r].link);
      }
    }
  }
  return errors.empty();
}

namespace {

std::string FormatWithoutHeaderBytes(const ThemeSource& theme, bool& needHeaderBytes) {
  const StageImage& image = theme.image;
  const StageHeaderFields header = DecodeStageHeader(image.data());
  auto cell = [&](std::int32_t s, std::int32_t c, std::int32_t r) {
    return Triple{StageCell(image, stageLayerType, s, c, r),
                  StageCell(image, stageLayerVariant, s, c, r),
                  StageCell(image, stageLayerLink, s, c, r)};
  };
  auto isEmptyStage = [&](std::int32_t s) {
    for (std::int32_t c = 0; c < kStageSide; ++c) {
      for (std::int32_t r = 0; r < kStageSide; ++r) {
        if (cell(s, c, r) != Triple{}) return false;
      }
    }
    return true;
  };
  const bool lastValid = header.lastStage >= 0 && header.lastStage < kStageCount;
  std::array<bool, kStageCount> written{};
  for (std::int32_t s = 0; s < kStageCount; ++s) {
    // Stages up to the last used one are written even when empty, so their comments are kept;
    // later ones need a cell that differs from the empty one. When the last stage lies outside
    // 0..15, the cells alone decide.
    written[s] = (lastValid && s <= header.lastStage) || !isEmptyStage(s);
  }

  // Symbols: '.' for the empty cell, then the pool in order of first use. A genuine vertical
  // or horizontal pair of equal halves gets one two-cell symbol.
  using Key = std::tuple<std::int8_t, std::int8_t, std::int32_t, std::int8_t>;  // t, v, shape, link
  std::map<Key, char> symbols;
  std::vector<std::pair<Key, char>> order;
  // Matches the entry the parser sets for '.', which is why this pair is not added to order and
  // gets no legend line.
  symbols[Key{kCellEmpty, 0, shapeSingle, 0}] = '.';
  std::size_t poolNext = 0;
  bool poolExhausted = false;
  std::array<std::array<std::array<Key, kStageSide>, kStageSide>, kStageCount> keys{};
  for (std::int32_t s = 0; s < kStageCount; ++s) {
    if (!written[s]) continue;
    for (std::int32_t r = 0; r < kStageSide; ++r) {
      for (std::int32_t c = 0; c < kStageSide; ++c) {
        const Triple t = cell(s, c, r);
        Key key{t.type, t.variant, shapeSingle, 0};
        // Both halves of a matching pair get the same key, and so the same symbol, which is what
        // the parser needs to join them again. The upper half looks down and the lower half looks
        // up. If the type, the variant or the partner's link does not fit, the cell falls through
        // to shapeLink and its link is written as a number.
        if (t.link == linkUpper && r + 1 < kStageSide && cell(s, c, r + 1).link == linkLower &&
            cell(s, c, r + 1).type == t.type && cell(s, c, r + 1).variant == t.variant) {
          key = Key{t.type, t.variant, shapeTall, 0};
        } else if (t.link == linkLower && r > 0 && cell(s, c, r - 1).link == linkUpper &&
                   cell(s, c, r - 1).type == t.type && cell(s, c, r - 1).variant == t.variant) {
          key = Key{t.type, t.variant, shapeTall, 0};
        } else if (t.link == linkLeft && c + 1 < kStageSide &&
                   cell(s, c + 1, r).link == linkRight && cell(s, c + 1, r).type == t.type &&
                   cell(s, c + 1, r).variant == t.variant) {
          key = Key{t.type, t.variant, shapeWide, 0};
        } else if (t.link == linkRight && c > 0 && cell(s, c - 1, r).link == linkLeft &&
                   cell(s, c - 1, r).type == t.type && cell(s, c - 1, r).variant == t.variant) {
          key = Key{t.type, t.variant, shapeWide, 0};
        } else if (t.link != linkSingle) {
          key = Key{t.type, t.variant, shapeLink, t.link};
        }
        keys[s][c][r] = key;
        if (symbols.count(key) == 0) {
          // sizeof counts the closing NUL, so the pool is used up when poolNext reaches 92. The
          // text then switches to "cells" rows for the whole theme, and keys left without a symbol
          // are not looked up.
          if (poolNext + 1 >= sizeof(kSymbolPool)) {
            poolExhausted = true;
            continue;
          }
          symbols[key] = kSymbolPool[poolNext];
          order.emplace_back(key, kSymbolPool[poolNext]);
          ++poolNext;
        }
      }
    }
  }

  std::string outText = "# Pelmarix theme source. See the README's \"Making a theme\" section.\n";
  outText += "title: " + ShiftJisToUtf8(header.title) + "\n";
  outText += "author: " + ShiftJisToUtf8(header.author) + "\n";
  outText += "signature: " + header.signature + "\n";
  if (header.version >= kStageVersionX && header.version <= kStageVersionZ) {
    outText +=
        std::string("version: ") + static_cast<char>('x' + header.version - kStageVersionX) + "\n";
  } else {
    outText += "version: " + std::to_string(header.version) + "\n";
  }
  if (header.headerValue16 != 0) {
    outText += "value16: " + std::to_string(header.headerValue16) + "\n";
  }
  std::int32_t lastWritten = 0;
  for (std::int32_t s = 0; s < kStageCount; ++s) {
    if (written[s]) lastWritten = s;
  }
  // A last stage outside 0..15 cannot be expressed here, so the highest written stage is named
  // instead. The comparison at the end then sees the difference and asks for the header bytes.
  outText +=
      "stages: " + std::to_string(lastValid ? header.lastStage + 1 : lastWritten + 1) + "\n\n";
  if (!poolExhausted) {
    for (const auto& [key, symbol] : order) {
      const auto [type, variant, shape, link] = key;
      outText += std::string("legend: ") + symbol + " = " + std::to_string(type) + " " +
                 std::to_string(variant);
      if (shape == shapeTall) outText += " tall";
      if (shape == shapeWide) outText += " wide";
      if (shape == shapeLink) outText += " link " + std::to_string(link);
      outText += "\n";
    }
  }
  for (std::int32_t s = 0; s < kStageCount; ++s) {
    if (!written[s]) continue;
    outText += "\nstage " + std::to_string(s + 1) + "\n";
    for (const std::string& line : theme.comments[static_cast<std::size_t>(s)]) {
      outText += "comment: " + line + "\n";
    }
    for (const std::string& line : theme.commentsEn[static_cast<std::size_t>(s)]) {
      outText += "comment-en: " + line + "\n";
    }
    for (std::int32_t r = 0; r < kStageSide; ++r) {
      if (poolExhausted) {
        outText += "cells:";
        for (std::int32_t c = 0; c < kStageSide; ++c) {
          const Triple t = cell(s, c, r);
          outText += ' ';
          outText += std::to_string(t.type);
          outText += ',';
          outText += std::to_string(t.variant);
          outText += ',';
          outText += std::to_string(t.link);
        }
      } else {
        outText += "|";
        for (std::int32_t c = 0; c < kStageSide; ++c) outText += symbols[keys[s][c][r]];
        outText += "|";
      }
      outText += "\n";
    }
  }
  // Parsing the finished text is the test, so no separate list of what the lines can express has
  // to be kept in step. The parser's result is ignored: it builds the header even when it finds
  // errors, and the comparison covers those 60 bytes alone.
  ThemeSource check;
  std::vector<std::string> errors;
  ParseThemeSource(outText, check, errors);
  needHeaderBytes =
      !std::equal(image.begin(), image.begin() + kStageHeaderSize, check.image.begin());
  return outText;
}

}  // namespace

std::string FormatThemeSource(const ThemeSource& theme) {
  bool needHeaderBytes = false;
  std::string text = FormatWithoutHeaderBytes(theme, needHeaderBytes);
  if (needHeaderBytes) {
    // Fields that the lines above cannot say (odd bytes after a text's end, a stage count
    // outside 1..16, ...) are kept as the exact header.
    const std::size_t firstStage = text.find("\nstage ");
    const std::string line = "header-bytes: " + Hex(theme.image.data(), kStageHeaderSize) + "\n";
    // The search text ends in a space, so it does not match the "stages:" line. The + 1 steps over
    // the newline, so the inserted line starts on its own. If no stage was written, it goes at the
    // end.
    text.insert(firstStage == std::string::npos ? text.size() : firstStage + 1, line);
  }
  return text;
}

namespace {

// Gives UTF-8 with CRLF line ends for either language. When no stage has a comment, last stays -1
// and the result is the title line alone.
std::string CommentFileText(const ThemeSource& theme,
                            const std::array<std::vector<std::string>, kStageCount>& stages) {
  const StageHeaderFields header = DecodeStageHeader(theme.image.data());
  std::string utf8 =
      "# " + ShiftJisToUtf8(header.title) + " / " + ShiftJisToUtf8(header.author) + "\r\n";
  std::int32_t last = -1;
  for (std::int32_t s = 0; s < kStageCount; ++s) {
    if (!stages[static_cast<std::size_t>(s)].empty()) last = s;
  }
  // Every stage up to the last gets its header, empty or not: a section ends only at the next
  // stage's header, so a missing one would hand the following section to the stage before.
  for (std::int32_t s = 0; s <= last; ++s) {
    const auto& lines = stages[static_cast<std::size_t>(s)];
    utf8 += "[Comment" + std::to_string(s + 1) + "]\r\n";
    for (const std::string& line : lines) utf8 += line + "\r\n";
  }
  return utf8;
}

}  // namespace

std::string BuildCommentFile(const ThemeSource& theme) {
  std::string out;
  Utf8ToShiftJis(CommentFileText(theme, theme.comments), out);
  return out;
}

// Replaces the lists of the sixteen stages rather than adding to them, and leaves commentsEn and
// the image alone. Lines are picked out while still in Shift-JIS and then converted one at a time
// to UTF-8.
void ReadCommentFile(std::string_view fileBytes, ThemeSource& theme) {
  for (std::int32_t s = 0; s < kStageCount; ++s) {
    auto& lines = theme.comments[static_cast<std::size_t>(s)];
    lines.clear();
    for (const std::string& line : SelectCommentLines(fileBytes, s)) {
      lines.push_back(ShiftJisToUtf8(line));
    }
  }
}

// An empty result means that no stage has an English line, so a caller can tell this from a file
// with just a title. No conversion follows, and ReadEnglishCommentFile likewise copies its lines
// unchanged.
std::string BuildEnglishCommentFile(const ThemeSource& theme) {
  const bool any = std::any_of(theme.commentsEn.begin(), theme.commentsEn.end(),
                               [](const auto& lines) { return !lines.empty(); });
  return any ? CommentFileText(theme, theme.commentsEn) : std::string();
}

void ReadEnglishCommentFile(std::string_view fileBytes, ThemeSource& theme) {
  for (std::int32_t s = 0; s < kStageCount; ++s) {
    const std::vector<std::string> lines = SelectCommentLines(fileBytes, s);
    theme.commentsEn[static_cast<std::size_t>(s)].assign(lines.begin(), lines.end());
  }
}

// Reports lines that are too wide and changes nothing. A line of exactly kCommentLineMaxCells
// passes. Results for comments come before those for commentsEn, and the stage is counted from 0
// but the line from 1, so the first line of the first stage is reported as 0 and 1.
std::vector<CommentOverflow> FindCommentOverflows(const ThemeSource& theme) {
  std::vector<CommentOverflow> found;
  for (const bool english : {false, true}) {
    const auto& stages = english ? theme.commentsEn : theme.comments;
    for (std::int32_t s = 0; s < kStageCount; ++s) {
      const auto& lines = stages[static_cast<std::size_t>(s)];
      for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::int32_t cells = CommentLineCells(lines[k]);
        if (cells > kCommentLineMaxCells) {
          found.push_back({s, static_cast<std::int32_t>(k) + 1, english, cells});
        }
      }
    }
  }
  return found;
}
