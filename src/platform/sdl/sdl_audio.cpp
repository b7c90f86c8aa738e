// The SDL backend: sound channels and music through SDL_mixer.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "base/file_read.h"
#include "base/game_paths.h"
#include "base/system.h"
#include "platform/desktop.h"
#include "platform/midi_check.h"
#include "platform/mp3_check.h"
#include "platform/mixer_gain.h"
#include "platform/sdl/sdl_state.h"

#if PELMARIX_HAVE_MPG123
#include <mpg123.h>

// SDL_mixer makes a decoder for each MP3 it opens with mpg123_new, and the decoder writes a note
// to standard error for every damaged frame as it plays, about 25 lines a second for as long as
// the track loops. The game's own mpg123_new comes first in the symbol search: it makes the same
// decoder with the quiet flag set, and the game names a damaged file itself, once.
extern "C" mpg123_handle* mpg123_new(const char* decoder, int* error) {
  int made = MPG123_OK;
  mpg123_pars* quiet = mpg123_new_pars(&made);
  if (quiet != nullptr) mpg123_par(quiet, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  mpg123_handle* handle = mpg123_parnew(quiet, decoder, error);
  if (quiet != nullptr) mpg123_delete_pars(quiet);
  return handle;
}
#endif

namespace platform {

namespace {

// Set by the mixer's thread when a track stops by itself; read and cleared by the game's thread.
std::atomic<bool> musicStoppedItself{false};

void NoteMusicStopped() { musicStoppedItself.store(true); }

std::string LowerExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// SDL_mixer's decoder for an extension it chooses by name; nullptr when it picks by content.
const char* DecoderForExtension(const std::string& ext) {
  struct Entry {
    const char* ext;
    const char* decoder;
  };
  static constexpr Entry kDecoders[] = {
      {".mid", "MIDI"},
      {".midi", "MIDI"},
      {".kar", "MIDI"},
      {".rmi", "MIDI"},
      {".mp3", "MP3"},
      {".mp2", "MP3"},
      {".ogg", "OGG"},
      {".opus", "OPUS"},
      {".flac", "FLAC"},
      {".wav", "WAVE"},
      {".wave", "WAVE"},
      {".mod", "MOD"},
      {".s3m", "MOD"},
      {".xm", "MOD"},
      {".it", "MOD"},
      // No SDL_mixer has these; the names make the question answer no.
      {".wma", "WMA"},
      {".asf", "WMA"},
      {".aac", "AAC"},
      {".m4a", "AAC"},
  };
  for (const Entry& e : kDecoders) {
    if (ext == e.ext) return e.decoder;
  }
  return nullptr;
}

bool IsMidiExtension(const std::string& ext) {
  const char* decoder = DecoderForExtension(ext);
  return decoder != nullptr && std::strcmp(decoder, "MIDI") == 0;
}

// The first bytes of a file, to tell a MIDI file by its content as SDL_mixer would.
std::vector<std::uint8_t> ReadFileStart(const std::string& path, std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  std::ifstream in;
  OpenStreamToRead(in, path, std::ios::binary);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
  bytes.resize(in ? count : static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return bytes;
}

// The whole file when it is at most limit bytes; false when it is larger or unreadable.
bool ReadSmallFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                   std::string& reason) {
  std::ifstream in;
  OpenStreamToRead(in, path, std::ios::binary | std::ios::ate);
  if (!in) {
    reason = "cannot be read";
    return false;
  }
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<std::uint64_t>(size) > limit) {
    reason = "too large for a MIDI file";
    return false;
  }
  bytes.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!in) {
    reason = "cannot be read";
    return false;
  }
  return true;
}

// A damaged MP3 still plays (the decoder passes over what it cannot read); the player is told
// once per file and run, and the decoder itself says nothing (mpg123_new above). Each file is
// read for this once a run.
void ReportDamagedMp3(SdlPlatform::State& s, const std::string& path) {
  if (std::find(s.walkedMp3.begin(), s.walkedMp3.end(), path) != s.walkedMp3.end()) return;
  s.walkedMp3.push_back(path);
  std::vector<std::uint8_t> bytes;
  std::string reason;
  std::size_t at = 0;
  if (!ReadSmallFile(path, kMaxMp3CheckSize, bytes, reason) || !FindMp3Damage(bytes, at)) return;
  s.reportedMusic.push_back(path);
  std::fprintf(stderr, "pelmarix: music %s is damaged at byte %zu: what cannot be read plays silent\n",
               path.c_str(), at);
}

}  // namespace

