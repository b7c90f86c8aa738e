/*
 * Builds the list of themes and loads the stage data of one theme at a time into the shared themes
 * state. ScanThemes gathers file names from the theme folders, runs them through LoadTheme in turn
 * and copies header fields into the list, so a file gets an entry only if it loads. A load takes
 * the archive member through CheckStageMember to ReadStageMember and changes themes.stageData only
 * after the check has passed. The scan uses that same buffer, so afterwards it holds the last
 * theme accepted, not necessarily the chosen one.
 */
#include "data/themes.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "base/byte_io.h"
#include "base/file_read.h"
#include "base/game_paths.h"
#include "base/safe_file.h"
#include "data/qda_archive.h"
#include "data/shift_jis.h"
#include "settings/settings.h"
#include "settings/settings_file.h"

ThemeState themes;

namespace {

std::string LowerAscii(std::string text) {
  for (char& ch : text) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return text;
}

std::string Extension(const std::string& fileName) {
  const std::size_t dot = fileName.find_last_of('.');
  return dot == std::string::npos ? std::string() : fileName.substr(dot);
}

void RemoveFile(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(sys::FilePath(path), ec);
}

// Best effort: the load goes on from memory when the copy cannot be written.
void WriteTempFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  MakeFolderFor(path);
  std::string error;
  WriteFileSafely(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                  error);
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(sys::FilePath(path), ec);
}

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void ResetThemes() { themes = ThemeState{}; }

std::int8_t StageCellValue(std::int32_t layer, std::int32_t stage, std::int32_t column,
                           std::int32_t row) {
  return StageCell(themes.stageData, layer, stage, column, row);
}

std::string ThemeName(const std::string& fileName) {
  const std::size_t dot = fileName.find_last_of('.');
  return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

// True only when all 60 header bytes were read; signature and version are not tested here. After
// false, header may hold part of a short file.
bool ReadStageHeader(const std::string& path, StageHeader& header) {
  std::ifstream file;
  OpenStreamToRead(file, path, std::ios::binary);
  if (!file) return false;
  file.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()));
  return static_cast<std::size_t>(file.gcount()) == header.size();
}

std::string ThemeFilePath(const std::string& fileName) {
  const std::vector<std::string> folders = ThemeFolders();
  for (const std::string& folder : folders) {
    if (IsFile(folder + fileName)) return folder + fileName;
  }
  return folders.front() + fileName;  // found nowhere: the load fails as for a vanished file
}

// Cuts the file name off the resolved path and puts the bare name with the new extension there:
// themes/a.bt2 loses 5 characters and becomes themes/a.exp.
std::string ThemeCommentPath(const std::string& fileName) {
  const std::string path = ThemeFilePath(fileName);
  return path.substr(0, path.size() - FileNameOf(path).size()) + ThemeName(fileName) + ".exp";
}

bool LoadTheme(const std::string& fileName) { return LoadThemeFile(ThemeFilePath(fileName)); }

bool LoadThemeFile(const std::string& path) {
  // The folder part is cut off first, so that a dot in a folder name is not taken for the start of
  // an extension.
  if (LowerAscii(Extension(FileNameOf(path))) != ".bt2") return false;
  std::vector<std::uint8_t> member;
  try {
    member = ExtractFromArchive(path, kStageMemberName);
  } catch (const std::exception&) {
    // A damaged or vanished archive is left out, at start-up and later alike.
    return false;
  }
  const std::string tempPath = TempStageFilePath();
  WriteTempFile(tempPath, member);
  const StageMemberCheck check = CheckStageMember(member);
  // An unknown version deliberately leaves the temporary file behind, as earlier releases did.
  if (check != smUnknownVersion) RemoveFile(tempPath);
  if (check != smAccepted) return false;
  ReadStageMember(member, themes.stageData);
  return true;
}

// The version is judged before the full size, so a short member of unknown version yields
// smUnknownVersion, and LoadThemeFile then keeps the temporary file.
StageMemberCheck CheckStageMember(std::span<const std::uint8_t> member) {
  // DecodeStageHeader gets a bare pointer without a length, so the 60 bytes must be known to exist
  // before the call.
  if (member.size() < kStageHeaderSize) return smTooShort;
  const StageHeaderFields header = DecodeStageHeader(member.data());
  if (!IsStageSignature(header.signature)) return smBadSignature;
  const bool oldVersion = header.version == kStageVersionX || header.version == kStageVersionY;
  if (!oldVersion && header.version != kStageVersionZ) return smUnknownVersion;
  // A short member or a stage count beyond the sixteen slots would send the game past the data.
  if (member.size() < kStageFileSize) return smTooShort;
  // lastStage is an index, not a count: 0 to 15 pass, 16 is refused.
  if (header.lastStage < 0 || header.lastStage >= kStageCount) return smBadStageCount;
  return smAccepted;
}

