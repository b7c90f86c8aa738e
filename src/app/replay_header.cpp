/*
 * Ties a recording to the conditions it was played under: settings, key bindings, theme files, and
 * the theme and stage asked for. MakeReplayHeader gathers them when recording; for a replay the
 * Check functions compare or validate a header without changing anything, and the Apply functions
 * put its values into the global settings and the command line. ApplyReplaySettings tests no
 * setting ranges itself, so CheckReplaySettings has to pass first.
 */
#include "app/replay_header.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "base/file_read.h"
#include "base/game_paths.h"
#include "base/system.h"
#include "data/themes.h"
#include "settings/settings.h"
#include "version.h"

namespace {

// Pairs the name used in a recording with a member of Settings. The same tables serve writing and
// applying, so one new row covers both, while renaming a row makes older recordings lose that
// setting.
struct IntSetting {
  const char* name;
  std::int32_t Settings::*field;
};
struct BoolSetting {
  const char* name;
  bool Settings::*field;
};

// The settings that change how a game plays out (not how it looks or sounds).
constexpr IntSetting kIntSettings[] = {
    {"sliderSpeed", &Settings::sliderSpeed},   {"ballSpeed", &Settings::ballSpeed},
    {"friction", &Settings::friction},         {"reflectionType", &Settings::reflectionType},
    {"frameInterval", &Settings::frameInterval}, {"quality", &Settings::quality},
    {"afterBroken", &Settings::afterBroken},   {"drawNum", &Settings::drawNum},
    {"entryCount", &Settings::entryCount},     {"reverseMode", &Settings::reverseMode},
    {"easyMode", &Settings::easyMode},         {"backWall", &Settings::backWall},
    {"bgmMode", &Settings::bgmMode},
};
constexpr BoolSetting kBoolSettings[] = {
    {"keyboardMode", &Settings::keyboardMode},
    {"visualEffect", &Settings::visualEffect},
    {"shadow", &Settings::shadow},
    {"assist", &Settings::assist},
    {"pauseOnDeactivate", &Settings::pauseOnDeactivate},
};

// The ranges start-up holds these settings to; a recording outside them was not made by the game.
struct SettingRange {
  const char* name;
  std::int32_t low;
  std::int32_t high;
};
// Settings not listed here are only checked to be whole numbers.
constexpr SettingRange kRecordedRanges[] = {
    {"sliderSpeed", 5, 300},  {"ballSpeed", 50, 400}, {"friction", 5, 95},
    {"frameInterval", 8, 16}, {"drawNum", -1, 575},
};

}  // namespace

// Goes through "name=value;" items and stops at the first bad one. "ballSpeed=401" is refused, as
// the limit is 400; an item without '=' is passed over.
bool CheckReplaySettings(const ReplayHeader& header, std::string& error) {
  std::istringstream in(header.settingsText);
  for (std::string item; std::getline(in, item, ';');) {
    const auto eq = item.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = item.substr(0, eq);
    const std::string text = item.substr(eq + 1);
    std::int32_t value = 0;
    std::size_t used = 0;
    try {
      value = std::stoi(text, &used);
    } catch (...) {
      used = 0;
    }
    // std::stoi stops at the first character it can't use: "12x" gives used = 2 against a length
    // of 3. Empty or overflowing text throws and leaves used at 0.
    if (used == 0 || used != text.size()) {
      error = "the recorded setting " + name + " is not a number: " + text;
      return false;
    }
    for (const SettingRange& r : kRecordedRanges) {
      if (name == r.name && (value < r.low || value > r.high)) {
        error = "the recorded setting " + name + "=" + text + " lies outside " +
                std::to_string(r.low) + ".." + std::to_string(r.high);
        return false;
      }
    }
  }
  return true;
}

bool CheckReplayVersion(const ReplayHeader& header, const std::string& path, std::string& error) {
  // Format 1 has no version line, so there is nothing to compare.
  if (header.format < 2) return true;
  if (header.versionFormat != header.format) {
    error = path + " is damaged: its version line names format " +
            std::to_string(header.versionFormat) + ", its first line format " +
            std::to_string(header.format);
    return false;
  }
  if (header.gameVersion != PELMARIX_VERSION) {
    error = path + " was recorded by version " + header.gameVersion +
            " of the game; this is version " PELMARIX_VERSION ", which cannot play it back";
    return false;
  }
  return true;
}

bool CheckReplayData(const ReplayHeader& header, const std::string& dataHash,
                     const std::string& path, std::string& error) {
  if (header.dataHash == dataHash) return true;
  error = path + " was recorded with other theme files (a theme was changed, added or " +
          "removed since): it would not play back the same";
  return false;
}

