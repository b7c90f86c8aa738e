#include "audio/music.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "base/game_paths.h"
#include "base/random.h"
#include "base/system.h"
#include "data/themes.h"
#include "platform/platform.h"
#include "settings/settings.h"

namespace {

constexpr std::int32_t kGameTrackCount = 16;
constexpr std::int32_t kBgmSyncStage = 17;
constexpr std::int32_t kBgmRandom = 18;

bool IsFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(sys::FilePath(path), error);
}

std::string GameTrackBase(const std::string& folder, std::int32_t number) {
  return folder + "/game" + std::to_string(number);
}

}  // namespace

namespace {

// base + the first listed extension that exists; with playableOnly, only extensions the player
// can decode count.
std::string FirstMusicFile(std::string_view base, bool playableOnly) {
  if (base.empty()) return {};
  std::string path;
  const platform::Platform& player = platform::Current();
  for (const std::string& extension : settings.musicExtensions) {
    if (playableOnly && !player.CanDecodeMusic(extension)) continue;
    path.assign(base);
    path += extension;
    if (IsFile(path)) return path;
  }
  // Music the player added hides the shipped piece of the same name in every extension.
  const std::string shipped = ShippedCounterpart(std::string(base));
  if (shipped.empty()) return {};
  for (const std::string& extension : settings.musicExtensions) {
    path = shipped + extension;
    if (IsFile(path)) return path;
  }
  return {};
}

}  // namespace

std::string CompleteMusicPath(std::string_view base) { return FirstMusicFile(base, true); }

// Existence alone, as Random Play counts tracks: the draw must not depend on the decoders a
// machine has, or a recording would not replay elsewhere.
bool MusicFileExists(std::string_view base) { return !FirstMusicFile(base, false).empty(); }

void PlayMusic(std::string_view base) {
  platform::Platform& player = platform::Current();
  const std::string path = CompleteMusicPath(base);
  if (path.empty()) {
    if (player.IsMusicPlaying()) player.StopMusic();
    return;
  }
  // Deliberately after the existence test: with BGM 0 a track that exists neither starts nor
  // stops what plays; a missing one still stops it.
  if (settings.bgmMode == 0) return;
  if (player.IsMusicPlaying() && player.CurrentMusic() == path) return;
  player.PlayMusic(path);
}

void PlayMenuMusic(std::string_view name) {
  std::string base = UserDataDir() + "music/";
  base += name;
  PlayMusic(base);
}

std::string GameMusicFolder(std::string_view themeFileName) {
  if (settings.musicIndex != -1) return settings.musicDir;
  const std::size_t dot = themeFileName.rfind('.');
  std::string folder = UserDataDir() + "music/";
  folder += themeFileName.substr(0, dot);
  return folder;
}

void PlayGameMusicFrom(const std::string& folder, std::int32_t stageIndex) {
  const std::int32_t mode = settings.bgmMode;
  if (mode == 0) {
    PlayMusic({});
  } else if (mode >= 1 && mode <= kGameTrackCount) {
    PlayMusic(GameTrackBase(folder, mode));
  } else if (mode == kBgmSyncStage) {
    PlayMusic(GameTrackBase(folder, stageIndex + 1));
  } else if (mode == kBgmRandom) {
    std::array<std::int32_t, kGameTrackCount> present{};
    std::int32_t count = 0;
    for (std::int32_t n = 1; n <= kGameTrackCount; ++n) {
      if (MusicFileExists(GameTrackBase(folder, n))) present[static_cast<std::size_t>(count++)] = n;
    }
    if (count == 0) {
      PlayMusic({});
    } else {
      PlayMusic(GameTrackBase(folder, present[static_cast<std::size_t>(RandomInt(count))]));
    }
  }
  // Any other value plays nothing and leaves the music as it is.
}

void PlayThemeMusic(std::int32_t stageIndex) {
  // The game tracks follow the chosen theme and the stage being played.
  const std::int32_t theme = themes.themeIndex;
  const bool listed = theme >= 0 && theme < ThemeCount();
  const std::string& fileName =
      listed ? themes.themeList[static_cast<std::size_t>(theme)].fileName : std::string();
  PlayGameMusicFrom(GameMusicFolder(fileName), stageIndex);
}

void ApplyMusicVolume() { platform::Current().SetMusicVolume(settings.bgmVolume); }
