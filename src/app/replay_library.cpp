/*
 * Keeps finished games as files in a folder and lists them from the summary line in each header. A
 * recording's text is written under a plain name, and again under a name made of theme, variant,
 * table and place for each table it entered. Plain files are thinned out by count, while a table's
 * files move down a place as new ones come in above. Listing reads back the line the writer made,
 * so writer and parser must agree on the field order. No state is kept between calls; the folder
 * holds it all, and its path must end in '/', as file names are appended directly.
 */
#include "app/replay_library.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/safe_file.h"
#include "base/system.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int32_t kSummaryLineLimit = 12;  // the summary stands within the header's lines

// getline gives no last field when the text ends in a bar, so that empty field is added by hand:
// "a|b|" gives three parts, not two. Empty text gives none.
std::vector<std::string> SplitBars(const std::string& text) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, '|')) parts.push_back(part);
  if (!text.empty() && text.back() == '|') parts.emplace_back();
  return parts;
}

// Takes digits alone: a sign, a space or empty text is refused. Ten digits cannot overflow the
// 64-bit sum, so the range check can wait until after the loop. value is left as it was on
// failure.
bool ParseInt(const std::string& text, std::int32_t& value) {
  if (text.empty() || text.size() > 10) return false;
  std::int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v > INT32_MAX) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

// Names in the summary and in file names carry no separators of either.
std::string Clean(const std::string& text) {
  std::string out;
  for (char c : text) out += (c == '|' || c == '/' || c == '\n' || c == '\r') ? '_' : c;
  return out;
}

// rank counts from 0 and the name from 1, padded to two digits: rank 0 ends in "-01.rec", rank 9
// in "-10.rec".
std::string RecordGameName(const std::string& theme, const std::string& variant,
                           const std::string& table, std::int32_t rank) {
  const std::int32_t place = rank + 1;
  std::string name = "record-";
  name += Clean(theme);
  name += '-';
  name += Clean(variant);
  name += '-';
  name += Clean(table);
  name += place < 10 ? "-0" : "-";
  name += std::to_string(place);
  name += ".rec";
  return name;
}

}  // namespace

// Cleaning the texts keeps a stray bar or line break from changing the number of fields or lines.
// An empty mode leaves its field out, which gives the five-field form the parser also takes.
std::string ReplaySummaryLine(const ReplaySummary& s) {
  std::string line = "summary " + Clean(s.date) + "|" + Clean(s.theme) + "|" + Clean(s.variant) +
                     "|" + std::to_string(s.score) + "|" + std::to_string(s.playTimeMs);
  // Appended, not "|" + Clean(...): GCC 12 takes that insert for an overlapping copy (-Wrestrict).
  if (!s.mode.empty()) line.append("|").append(Clean(s.mode));
  return line;
}

// Reads into a local summary, so s is unchanged when the line is refused. The line does not carry
// the file name, so the caller's s.file is carried over.
bool ParseReplaySummaryLine(const std::string& line, ReplaySummary& s) {
  constexpr std::string_view kPrefix = "summary ";
  if (!line.starts_with(kPrefix)) return false;
  const std::vector<std::string> parts = SplitBars(line.substr(kPrefix.size()));
  if (parts.size() != 5 && parts.size() != 6) return false;
  ReplaySummary read;
  read.date = parts[0];
  read.theme = parts[1];
  read.variant = parts[2];
  if (!ParseInt(parts[3], read.score) || !ParseInt(parts[4], read.playTimeMs)) return false;
  if (parts.size() == 6) read.mode = parts[5];
  read.file = s.file;
  s = read;
  return true;
}

// Easy 1 with reverse 2 gives "easy_reverseB". Values not listed here add nothing, and when
// neither part is set the name is "normal".
std::string ReplayVariantName(std::int32_t easyMode, std::int32_t reverseMode) {
  std::string name = easyMode == 1 ? "easy" : "";
  const char* reverse = reverseMode == 1   ? "reverse"
                        : reverseMode == 2 ? "reverseB"
                        : reverseMode == 3 ? "reverseC"
                                           : "";
  if (*reverse != '\0') {
    if (!name.empty()) name += '_';
    name += reverse;
  }
  return name.empty() ? "normal" : name;
}

