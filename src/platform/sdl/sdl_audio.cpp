// The SDL backend: sound channels and music through SDL_mixer.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/mixer_gain.h"
#include "platform/sdl/sdl_state.h"

namespace platform {

bool SdlPlatform::OpenAudio(std::int32_t frequency, std::int32_t bits) {
  State& s = *state_;
  if (s.audioOpen) return true;
  if (!s.audioInit) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    s.audioInit = true;
  }
  // MIDI goes through fluidsynth, which needs a General MIDI sound font.
  if (std::getenv("SDL_SOUNDFONTS") == nullptr && access(kSoundFont, R_OK) == 0) {
    setenv("SDL_SOUNDFONTS", kSoundFont, 0);
  }
  if (!s.mixerInit) {
    Mix_Init(MIX_INIT_MID | MIX_INIT_MP3 | MIX_INIT_OGG);  // a missing decoder only mutes its files
    s.mixerInit = true;
  }
  const int rate = frequency > 0 ? frequency : 44100;
  const std::uint16_t format = bits == 8 ? AUDIO_U8 : AUDIO_S16SYS;
  if (Mix_OpenAudio(rate, format, 2, 1024) != 0) return false;
  s.audioOpen = true;
  Mix_AllocateChannels(kChannelCount);
  Mix_VolumeMusic(s.musicVolume);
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
  Mix_HaltMusic();
  s.music.reset(Mix_LoadMUS(path.c_str()));
  if (!s.music) return;  // an unplayable file leaves the music off
  Mix_VolumeMusic(s.musicVolume);
  // loops: -1 repeats forever; 1 plays once.
  Mix_PlayMusic(s.music.get(), s.musicLoop ? -1 : 1);
}

std::string SdlPlatform::CurrentMusic() const { return state_->currentMusic; }

bool SdlPlatform::IsMusicPlaying() const {
  return state_->audioOpen && state_->music && Mix_PlayingMusic() != 0;
}

void SdlPlatform::StopMusic() {
  State& s = *state_;
  if (s.audioOpen) Mix_HaltMusic();
  s.music.reset();
  s.currentMusic.clear();
}

void SdlPlatform::SetMusicVolume(std::int32_t percent) {
  State& s = *state_;
  s.musicVolume = std::clamp(percent, 0, 100) * MIX_MAX_VOLUME / 100;
  if (s.audioOpen) Mix_VolumeMusic(s.musicVolume);
}

void SdlPlatform::SetMusicLoop(bool loop) { state_->musicLoop = loop; }

}  // namespace platform
