// The theme list and the stage data of the loaded theme. Themes are the archives
// appDir + "stage/*.bt2"; each holds the stage member of stage_data.h.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/stage_data.h"

constexpr std::int32_t kMaxThemes = 256;

// One entry of the theme list. Texts are the theme's own code page 932 bytes.
struct TImportFile {
  std::string fileName;  // as found in the stage folder, with extension
  std::string author;
  std::string title;
  std::int32_t lastStage = 0;  // number of stages - 1
  std::int32_t headerValue16 = 0;
};

struct ThemeState {
  std::array<TImportFile, kMaxThemes> themeList{};
  std::int32_t themeLast = -1;   // last used entry, -1 for none
  std::int32_t themeIndex = -1;  // the chosen theme
  StageImage stageData{};        // the whole stage member of the theme loaded last
  // Theme files the last scan left out (damaged or cut), and those already named on standard
  // error, so a scan names each one once.
  std::vector<std::string> leftOut;
  std::vector<std::string> leftOutNamed;
};

extern ThemeState themes;

void ResetThemes();
inline std::int32_t ThemeCount() { return themes.themeLast + 1; }
// The chosen theme's list entry, or nullptr when themeIndex names no listed theme (then no record
// file is read or written).
const TImportFile* ChosenTheme();

// Loads the theme file named fileName (ThemeFilePath) into themes.stageData; false (stageData
// unchanged) for a wrong extension, an archive that cannot be read, a short member, a wrong
// signature or an unknown version. Uses the temporary stage file on the way.
bool LoadTheme(const std::string& fileName);
// The same for a theme file given by its path.
bool LoadThemeFile(const std::string& path);
// Where the theme file of that name is read from: the first theme folder that holds it, so a
// player's theme hides a shipped one of the same name.
std::string ThemeFilePath(const std::string& fileName);
// The theme's stage comments: beside the theme file that is read, never a shipped file's
// comments for a player's stages.
std::string ThemeCommentPath(const std::string& fileName);

// The checks LoadTheme makes on an extracted stage member, in its order.
enum StageMemberCheck : std::int32_t {
  smAccepted = 0,
  smTooShort,
  smBadSignature,
  smUnknownVersion,
  smBadStageCount,
};
StageMemberCheck CheckStageMember(std::span<const std::uint8_t> member);
// Copies an accepted member into image: versions x and y get the five-hit type-9 block, and
// every cell is made safe (SanitizeStageImage).
void ReadStageMember(std::span<const std::uint8_t> member, StageImage& image);

// The first 60 bytes of a stage file; false when it is shorter or cannot be opened.
bool ReadStageHeader(const std::string& path, StageHeader& header);

// Builds the theme list from the theme folders (each file name once), sorted by title; a file
// that cannot be read is left out, named once on standard error and kept in themes.leftOut; creates
// the player's music/NAME and wall/NAME folders for every listed theme and re-links the Music
// and Wall settings to the sorted indices. The chosen theme becomes 0.
void ScanThemes();

// The file name without its extension: "2424v06.bt2" gives "2424v06".
std::string ThemeName(const std::string& fileName);
// ThemeName of every listed theme, in list order.
std::vector<std::string> ThemeFolderNames();

// Title order of the list: ASCII letters compared without case, byte by byte, a prefix first.
// Negative, zero or positive like strcmp.
std::int32_t CompareThemeTitles(const std::string& a, const std::string& b);

// "themeCount=N\n" and "theme.K=fileName|title|stages\n" per entry (title in UTF-8).
std::string ThemeStateText();