// The member must hold at least kStageFileSize bytes, which CheckStageMember ensures, because the
// copy tests nothing; bytes beyond that are ignored. Cells are sanitized last, once the variants
// of an old version have been set.
void ReadStageMember(std::span<const std::uint8_t> member, StageImage& image) {
  std::copy_n(member.begin(), kStageFileSize, image.begin());
  const std::int32_t version = ReadI32(image, kStageVersionOffset);
  if (version == kStageVersionX || version == kStageVersionY) {
    // Older files only know the five-hit block.
    for (std::int32_t s = 0; s < kStageCount; ++s) {
      for (std::int32_t c = 0; c < kStageSide; ++c) {
        for (std::int32_t r = 0; r < kStageSide; ++r) {
          if (StageCell(image, stageLayerType, s, c, r) == kCellHard) {
            SetStageCell(image, stageLayerVariant, s, c, r, 9);
          }
        }
      }
    }
  }
  SanitizeStageImage(image);
}

// Compares raw title bytes as unsigned values with ASCII letters folded to capitals, so bytes from
// 0x80 up come after ASCII. "abc" against "ABD" gives -1 at the third byte; when one title starts
// with the other, the shorter comes first.
std::int32_t CompareThemeTitles(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto fold = [](char ch) {
      auto byte = static_cast<std::uint8_t>(ch);
      return byte >= 'a' && byte <= 'z' ? static_cast<std::uint8_t>(byte - 'a' + 'A') : byte;
    };
    const std::uint8_t x = fold(a[i]);
    const std::uint8_t y = fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

void ScanThemes() {
  for (TImportFile& entry : themes.themeList) entry = TImportFile{};
  themes.themeLast = -1;
  themes.themeIndex = -1;

  // Names are taken in byte order so that every machine lists the same themes the same way.
  // A name in the player's folder and among the shipped themes is listed once: the first folder's
  // file is the one read (ThemeFilePath).
  std::vector<std::string> names;
  for (const std::string& folder : ThemeFolders()) {
    std::error_code ec;
    // A folder that cannot be opened sets ec and is skipped; an error in mid-listing ends that
    // folder but keeps the names already found.
    for (std::filesystem::directory_iterator it(sys::FilePath(folder), ec), end; !ec && it != end;
         it.increment(ec)) {
      std::error_code typeError;
      if (!it->is_regular_file(typeError)) continue;
      const std::string name = sys::PathText(it->path().filename());
      if (name.empty() || name[0] == '.') continue;  // hidden files
      if (LowerAscii(Extension(name)) != ".bt2") continue;
      names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());

  const std::string userDir = UserDataDir();
  for (const std::string& name : names) {
    // themeLast is the last used index, so the list is full at kMaxThemes - 1. Which themes fit is
    // settled by file name, before the sort by title; a refused file takes no place.
    if (themes.themeLast >= kMaxThemes - 1) break;
    if (!LoadTheme(name)) continue;
    const StageHeaderFields header = DecodeStageHeader(themes.stageData.data());
    TImportFile& entry = themes.themeList[static_cast<std::size_t>(++themes.themeLast)];
    entry.fileName = name;
    entry.author = header.author;
    entry.title = header.title;
    entry.lastStage = header.lastStage;
    entry.headerValue16 = header.headerValue16;
    MakeFolder(userDir + "music/" + ThemeName(name));
    MakeFolder(userDir + "wall/" + ThemeName(name));
  }

  // Stable exchange sort: neighbours swap only when the first title is greater.
  const auto count = static_cast<std::size_t>(themes.themeLast + 1);
  // Each pass carries the greatest remaining title to the end, so the next can stop one pair
  // earlier: with 3 entries, pass 1 compares 0-1 and 1-2, pass 2 only 0-1. Equal titles stay in
  // file name order.
  for (std::size_t pass = 1; pass < count; ++pass) {
    bool swapped = false;
    for (std::size_t i = 0; i + pass < count; ++i) {
      if (CompareThemeTitles(themes.themeList[i].title, themes.themeList[i + 1].title) > 0) {
        std::swap(themes.themeList[i], themes.themeList[i + 1]);
        swapped = true;
      }
    }
    if (!swapped) break;
  }
  // Set to 0 even when no theme was found; ChosenTheme then sees 0 > -1 and returns null.
  themes.themeIndex = 0;
  RelinkThemeFolders(userDir, ThemeFolderNames());
}

std::vector<std::string> ThemeFolderNames() {
  std::vector<std::string> names;
  for (std::int32_t i = 0; i <= themes.themeLast; ++i) {
    names.push_back(ThemeName(themes.themeList[static_cast<std::size_t>(i)].fileName));
  }
  return names;
}

// lastStage is 0-based and printed as a count, so 15 appears as 16; titles are stored as Shift-JIS
// and converted here.
std::string ThemeStateText() {
  std::string text = "themeCount=" + std::to_string(ThemeCount()) + "\n";
  for (std::int32_t i = 0; i <= themes.themeLast; ++i) {
    const TImportFile& entry = themes.themeList[static_cast<std::size_t>(i)];
    text += "theme." + std::to_string(i) + "=" + entry.fileName + "|" +
            ShiftJisToUtf8(entry.title) + "|" + std::to_string(entry.lastStage + 1) + "\n";
  }
  return text;
}

// The pointer leads into themeList, whose entries ScanThemes clears and reorders, so it must not
// be kept across a scan.
const TImportFile* ChosenTheme() {
  const std::int32_t index = themes.themeIndex;
  if (index < 0 || index > themes.themeLast || index >= kMaxThemes) return nullptr;
  return &themes.themeList[static_cast<std::size_t>(index)];
}
