// Conversions between the game's sound terms (attenuation and pan in hundredths of a decibel,
// wave files) and what the mixer takes. Pure functions, shared by both backends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Attenuation at or below this is silence.
constexpr std::int32_t kSilenceCentibel = -10000;
constexpr std::int32_t kMixerMaxVolume = 128;
constexpr std::int32_t kMixerMaxPan = 255;

// Channel volume 0..128 for an attenuation in hundredths of a decibel (0 = full level):
// 128 x 10^(v / 2000), rounded to the nearest integer with halves to even. v <= -10000 gives 0;
// v above 0 is treated as 0 (the mixer cannot amplify).
std::int32_t VolumeToMixerGain(std::int32_t volumeCentibel);

struct PanGains {
  std::uint8_t left = kMixerMaxPan;
  std::uint8_t right = kMixerMaxPan;
};

// Left and right gains 0..255 for a pan in hundredths of a decibel (-10000 full left .. +10000
// full right). A negative pan attenuates the right side by |pan|, a positive one the left side:
// that side gets 255 x 10^(-|pan| / 2000), rounded halves to even; the other side stays 255.
// |pan| >= 10000 silences the attenuated side.
PanGains PanToMixerGains(std::int32_t panCentibel);

// What a PCM wave file holds, as far as the mixer cares.
struct WaveInfo {
  std::uint16_t formatTag = 0;
  std::uint16_t channels = 0;
  std::uint32_t sampleRate = 0;
  std::uint16_t bitsPerSample = 0;
  std::uint16_t blockAlign = 0;
  std::uint32_t dataOffset = 0;  // of the first sample byte in the file
  std::uint32_t dataBytes = 0;   // limited to what the file really holds
};

// Checks that bytes hold a RIFF WAVE file with a PCM (format tag 1) format chunk of 8 or 16 bits
// per sample and a data chunk. On failure returns false and sets problem to a short reason.
bool ParseWaveHeader(const std::uint8_t* bytes, std::size_t size, WaveInfo& info,
                     std::string& problem);

// The same for a file; problem names the file. Reads the whole file once.
bool ReadWaveFileInfo(const std::string& path, WaveInfo& info, std::string& problem);

// Playing time of the data chunk in milliseconds, rounded up; 0 for an empty or invalid format.
std::uint32_t WaveDurationMs(const WaveInfo& info);

}  // namespace platform