std::string KeepPlainGame(const std::string& folder, const std::string& stamp,
                          const ReplaySummary& summary, const std::string& text,
                          std::string& error) {
  std::error_code ec;
  fs::create_directories(sys::FilePath(folder), ec);
  const std::string base = "game-" + Clean(stamp) + "-" + Clean(summary.theme);
  std::string name = base + ".rec";
  // The first free name wins, counting from 2: "X.rec", then "X-2.rec", then "X-3.rec".
  for (std::int32_t n = 2; fs::exists(sys::FilePath(folder + name), ec); ++n) {
    name = base + "-" + std::to_string(n) + ".rec";
  }
  if (!WriteFileSafely(folder + name, text, error)) return {};
  // Listed after the write, so the new file counts towards the limit. A failed write has returned
  // already, and no older game is lost for it.
  std::vector<std::string> plain;
  for (const auto& entry : fs::directory_iterator(sys::FilePath(folder), ec)) {
    const std::string file = sys::PathText(entry.path().filename());
    if (file.starts_with("game-") && file.ends_with(".rec")) plain.push_back(file);
  }
  // The stamp sorts by time; the oldest go first.
  std::sort(plain.begin(), plain.end());
  // Adding on the left avoids an unsigned wrap when there are fewer files than the limit. With 23
  // files and a limit of 20, k runs over 0, 1 and 2.
  for (std::size_t k = 0; k + kKeptPlainGames < plain.size(); ++k)
    fs::remove(sys::FilePath(folder + plain[k]), ec);
  return name;
}

bool KeepRecordGame(const std::string& folder, const std::string& theme, const std::string& variant,
                    const std::string& table, std::int32_t rank, std::int32_t places,
                    const std::string& text, std::string& error) {
  if (rank < 0 || rank >= places) return true;  // not in the table: nothing to keep
  std::error_code ec;
  fs::create_directories(sys::FilePath(folder), ec);
  // Runs from the last place upwards so that each target name is already free. With 10 places and
  // rank 3, place index 9 is removed, 8 becomes 9, and so on until 3 becomes 4. With a single
  // place the old file is just removed. Gaps are skipped and move down with the rest.
  for (std::int32_t k = places - 1; k >= rank; --k) {
    const std::string from = folder + RecordGameName(theme, variant, table, k);
    if (!fs::exists(sys::FilePath(from), ec)) continue;
    if (k + 1 >= places) {
      fs::remove(sys::FilePath(from), ec);
    } else {
      fs::rename(sys::FilePath(from),
                 sys::FilePath(folder + RecordGameName(theme, variant, table, k + 1)), ec);
    }
  }
  return WriteFileSafely(folder + RecordGameName(theme, variant, table, rank), text, error);
}

std::vector<ReplaySummary> ListReplays(const std::string& folder) {
  std::vector<ReplaySummary> replays;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(sys::FilePath(folder), ec)) {
    if (!entry.is_regular_file(ec) || entry.path().extension() != ".rec") continue;
    std::ifstream in(entry.path());
    ReplaySummary summary;
    summary.file = sys::PathText(entry.path().filename());
    std::string line;
    // Stops at the first summary line; a file without one in its first lines is left out of the
    // list.
    for (std::int32_t n = 0; n < kSummaryLineLimit && std::getline(in, line); ++n) {
      if (ParseReplaySummaryLine(line, summary)) {
        replays.push_back(summary);
        break;
      }
    }
  }
  // Dates are year-first text, so comparing them as strings orders them by time. They stop at the
  // minute, and the file name settles ties.
  std::sort(replays.begin(), replays.end(), [](const ReplaySummary& a, const ReplaySummary& b) {
    return a.date != b.date ? a.date > b.date : a.file > b.file;
  });
  return replays;
}

std::string ReplayListText(const std::vector<ReplaySummary>& replays) {
  std::string text;
  for (const ReplaySummary& r : replays) {
    // snprintf cuts a line that is too long, so long names cannot overrun the buffer. The file
    // name is added outside it and stays whole. A time of 125043 ms prints as 2'05"043.
    std::array<char, 160> line{};
    const std::int32_t t = r.playTimeMs;
    std::snprintf(line.data(), line.size(), "%-16s  %-12s %-11s %-14s %9d  %d'%02d\"%03d  ",
                  r.date.c_str(), r.theme.c_str(), r.mode.c_str(), r.variant.c_str(),
                  static_cast<int>(r.score),
                  static_cast<int>(t / 60000), static_cast<int>(t / 1000 % 60),
                  static_cast<int>(t % 1000));
    text += line.data();
    text += r.file + "\n";
  }
  return text;
}
