// The fifteen sound effects, played on eight mixer channels.
#pragma once

#include <array>
#include <cstdint>
#include <string>

enum SoundEffectId : std::int32_t {
  sndChoice = 0,
  sndEnter = 1,
  sndBack = 2,
  sndPause = 3,
  sndBreak = 4,
  sndReflect = 5,
  sndBuzzer = 6,
  sndUseItem = 7,
  sndGetItem = 8,
  sndStageClear = 9,
  sndRedBall = 10,
  sndBeam = 11,
  sndMiss = 12,
  sndGet1Up = 13,
  snd1Up = 14,
};
constexpr std::int32_t kSoundEffectCount = 15;
// The mixer has exactly this many channels, numbered from 0.
constexpr std::int32_t kMixerChannelCount = 8;

struct SoundEffectState {
  bool ready = false;  // the sound device opened; otherwise every effect is silent
  // Sample id of each effect as the backend gave it; -1 = not loaded (that effect is silent).
  std::array<std::int32_t, kSoundEffectCount> samples{-1, -1, -1, -1, -1, -1, -1, -1,
                                                      -1, -1, -1, -1, -1, -1, -1};
  std::int32_t seNextChannel = 0;  // the channel the next effect takes while Priority is on
};

extern SoundEffectState soundEffects;

void ResetSoundEffects();

// File name of an effect inside the data folder ("choicev.wav"); nullptr for an unknown id.
const char* SoundEffectFileName(std::int32_t id);

// Output format of the mixer for an SEFormat value; frequency 0 = the device's default.
struct SoundOutputFormat {
  std::int32_t frequency = 0;
  std::int32_t bits = 16;
};
SoundOutputFormat SoundOutputFormatFor(std::int32_t seFormat);

// Start-up: opens the device in the SEFormat output format, then loads the fifteen wave files
// from dataDir + "data/" in id order. A file the backend rejects is reported once, naming it,
// and leaves that effect silent. Without a device nothing is loaded and the game runs silent.
void LoadSoundEffects(const std::string& dataDir);

// Pan and volume of a new effect in hundredths of a decibel, from x and the Pan and Volume
// settings, limited to what the sound layer accepts (pan -10000..10000, volume -10000..0).
std::int32_t SoundEffectPan(std::int32_t x);
std::int32_t SoundEffectVolume();

// Plays effect id with its stereo placement taken from x, the horizontal logical position
// (0..320, centre 160).
void PlaySoundEffect(std::int32_t id, std::int32_t x);
