/*
 * Picks the comment text of one stage out of a theme's comment file and leaves it as UTF-8 in the
 * shared comments state. LoadStageComment finds the file through the theme list, reads it whole,
 * has SelectCommentLines cut out the section while the bytes are still in the file's encoding, and
 * converts the chosen lines last. CommentLineCells stands apart and measures how wide a UTF-8 line
 * is drawn.
 */
#include "data/stage_comments.h"

#include <fstream>
#include <iterator>

#include "base/file_read.h"
#include "base/translation.h"
#include "base/utf8.h"
#include "data/shift_jis.h"
#include "data/themes.h"

CommentState comments;

namespace {

// A file larger than this is no comment file; it is not read.
constexpr std::streamoff kMaxCommentFileSize = 1 << 20;
// Editors may start a UTF-8 file with a byte order mark; it is not part of the first line.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool StartsWith(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

std::string Header(std::int32_t stageNumber) {
  return "[Comment" + std::to_string(stageNumber) + "]";
}

}  // namespace

void ResetComments() { comments = CommentState{}; }

// Walks the text line by line until the next stage's header, the end of the text or the fifth
// taken line. For stageIndex 0 the section runs from [Comment1] to [Comment2]; the closing bracket
// keeps [Comment1] from matching [Comment10].
std::vector<std::string> SelectCommentLines(std::string_view fileText, std::int32_t stageIndex) {
  std::vector<std::string> taken;
  const std::int32_t stageNumber = stageIndex + 1;
  const std::string header = Header(stageNumber);
  const std::string nextHeader = Header(stageNumber + 1);
  bool inSection = false;
  std::size_t start = 0;
  while (start < fileText.size()) {
    std::size_t end = fileText.find('\n', start);
    if (end == std::string_view::npos) end = fileText.size();
    std::string_view line = fileText.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (StartsWith(line, "#")) continue;
    if (StartsWith(line, nextHeader)) break;
    // Comes before the header test below, so the header line that opens the section is not taken
    // itself.
    if (inSection) taken.emplace_back(line);
    if (StartsWith(line, header)) inSection = true;
    if (taken.size() == kMaxCommentLines) break;
  }
  return taken;
}

bool ReadCommentFile(const std::string& path, std::string& text) {
  std::ifstream file;
  OpenStreamToRead(file, path, std::ios::binary | std::ios::ate);
  if (!file) return false;
  // The stream was opened at its end, so the position is the file size; an empty file passes and
  // counts as read.
  const std::streamoff size = file.tellg();
  if (size < 0 || size > kMaxCommentFileSize) return false;
  file.seekg(0);
  text.assign(static_cast<std::size_t>(size), '\0');
  file.read(text.data(), size);
  return file.gcount() == size;
}

void LoadStageComment(std::int32_t stageIndex) {
  comments.commentLines.assign(1, " ");
  if (themes.themeIndex < 0 || themes.themeIndex > themes.themeLast) return;
  const TImportFile& theme = themes.themeList[static_cast<std::size_t>(themes.themeIndex)];
  // Beside the theme file that was read: the player's folder or the installed one.
  const std::string exp = ThemeCommentPath(theme.fileName);
  const std::string base = exp.substr(0, exp.size() - 4);
  std::string text;
  // English comments come from their own UTF-8 file when the theme ships one.
  if (translation.language == langEnglish && ReadCommentFile(base + ".en.exp", text)) {
    std::string_view body = text;
    // A mark left in place would keep a header on the first line from matching.
    if (body.substr(0, kUtf8Bom.size()) == kUtf8Bom) body.remove_prefix(kUtf8Bom.size());
    for (const std::string& line : SelectCommentLines(body, stageIndex)) {
      comments.commentLines.push_back(CleanUtf8(line));
    }
    return;
  }
  if (!ReadCommentFile(base + ".exp", text)) return;
  for (const std::string& line : SelectCommentLines(text, stageIndex)) {
    comments.commentLines.push_back(ShiftJisToUtf8(line));
  }
}

std::int32_t CommentLineCells(std::string_view utf8) {
  std::int32_t cells = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<std::uint8_t>(utf8[i]);
    std::uint32_t code = lead;
    std::size_t length = 1;
    if (lead >= 0xF0) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = 3;
    } else if (lead >= 0xC0) {
      length = 2;
    }
    if (length > 1) {
      // Masks the length bits off the lead byte: for EF BD B1, 0x7F >> 3 keeps 0x0F, and two
      // six-bit steps give 0xFF71, which counts as one cell.
      code = lead & (0x7Fu >> length);
      for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
        code = (code << 6) | (static_cast<std::uint8_t>(utf8[i + k]) & 0x3Fu);
      }
    }
    i += length;
    cells += code < 0x80 || (code >= 0xFF61 && code <= 0xFF9F) ? 1 : 2;
  }
  return cells;
}
