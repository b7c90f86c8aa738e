#include "audio/sound_effects.h"

#include <algorithm>
#include <cstdint>

#include "base/translation.h"
#include "base/wrap.h"
#include "platform/platform.h"
#include "settings/settings.h"

SoundEffectState soundEffects;

namespace {

// In id order, which is also the loading order.
constexpr std::array<const char*, kSoundEffectCount> kEffectFiles = {
    "choicev.wav",   "enterv.wav", "backv.wav",    "pausev.wav",   "break2v.wav",
    "hansyav.wav",   "bubuuv.wav", "useitemv.wav", "getitemv.wav", "stclearv.wav",
    "redball2v.wav", "beamv2.wav", "miss2v.wav",   "get1up.wav",   "1up.wav"};

constexpr std::int32_t kMinCentibel = -10000;
constexpr std::int32_t kMaxPanCentibel = 10000;

std::int32_t ClampCentibel(std::int64_t value, std::int32_t low, std::int32_t high) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, low, high));
}

// The Channel setting is used as read; the mixer only has eight channels.
std::int32_t UsableChannels() { return std::min(settings.seChannels, kMixerChannelCount); }

void StartEffect(std::int32_t channel, std::int32_t sample, std::int32_t x) {
  platform::Platform& sound = platform::Current();
  sound.StopChannel(channel);
  sound.PlayOnChannel(channel, sample, SoundEffectPan(x), SoundEffectVolume());
}

}  // namespace

void ResetSoundEffects() { soundEffects = SoundEffectState{}; }

const char* SoundEffectFileName(std::int32_t id) {
  if (id < 0 || id >= kSoundEffectCount) return nullptr;
  return kEffectFiles[static_cast<std::size_t>(id)];
}

SoundOutputFormat SoundOutputFormatFor(std::int32_t seFormat) {
  static constexpr std::array<std::int32_t, 4> kRates = {11025, 22050, 44100, 48000};
  if (seFormat < 1 || seFormat > 8) return {};  // "Default": the device chooses
  const std::int32_t row = seFormat - 1;
  return {kRates[static_cast<std::size_t>(row % 4)], row < 4 ? 8 : 16};
}

void LoadSoundEffects(const std::string& dataDir) {
  ResetSoundEffects();
  platform::Platform& sound = platform::Current();
  const SoundOutputFormat format = SoundOutputFormatFor(settings.seFormat);
  soundEffects.ready = sound.OpenAudio(format.frequency, format.bits);
  if (!soundEffects.ready) return;
  for (std::int32_t id = 0; id < kSoundEffectCount; ++id) {
    const std::string path = dataDir + "data/" + kEffectFiles[static_cast<std::size_t>(id)];
    std::string error;
    const std::int32_t sample = sound.LoadWave(path, error);
    soundEffects.samples[static_cast<std::size_t>(id)] = sample;
    if (sample < 0) {
      // The game still starts; only this effect stays silent.
      const std::string reason =
          error.find(path) != std::string::npos ? error : path + ": " + error;
      sound.ShowWarning(std::string(Translate("ぱるまり")),
                        std::string(Translate("効果音ファイルを読み込めません。")) + "\n" + reason);
    }
  }
}

std::int32_t SoundEffectPan(std::int32_t x) {
  // 64-bit so that values from an edited settings file cannot overflow before the limit.
  const std::int64_t pan = (static_cast<std::int64_t>(x) - 160) * settings.sePan * 2;
  return ClampCentibel(pan, -kMaxPanCentibel, kMaxPanCentibel);
}

std::int32_t SoundEffectVolume() {
  const std::int64_t volume = static_cast<std::int64_t>(settings.seVolume) * 500 - 2500;
  return ClampCentibel(volume, kMinCentibel, 0);
}

void PlaySoundEffect(std::int32_t id, std::int32_t x) {
  if (!settings.enableSE || !soundEffects.ready) return;
  if (id < 0 || id >= kSoundEffectCount) return;
  const std::int32_t sample = soundEffects.samples[static_cast<std::size_t>(id)];
  // A sample that failed to load is silent; it takes no channel from a sound that plays.
  if (sample < 0) return;
  const std::int32_t channels = UsableChannels();
  if (settings.sePriority) {
    // Always sounds: the channel in turn is cut off whatever it played.
    const std::int32_t channel = std::clamp(soundEffects.seNextChannel, 0, kMixerChannelCount - 1);
    StartEffect(channel, sample, x);
    soundEffects.seNextChannel = channel;
    // With Channel 0 (or below) every effect lands on channel 0.
    WrapAdd(soundEffects.seNextChannel, 1, channels, 0);
    return;
  }
  const platform::Platform& sound = platform::Current();
  for (std::int32_t channel = 0; channel < channels; ++channel) {
    if (!sound.IsChannelPlaying(channel)) {
      StartEffect(channel, sample, x);
      return;
    }
  }
  // Every channel is busy: the effect is dropped.
}
