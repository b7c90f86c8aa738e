/*
 * Gives a new player a starting settings file by copying the shipped template to where block.ini
 * belongs. Whatever stops the copy before the write, such as a replay, a file already there or an
 * unreadable template, still returns true.
 */
#include "settings/settings_template.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "base/file_read.h"
#include "base/game_paths.h"
#include "base/player_files.h"
#include "base/safe_file.h"
#include "base/system.h"

std::string SettingsTemplatePath() { return DataDir() + "data/" + kSettingsTemplateName; }

bool PlaceSettingsTemplate(const std::string& templatePath, const std::string& settingsPath) {
  if (playerFiles.leaveUntouched) return true;
  std::error_code error;
  // A dangling link or anything else in the file's place counts as the player's.
  if (std::filesystem::symlink_status(sys::FilePath(settingsPath), error).type() !=
      std::filesystem::file_type::not_found) {
    return true;
  }
  std::ifstream in;
  OpenStreamToRead(in, templatePath, std::ios::binary);
  if (!in) return true;
  const std::string text(std::istreambuf_iterator<char>(in), {});
  // A read error has to end here: a cut-off text would be written as the player's file and kept at
  // later starts.
  if (in.bad()) return true;
  std::string reason;
  MakeFolderFor(settingsPath);  // a failure shows in the write
  if (WriteFileSafely(settingsPath, text, reason)) return true;
  std::fprintf(stderr, "pelmarix: first settings not written to %s (%s)\n", settingsPath.c_str(),
               reason.c_str());
  return false;
}
