// themepack: packs theme sources into theme archives and back, and checks them.
//   themepack pack [--strict] SRC OUT.bt2   SRC is a theme folder (SRC/theme.txt) or a file;
//                                           also writes OUT.exp, the stage comments, and
//                                           OUT.en.exp when the theme has English ones
//   themepack unpack IN.bt2 DIR             writes DIR/theme.txt (comments from IN.exp and
//                                           IN.en.exp)
//   themepack extract ARCHIVE MEMBER OUT    one member, as the game reads it
//   themepack list ARCHIVE
//   themepack check SRC|ARCHIVE
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "base/safe_file.h"
#include "data/byte_pair_encoder.h"
#include "data/qda_archive.h"
#include "data/shift_jis.h"
#include "data/stage_comments.h"
#include "data/stage_data.h"
#include "data/stage_reach.h"
#include "data/theme_source.h"

namespace {

namespace fs = std::filesystem;

// The name it was started by: an installed game has it as pelmarix-themepack.
std::string toolName = "themepack";

// Returns 2 so scripts can tell a wrong command line from a failed run, which returns 1.
int Usage() {
  std::cerr << "usage: " << toolName << " pack [--strict] SRC OUT.bt2\n"
            << "       " << toolName << " unpack IN.bt2 DIR\n"
            << "       " << toolName << " extract ARCHIVE MEMBER OUT\n"
            << "       " << toolName << " list ARCHIVE\n"
            << "       " << toolName << " check SRC|ARCHIVE\n";
  return 2;
}

// Binary mode keeps archive bytes unchanged on every platform. When the file cannot be opened, out
// keeps its earlier content, so callers use it only after true.
bool ReadWholeFile(const std::string& path, std::string& out) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

// Prints the failure itself, so callers only turn false into an exit code.
bool WriteOut(const std::string& path, std::string_view bytes) {
  std::string error;
  if (WriteFileSafely(path, bytes, error)) return true;
  std::cerr << toolName << ": " << error << "\n";
  return false;
}

// A path that does not exist is not a directory and comes back unchanged; the read that follows
// then reports it.
std::string SourcePath(const std::string& src) {
  return fs::is_directory(src) ? (fs::path(src) / "theme.txt").string() : src;
}

// Prints every parse error, not just the first, each with the path of the file actually read.
// Callers stop on false and leave theme unused.
bool LoadSource(const std::string& src, ThemeSource& theme) {
  const std::string path = SourcePath(src);
  std::string text;
  if (!ReadWholeFile(path, text)) {
    std::cerr << toolName << ": cannot read " << path << "\n";
    return false;
  }
  std::vector<std::string> errors;
  if (ParseThemeSource(text, theme, errors)) return true;
  for (const std::string& error : errors) std::cerr << path << ": " << error << "\n";
  return false;
}

// The stage member of an archive, padded to full size when it is shorter.
bool LoadArchiveStage(const std::string& path, StageImage& image) {
  // The archive reader reports failure by throwing; this turns it into a message and false, like
  // LoadSource.
  try {
    const std::vector<std::uint8_t> member = ExtractFromArchive(path, kStageMemberName);
    // A member shorter than kStageFileSize is refused, as the copy below would read past its end.
    // A longer one is accepted and its tail dropped.
    if (member.size() < kStageFileSize) {
      std::cerr << path << ": the stage member holds " << member.size() << " bytes, not "
                << kStageFileSize << "\n";
      return false;
    }
    std::copy_n(member.begin(), kStageFileSize, image.begin());
    return true;
  } catch (const std::exception& error) {
    std::cerr << path << ": " << error.what() << "\n";
    return false;
  }
}

// The result covers only what CheckStageImage finds; the notes on walled-in blocks are printed
// without changing it. Works alike for images from a source text and from an archive.
bool PrintProblems(const std::string& label, const StageImage& image) {
  const std::vector<StageProblem> problems = CheckStageImage(image);
  for (const StageProblem& problem : problems) std::cerr << label << ": " << problem.text << "\n";
  // Hard blocks break after 20 hits, so a counted block walled in by them can still be cleared:
  // the author hears of it, the check still passes.
  const std::int32_t last =
      std::clamp(DecodeStageHeader(image.data()).lastStage, 0, kStageCount - 1);
  // lastStage counts from 0, so the loop includes it: 4 checks stages 0 to 4, printed as 1 to 5.
  // The clamp above keeps a damaged header from sending the loop outside the image's stages.
  for (std::int32_t stage = 0; stage <= last; ++stage) {
    for (const auto& [c, r] : UnreachableBlocks(image, stage)) {
      std::cerr << label << ": note: stage " << stage + 1 << ", column " << c << ", row " << r
                << ": walled in by hard blocks; a ball reaches it only through 20-hit blocks\n";
    }
  }
  return problems.empty();
}

// Returns true when no comment line is too wide. What a false means is up to the caller: pack goes
// on unless it is strict, check fails.
bool PrintCommentOverflows(const std::string& label, const ThemeSource& theme) {
  const std::vector<CommentOverflow> overflows = FindCommentOverflows(theme);
  for (const CommentOverflow& o : overflows) {
    std::cerr << label << ": stage " << o.stage + 1 << ", " << (o.english ? "English " : "")
              << "comment line " << o.line << " is " << o.cells
              << " half-width characters wide; the pause screen's panel holds "
              << kCommentLineMaxCells << "\n";
  }
  return overflows.empty();
}

// Only the last extension is replaced: my.theme.bt2 gives my.theme.en.exp. Pack and
// LoadArchiveComments both use this, so what one writes the other finds.
std::string EnglishCommentPath(const std::string& archive) {
  return fs::path(archive).replace_extension(".en.exp").string();
}

// The comment files beside an archive, when there are any.
void LoadArchiveComments(const std::string& archive, ThemeSource& theme) {
  std::string comments;
  // A missing comment file is no error: the theme simply gets nothing from it. The buffer is
  // shared, but each successful read replaces its whole content.
  if (ReadWholeFile(fs::path(archive).replace_extension(".exp").string(), comments)) {
    ReadCommentFile(comments, theme);
  }
  if (ReadWholeFile(EnglishCommentPath(archive), comments)) ReadEnglishCommentFile(comments, theme);
}

// Takes args by value because it removes the flag. --strict counts only in first place; anywhere
// else it is taken as a path, and the extra argument leads to the usage text.
int Pack(std::vector<std::string> args) {
  bool strict = false;
  if (!args.empty() && args[0] == "--strict") {
    strict = true;
    args.erase(args.begin());
  }
  if (args.size() != 2) return Usage();
  ThemeSource theme;
  if (!LoadSource(args[0], theme)) return 1;
  // Both checks run before either result is tested, so the author sees all messages in one go.
  // Without --strict they are only warnings.
  const bool cellsOk = PrintProblems(SourcePath(args[0]), theme.image);
  const bool commentsOk = PrintCommentOverflows(SourcePath(args[0]), theme);
  if (strict && !(cellsOk && commentsOk)) return 1;
  const std::vector<std::uint8_t> archive =
      BuildArchive(1, {{kStageMemberName, {theme.image.begin(), theme.image.end()}}});
  // The game reads it back the same way, or the archive is not written.
  if (ExtractFromMemory(archive, kStageMemberName) !=
      std::vector<std::uint8_t>(theme.image.begin(), theme.image.end())) {
    std::cerr << toolName << ": the packed member does not read back the same\n";
    return 1;
  }
  const std::string out = args[1];
  const std::string comments = BuildCommentFile(theme);
  // The archive goes first, then the comment files, and the first failure ends the run with the
  // earlier files left in place. The .exp file is written even when empty, the English one only
  // when it has text.
  if (!WriteOut(out, {reinterpret_cast<const char*>(archive.data()), archive.size()})) return 1;
  if (!WriteOut(fs::path(out).replace_extension(".exp").string(), comments)) return 1;
  const std::string english = BuildEnglishCommentFile(theme);
  if (!english.empty() && !WriteOut(EnglishCommentPath(out), english)) return 1;
  return 0;
}

// The reverse of Pack: the stage image comes from the archive, the comments from the files beside
// it, and both are formatted into one source text.
int Unpack(const std::vector<std::string>& args) {
  if (args.size() != 2) return Usage();
  ThemeSource theme;
  if (!LoadArchiveStage(args[0], theme.image)) return 1;
  LoadArchiveComments(args[0], theme);
  std::error_code ec;
  // The error code overload does not throw. If the folder could not be made, writing theme.txt
  // fails and gives the message.
  fs::create_directories(args[1], ec);
  return WriteOut((fs::path(args[1]) / "theme.txt").string(), FormatThemeSource(theme)) ? 0 : 1;
}

// Works for any member name and writes the extracted bytes as they are, with no stage size check,
// unlike LoadArchiveStage.
int Extract(const std::vector<std::string>& args) {
  if (args.size() != 3) return Usage();
  std::vector<std::uint8_t> member;
  try {
    member = ExtractFromArchive(args[0], args[1]);
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  return WriteOut(args[2], {reinterpret_cast<const char*>(member.data()), member.size()}) ? 0 : 1;
}

// Reads the file once and takes both the directory and the stage member from the same bytes.
int List(const std::vector<std::string>& args) {
  if (args.size() != 1) return Usage();
  std::string bytes;
  if (!ReadWholeFile(args[0], bytes)) {
    std::cerr << toolName << ": cannot read " << args[0] << "\n";
    return 1;
  }
  // Only a view: bytes must stay alive and unchanged while archive is in use.
  const std::span<const std::uint8_t> archive(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                              bytes.size());
  try {
    const QdaDirectory directory = ReadArchiveDirectory(archive);
    std::cout << "method " << directory.method
              << (directory.method == 1 ? " (byte pairs)" : " (stored)") << ", "
              << directory.entries.size() << " members\n";
    for (const QdaEntryInfo& entry : directory.entries) {
      std::cout << "  " << entry.name << "  offset " << entry.dataOffset << "  stored "
                << entry.storedSize << "  size " << entry.expandedSize << "\n";
    }
    // A throw from here on still returns 1, although the member list has already been printed.
    const std::vector<std::uint8_t> member = ExtractFromMemory(archive, kStageMemberName);
    // DecodeStageHeader gets a bare pointer and cannot know the length, so a shorter member is
    // skipped; the listing then ends without a title line and still counts as success.
    if (member.size() >= kStageHeaderSize) {
      // Title and author are held in Shift-JIS and converted for the terminal; lastStage counts
      // from 0, hence the + 1.
      const StageHeaderFields header = DecodeStageHeader(member.data());
      std::cout << "title \"" << ShiftJisToUtf8(header.title) << "\", author \""
                << ShiftJisToUtf8(header.author) << "\", " << header.lastStage + 1
                << " stages, version " << header.version << "\n";
    }
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  return 0;
}

// Any problem or overflow fails here, as in a strict pack, but nothing is written.
int Check(const std::vector<std::string>& args) {
  if (args.size() != 1) return Usage();
  const std::string& path = args[0];
  ThemeSource theme;
  // A folder or a .txt file is taken as source; any other name is opened as an archive.
  const bool isSource = fs::is_directory(path) || fs::path(path).extension() == ".txt";
  if (isSource) {
    if (!LoadSource(path, theme)) return 1;
  } else if (!LoadArchiveStage(path, theme.image)) {
    return 1;
  } else {
    LoadArchiveComments(path, theme);
  }
  const std::string label = isSource ? SourcePath(path) : path;
  const bool cellsOk = PrintProblems(label, theme.image);
  // The overflow check stands first so that it runs, and prints, even when the cells have already
  // failed; the other way round, || would skip it.
  if (!PrintCommentOverflows(label, theme) || !cellsOk) return 1;
  std::cout << path << ": ok\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Set before anything can print, since Usage and the error messages show it. The folder part is
  // dropped, and an empty argv[0] keeps the default name.
  if (argc > 0 && argv[0][0] != '\0') toolName = fs::path(argv[0]).filename().string();
  // Must come before the lines below: with no command, argv + 2 would lie beyond argv + argc. With
  // a command alone, args is empty and the command prints the usage text itself.
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "pack") return Pack(args);
  if (command == "unpack") return Unpack(args);
  if (command == "extract") return Extract(args);
  if (command == "list") return List(args);
  if (command == "check") return Check(args);
  return Usage();
}
