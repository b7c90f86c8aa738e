/*
 * Turns decibel attenuation and pan into mixer gains, and reads the layout and playing time of PCM
 * wave files. The functions share no state; results travel through return values and out
 * parameters. For a file, ReadWaveFileInfo loads the bytes and passes them to ParseWaveHeader,
 * which walks the chunks and fills a WaveInfo. WaveDurationMs then works from that struct alone,
 * without the file.
 */
#include "platform/mixer_gain.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

#include "base/file_read.h"

namespace platform {
namespace {

// Halves to even under the default rounding mode.
std::int32_t RoundHalfEven(double value) {
  return static_cast<std::int32_t>(std::nearbyint(value));
}

std::uint16_t ReadLe16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ReadLe32(const std::uint8_t* p) {
  // Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would
  // overflow a signed int.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool IsTag(const std::uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// Wave files of the game are a few hundred kilobytes; anything this large is not one.
constexpr std::uint64_t kMaxWaveFileBytes = 64u * 1024u * 1024u;

}  // namespace

std::int32_t VolumeToMixerGain(std::int32_t volumeCentibel) {
  if (volumeCentibel <= kSilenceCentibel) return 0;
  if (volumeCentibel >= 0) return kMixerMaxVolume;
  // Every 2000 units divide the gain by ten: -600 gives 128 x 0.501 = 64.15, so 64, and -2000
  // gives 12.8, so 13.
  return RoundHalfEven(kMixerMaxVolume * std::pow(10.0, volumeCentibel / 2000.0));
}

PanGains PanToMixerGains(std::int32_t panCentibel) {
  PanGains gains;
  if (panCentibel == 0) return gains;
  // std::abs of INT32_MIN would overflow; clamping first keeps it in range.
  const std::int32_t clamped = std::clamp(panCentibel, kSilenceCentibel, -kSilenceCentibel);
  // The clamp bounds this to 0..10000. A pan of 600 leaves right at 255 and sets left to 255 x
  // 0.501 = 127.8, so 128.
  const std::int32_t attenuation = clamped < 0 ? -clamped : clamped;
  std::int32_t side = 0;
  if (attenuation < -kSilenceCentibel) {
    side = RoundHalfEven(kMixerMaxPan * std::pow(10.0, -attenuation / 2000.0));
  }
  if (clamped < 0) {
    gains.right = static_cast<std::uint8_t>(side);
  } else {
    gains.left = static_cast<std::uint8_t>(side);
  }
  return gains;
}

bool ParseWaveHeader(const std::uint8_t* bytes, std::size_t size, WaveInfo& info,
                     std::string& problem) {
  // Clears results of an earlier call. A failure after the format chunk was read still leaves its
  // fields set, so info counts only when true is returned.
  info = WaveInfo{};
  if (bytes == nullptr || size < 12 || !IsTag(bytes, "RIFF") || !IsTag(bytes + 8, "WAVE")) {
    problem = "not a RIFF WAVE file";
    return false;
  }
  // A RIFF size beyond the end of the file is common in truncated files: trust the file.
  const std::uint64_t riffEnd = 8ull + ReadLe32(bytes + 4);
  // The sum is 64 bits wide, so a declared size near 2^32 cannot wrap to a small end. A declared
  // size of 0 puts the end at 8, and the loop below never runs.
  const std::uint64_t end = std::min<std::uint64_t>(riffEnd, size);
  bool haveFormat = false;
  bool haveData = false;
  std::uint64_t pos = 12;
  // Chunks may come in either order, with unknown ones between them; the first of each kind
  // counts.
  while (pos + 8 <= end && !(haveFormat && haveData)) {
    const std::uint8_t* chunk = bytes + pos;
    const std::uint64_t chunkSize = ReadLe32(chunk + 4);
    const std::uint64_t body = pos + 8;
    if (IsTag(chunk, "fmt ") && !haveFormat) {
      if (body + chunkSize > end) {
        problem = "format chunk shorter than its declared size";
        return false;
      }
      // The fields read below reach up to byte 15 of the body; a longer chunk is accepted and its
      // extra bytes are skipped.
      if (chunkSize < 16) {
        problem = "format chunk too short";
        return false;
      }
      const std::uint8_t* f = bytes + body;
      info.formatTag = ReadLe16(f);
      info.channels = ReadLe16(f + 2);
      info.sampleRate = ReadLe32(f + 4);
      info.blockAlign = ReadLe16(f + 12);
      info.bitsPerSample = ReadLe16(f + 14);
      haveFormat = true;
    } else if (IsTag(chunk, "data") && !haveData) {
      info.dataOffset = static_cast<std::uint32_t>(body);
      // Unlike the format chunk, a cut-off data chunk is accepted and shortened to the bytes
      // present.
      info.dataBytes = static_cast<std::uint32_t>(std::min(chunkSize, end - body));
      haveData = true;
    }
    pos = body + chunkSize + (chunkSize & 1);  // chunks are padded to even sizes
  }
  if (!haveFormat) {
    problem = "no format chunk";
    return false;
  }
  if (info.formatTag != 1) {
    problem = "not PCM (format tag " + std::to_string(info.formatTag) + ")";
    return false;
  }
  if (info.bitsPerSample != 8 && info.bitsPerSample != 16) {
    problem = "unsupported sample size of " + std::to_string(info.bitsPerSample) + " bits";
    return false;
  }
  if (info.channels == 0 || info.sampleRate == 0) {
    problem = "invalid format chunk";
    return false;
  }
  if (!haveData) {
    problem = "no data chunk";
    return false;
  }
  return true;
}

bool ReadWaveFileInfo(const std::string& path, WaveInfo& info, std::string& problem) {
  info = WaveInfo{};
  std::ifstream file;
  // Opening at the end lets tellg give the length, hence the seek back to 0 before reading.
  OpenStreamToRead(file, path, std::ios::binary | std::ios::ate);
  if (!file) {
    problem = path + ": cannot be opened";
    return false;
  }
  const std::streamoff length = file.tellg();
  if (length < 0 || static_cast<std::uint64_t>(length) > kMaxWaveFileBytes) {
    problem = path + ": not a RIFF WAVE file";
    return false;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  file.seekg(0);
  if (!bytes.empty() && !file.read(reinterpret_cast<char*>(bytes.data()), length)) {
    problem = path + ": cannot be read";
    return false;
  }
  std::string reason;
  if (!ParseWaveHeader(bytes.data(), bytes.size(), info, reason)) {
    problem = path + ": " + reason;
    return false;
  }
  return true;
}

std::uint32_t WaveDurationMs(const WaveInfo& info) {
  const std::uint64_t frameBytes =
      static_cast<std::uint64_t>(info.channels) * (info.bitsPerSample / 8u);
  if (frameBytes == 0 || info.sampleRate == 0) return 0;
  // Integer division drops an incomplete last frame.
  const std::uint64_t frames = info.dataBytes / frameBytes;
  // Adding sampleRate - 1 rounds up: 500 frames at 22050 Hz last 22.7 ms and give 23.
  return static_cast<std::uint32_t>((frames * 1000u + info.sampleRate - 1) / info.sampleRate);
}

}  // namespace platform
