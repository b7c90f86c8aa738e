/*
 * Renders the effects and music in memory and writes each result to its own file. Folders are made
 * first, and a failure there ends the run; a failed file write is remembered while the remaining
 * files are still attempted, and the exit code reports it at the end.
 */
#include "sound_assets.h"

#include <filesystem>
#include <system_error>

#include "effects.h"
#include "file_output.h"
#include "music.h"
#include "synth.h"

namespace {

// The default theme's tracks use seed 0; other themes pass their own.
constexpr std::uint32_t kDefaultSeed = 0;

// An empty dir yields the bare name, a path relative to the working directory.
std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// Success is judged by whether a directory exists afterwards, so an existing folder passes and a
// plain file of that name fails. The error_code overloads report filesystem errors without
// throwing.
bool MakeDirectory(const std::string& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  return std::filesystem::is_directory(dir, error);
}

}  // namespace

int GenerateGameTracks(const std::string& dir, std::uint32_t seed) {
  if (!MakeDirectory(dir)) return 1;
  bool ok = true;
  for (std::int32_t n = 1; n <= soundgen::kGameTrackCount; ++n) {
    const soundgen::Bytes track = soundgen::ComposeGameTrack(seed, n);
    // The write stands left of && so that it runs even when ok is already false.
    ok = soundgen::WriteFileSafely(Join(dir, "game" + std::to_string(n) + ".mid"), track) && ok;
  }
  return ok ? 0 : 1;
}

int GenerateSoundAssets(const std::string& dataDir, const std::string& musicDir) {
  if (!MakeDirectory(dataDir) || !MakeDirectory(musicDir)) return 1;
  bool ok = true;
  for (std::int32_t id = 0; id < soundgen::kEffectCount; ++id) {
    const auto samples = soundgen::SynthesiseEffect(id);
    const auto wave = soundgen::EncodeWave(samples, soundgen::kSampleRate);
    ok = soundgen::WriteFileSafely(
             Join(dataDir, soundgen::kEffectFileNames[static_cast<std::size_t>(id)]), wave) &&
         ok;
  }
  ok = soundgen::WriteFileSafely(Join(musicDir, "title.mid"), soundgen::ComposeTitleTrack()) && ok;
  ok =
      soundgen::WriteFileSafely(Join(musicDir, "select.mid"), soundgen::ComposeSelectTrack()) && ok;
  ok = soundgen::WriteFileSafely(Join(musicDir, "nameentry.mid"),
                                 soundgen::ComposeNameEntryTrack()) &&
       ok;
  // GenerateGameTracks makes its own subfolder; its 0 for success is turned into a bool here.
  ok = GenerateGameTracks(Join(musicDir, "2424v06"), kDefaultSeed) == 0 && ok;
  return ok ? 0 : 1;
}