void SdlPlatform::State::ReportMusic(const std::string& path, const std::string& reason) {
  // Once per file and run: a scene that asks again is just silent.
  if (std::find(reportedMusic.begin(), reportedMusic.end(), path) != reportedMusic.end()) return;
  reportedMusic.push_back(path);
  std::fprintf(stderr, "pelmarix: music %s skipped: %s\n", path.c_str(), reason.c_str());
}

void SdlPlatform::State::CheckMusicStopped() {
  if (!musicStoppedItself.exchange(false)) return;
  // A looping track only stops when its decoder fails; one played once may simply have ended.
  // Its next start would stop the same way (or, a system synthesizer that failed to open once,
  // worse): it is not started again in this run.
  if (music && playingLooped) {
    ReportMusic(currentMusic, "stopped while playing");
    if (std::find(failedMusic.begin(), failedMusic.end(), currentMusic) == failedMusic.end())
      failedMusic.push_back(currentMusic);
  }
}

void SdlPlatform::State::HaltMusic() {
  CheckMusicStopped();
  Mix_HaltMusic();
  musicStoppedItself.store(false);  // that stop was ours
}

bool SdlPlatform::OpenAudio(std::int32_t frequency, std::int32_t bits) {
  State& s = *state_;
  if (s.audioOpen) return true;
  if (!s.audioInit) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    s.audioInit = true;
  }
  const MidiSynthesizer synthesizer = ChooseMidiSynthesizer(DataDir() + "data/");
  if (!synthesizer.soundFonts.empty())
    SDL_setenv("SDL_SOUNDFONTS", synthesizer.soundFonts.c_str(), 0);
  if (synthesizer.native) SDL_SetHint("SDL_NATIVE_MUSIC", "1");
  s.nativeMidi = synthesizer.native;
  if (!synthesizer.timidityConfig.empty()) Mix_SetTimidityCfg(synthesizer.timidityConfig.c_str());
  if (!s.mixerInit) {
    Mix_Init(MIX_INIT_MID | MIX_INIT_MP3 | MIX_INIT_OGG);  // a missing decoder only mutes its files
    SilenceSynthesizerLog();
    s.mixerInit = true;
  }
  const int rate = frequency > 0 ? frequency : 44100;
  const std::uint16_t format = bits == 8 ? AUDIO_U8 : AUDIO_S16SYS;
  if (Mix_OpenAudio(rate, format, 2, 1024) != 0) return false;
  s.audioOpen = true;
  Mix_AllocateChannels(kChannelCount);
  Mix_VolumeMusic(s.musicVolume);
  Mix_HookMusicFinished(NoteMusicStopped);
  return true;
}

std::int32_t SdlPlatform::LoadWave(const std::string& path, std::string& error) {
  State& s = *state_;
  if (!s.audioOpen) return -1;
  WaveInfo info;
  if (!ReadWaveFileInfo(path, info, error)) return -1;
  ChunkPtr chunk(Mix_LoadWAV(path.c_str()));
  if (!chunk) {
    error = path + ": " + Mix_GetError();
    return -1;
  }
  s.samples.push_back(std::move(chunk));
  return static_cast<std::int32_t>(s.samples.size() - 1);
}

void SdlPlatform::StopChannel(std::int32_t channel) {
  if (state_->audioOpen && channel >= 0 && channel < kChannelCount) Mix_HaltChannel(channel);
}

void SdlPlatform::PlayOnChannel(std::int32_t channel, std::int32_t sample, std::int32_t panCentibel,
                                std::int32_t volumeCentibel) {
  State& s = *state_;
  if (!s.audioOpen || channel < 0 || channel >= kChannelCount || sample < 0 ||
      static_cast<std::size_t>(sample) >= s.samples.size()) {
    return;
  }
  Mix_HaltChannel(channel);
  Mix_Volume(channel, VolumeToMixerGain(volumeCentibel));
  // Halting drops the channel's effects, so the pan is set again for every start.
  const PanGains pan = PanToMixerGains(panCentibel);
  Mix_SetPanning(channel, pan.left, pan.right);
  Mix_PlayChannel(channel, s.samples[static_cast<std::size_t>(sample)].get(), 0);
}