std::string PlaySettingsText() {
  std::string text;
  for (const auto& s : kIntSettings) {
    text += std::string(s.name) + "=" + std::to_string(settings.*(s.field)) + ";";
  }
  for (const auto& s : kBoolSettings) {
    text += std::string(s.name) + "=" + (settings.*(s.field) ? "1" : "0") + ";";
  }
  // Recorded events are physical keys: a replay needs the bindings they were played with.
  const KeyBindings defaults = DefaultKeyBindings();
  for (std::size_t a = 0; a < kKeyActionCount; ++a) {
    // Only changed bindings are written, and a replay fills the rest from the defaults. Changing a
    // default therefore changes what a recording without that key means.
    if (settings.keys.keyOf[a] == defaults.keyOf[a]) continue;
    text += std::string("key") + kKeyActions[a].name + "=" +
            std::to_string(static_cast<std::uint32_t>(settings.keys.keyOf[a])) + ";";
  }
  return text;
}

// Overwrites the global settings. A setting the recording doesn't name keeps its present value,
// whereas a key it doesn't name goes back to its default, not to the player's own binding.
void ApplyReplaySettings(const ReplayHeader& header) {
  // A recording names only the bindings that differ from the defaults (older ones none).
  std::array<platform::Key, kKeyActionCount> keys = DefaultKeyBindings().keyOf;
  std::istringstream in(header.settingsText);
  for (std::string item; std::getline(in, item, ';');) {
    const auto eq = item.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = item.substr(0, eq);
    std::int32_t value = 0;
    try {
      value = std::stoi(item.substr(eq + 1));
    } catch (...) {
      continue;
    }
    for (const auto& s : kIntSettings) {
      if (name == s.name) settings.*(s.field) = value;
    }
    for (const auto& s : kBoolSettings) {
      if (name == s.name) settings.*(s.field) = value != 0;
    }
    for (std::size_t a = 0; a < kKeyActionCount; ++a) {
      // The range is tested before the cast, so that a number that is no key leaves the default in
      // place.
      if (name == std::string("key") + kKeyActions[a].name && value >= 0 &&
          value < static_cast<std::int32_t>(platform::kKeyCount)) {
        keys[a] = static_cast<platform::Key>(value);
      }
    }
  }
  std::string complaints;  // a recording holds bindings that were bound once already
  // The keys are bound together after the loop, because BindKeys takes the whole set and not one
  // key at a time.
  settings.keys = BindKeys(keys, complaints);
}

std::string DataFilesHash() {
  // The theme files the game reads: by name, a player's file in place of a shipped one.
  std::vector<std::string> names;
  for (const std::string& folder : ThemeFolders()) {
    std::error_code ec;
    // With ec given, a folder that can't be opened yields an empty listing instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(sys::FilePath(folder), ec)) {
      if (entry.path().extension() == ".bt2")
        names.push_back(sys::PathText(entry.path().filename()));
    }
  }
  // Directory order is unspecified, and the hash depends on order, so the names are sorted first.
  // Sorting also brings equal names from different folders together for std::unique, and each name
  // is then hashed once, from the file ThemeFilePath picks.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const std::string& name : names) {
    const std::string path = ThemeFilePath(name);
    std::ifstream in;
    OpenStreamToRead(in, path, std::ios::binary);
    // The name goes in as well as the contents, so renaming a theme changes the hash. The cast to
    // unsigned char keeps bytes above 127 from being sign-extended into the upper bits where char
    // is signed.
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
      h = (h ^ static_cast<unsigned char>(*it)) * 0x100000001b3ull;
    }
  }
  char text[32];
  // Sixteen digits with leading zeros, so that equal hashes are equal as text, which is how
  // CheckReplayData compares them.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

// Reads the global settings and the theme files at the time of the call, so both must already be
// as the game will use them. The version fields keep their defaults.
ReplayHeader MakeReplayHeader(std::uint32_t seed, const CommandLine& cl) {
  ReplayHeader h;
  h.seed = seed;
  if (!cl.playTheme.empty()) {
    h.arguments.push_back("--play");
    std::string play = cl.playTheme;
    // Stage 3 of a theme is written as "theme:3"; without a stage above 0 the theme stands alone.
    if (cl.playStage > 0) {
      play += ':';
      play += std::to_string(cl.playStage);
    }
    h.arguments.push_back(play);
  }
  h.settingsText = PlaySettingsText();
  h.dataHash = DataFilesHash();
  return h;
}

bool ApplyReplayArguments(const ReplayHeader& header, CommandLine& cl, std::string& error) {
  // Parsed into a command line of its own, so that only the theme and stage reach cl and the other
  // options of this run stay as given. When parsing fails, cl is left unchanged.
  CommandLine recorded;
  if (!ParseCommandLine(header.arguments, recorded, error)) return false;
  cl.playTheme = recorded.playTheme;
  cl.playStage = recorded.playStage;
  return true;
}