bool SdlPlatform::IsChannelPlaying(std::int32_t channel) const {
  if (!state_->audioOpen || channel < 0 || channel >= kChannelCount) return false;
  return Mix_Playing(channel) != 0;
}

// ---- music ----

void SdlPlatform::PlayMusic(const std::string& path) {
  State& s = *state_;
  if (path.empty()) {
    StopMusic();
    return;
  }
  s.currentMusic = path;
  if (!s.audioOpen) return;
  s.HaltMusic();
  s.music.reset();
  s.musicBytes.clear();
  s.playingLooped = false;
  if (std::find(s.failedMusic.begin(), s.failedMusic.end(), path) != s.failedMusic.end()) return;
  // A MIDI file, by name or by content, is read and checked here and handed over from memory,
  // so the synthesizer only ever sees bytes that parse.
  const std::string ext = LowerExtension(path);
  std::string reason;
  SDL_RWops* source = nullptr;
  if (IsMidiExtension(ext) || LooksLikeMidi(ReadFileStart(path, 12))) {
    if (!ReadSmallFile(path, kMaxMidiFileSize, s.musicBytes, reason) ||
        !CheckMidiFile(s.musicBytes, reason)) {
      s.musicBytes.clear();
      s.ReportMusic(path, reason);
      return;
    }
    if (s.nativeMidi && !s.midiOutput) s.midiOutput = HasMidiOutput();
    if (s.nativeMidi && !*s.midiOutput) {  // nothing to play it through: the music stays off
      s.musicBytes.clear();
      s.ReportMusic(path, "no MIDI device");
      return;
    }
    source = SDL_RWFromConstMem(s.musicBytes.data(), static_cast<int>(s.musicBytes.size()));
    if (source != nullptr) s.music.reset(Mix_LoadMUSType_RW(source, MUS_MID, 1));
  } else {
    const QuietStandardError quiet;
    s.music.reset(Mix_LoadMUS(path.c_str()));
  }
  if (!s.music) {
    s.ReportMusic(path, Mix_GetError());  // an unplayable file leaves the music off
    s.musicBytes.clear();
    return;
  }
  if (Mix_GetMusicType(s.music.get()) == MUS_MP3) ReportDamagedMp3(s, path);
  Mix_VolumeMusic(s.musicVolume);
  // loops: -1 repeats forever; 1 plays once.
  int started = 0;
  {
    const QuietStandardError quiet;
    started = Mix_PlayMusic(s.music.get(), s.musicLoop ? -1 : 1);
  }
  if (started != 0) {
    s.ReportMusic(path, Mix_GetError());
    s.music.reset();
    s.musicBytes.clear();
    return;
  }
  s.playingLooped = s.musicLoop;
}

bool SdlPlatform::CanDecodeMusic(const std::string& extension) const {
  if (!state_->audioOpen) return false;
  std::string ext = extension;
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const char* decoder = DecoderForExtension(ext);
  return decoder == nullptr || Mix_HasMusicDecoder(decoder) == SDL_TRUE;
}

std::string SdlPlatform::CurrentMusic() const { return state_->currentMusic; }

bool SdlPlatform::IsMusicPlaying() const {
  State& s = *state_;
  if (!s.audioOpen || !s.music) return false;
  s.CheckMusicStopped();
  return Mix_PlayingMusic() != 0;
}

void SdlPlatform::StopMusic() {
  State& s = *state_;
  if (s.audioOpen) s.HaltMusic();
  s.music.reset();
  s.musicBytes.clear();
  s.currentMusic.clear();
  s.playingLooped = false;
}

void SdlPlatform::SetMusicVolume(std::int32_t percent) {
  State& s = *state_;
  s.musicVolume = std::clamp(percent, 0, 100) * MIX_MAX_VOLUME / 100;
  if (s.audioOpen) Mix_VolumeMusic(s.musicVolume);
}

void SdlPlatform::SetMusicLoop(bool loop) { state_->musicLoop = loop; }

}  // namespace platform
