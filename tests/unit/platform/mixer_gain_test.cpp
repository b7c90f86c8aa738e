/*
 * Checks the conversion of centibel volume and pan into integer mixer gains, and the reading of
 * WAVE headers. The gain tests walk tables of inputs and expected values, extremes included. The
 * header tests mostly build a wave in memory with one helper and then cut, patch or extend its
 * bytes at fixed offsets, so the expected offset, duration or problem text follows from the change
 * made. The rejection cases pin the exact wording of the problem text.
 */
#include "platform/mixer_gain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
namespace {

TEST(MixerGain, VolumeTable) {
  struct Case {
    std::int32_t centibel;
    std::int32_t gain;
  };
  // 128 x 10^(v/2000), halves to even; the five effect volume steps are among them.
  const Case cases[] = {
      {0, 128},    {500, 128},  {-1, 128},      {-500, 72}, {-1000, 40}, {-1500, 23},
      {-2000, 13}, {-2500, 7},  {-6000, 0},     {-4000, 1}, {-3000, 4},  {-9999, 0},
      {-10000, 0}, {-20000, 0}, {INT32_MIN, 0}, {-600, 64}, {-94, 115},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VolumeToMixerGain(c.centibel), c.gain) << c.centibel;
  }
}

// The sign picks the side that is lowered while the other stays at 255: negative lowers the right,
// positive the left. At -1600 the right gets 255 x 10^(-0.8) = 40.4, hence 40. The magnitude of
// INT32_MIN does not fit in an int32, so a plain negation would overflow there.
TEST(MixerGain, PanTable) {
  struct Case {
    std::int32_t centibel;
    std::int32_t left;
    std::int32_t right;
  };
  const Case cases[] = {
      {0, 255, 255},   {-1600, 255, 40}, {1600, 40, 255},     {-320, 255, 176},
      {320, 176, 255}, {-2000, 255, 26}, {2000, 26, 255},     {-10000, 255, 0},
      {10000, 0, 255}, {-30000, 255, 0}, {INT32_MAX, 0, 255}, {INT32_MIN, 255, 0},
      {-1, 255, 255},
  };
  for (const Case& c : cases) {
    const PanGains gains = PanToMixerGains(c.centibel);
    EXPECT_EQ(gains.left, c.left) << c.centibel;
    EXPECT_EQ(gains.right, c.right) << c.centibel;
  }
}

// A canonical 44-byte header followed by the data bytes.
std::vector<std::uint8_t> Wave(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                               std::uint16_t bits, std::uint32_t dataBytes) {
  std::vector<std::uint8_t> out;
  auto tag4 = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  auto le = [&](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  const std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
  tag4("RIFF");
  // The 36 bytes are what follows this field before the samples: 4 for the form name, 24 for the
  // format chunk and 8 for the data chunk's header.
  le(36 + dataBytes, 4);
  tag4("WAVE");
  tag4("fmt ");
  le(16, 4);
  le(tag, 2);
  le(channels, 2);
  le(rate, 4);
  le(rate * align, 4);
  le(align, 2);
  le(bits, 2);
  tag4("data");
  le(dataBytes, 4);
  out.resize(out.size() + dataBytes, 0x80);
  return out;
}

TEST(MixerGain, WaveHeaderAcceptsPcmAndMeasuresIt) {
  // A frame is 4 bytes, so these 44100 bytes are 11025 frames, half a second at 22050.
  const std::vector<std::uint8_t> bytes = Wave(1, 2, 22050, 16, 22050 * 4 / 2);
  WaveInfo info;
  std::string problem;
  ASSERT_TRUE(ParseWaveHeader(bytes.data(), bytes.size(), info, problem)) << problem;
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.bitsPerSample, 16);
  EXPECT_EQ(info.dataOffset, 44u);
  EXPECT_EQ(WaveDurationMs(info), 500u);

  // A data chunk cut short by the end of the file counts only what is there; one frame rounds up.
  std::vector<std::uint8_t> cut = Wave(1, 1, 8000, 8, 1000);
  // The header still declares 1000 bytes; the one left lasts 1/8000 s = 0.125 ms, which becomes 1.
  cut.resize(44 + 1);
  ASSERT_TRUE(ParseWaveHeader(cut.data(), cut.size(), info, problem)) << problem;
  EXPECT_EQ(info.dataBytes, 1u);
  EXPECT_EQ(WaveDurationMs(info), 1u);
}

TEST(MixerGain, WaveHeaderSkipsOtherChunks) {
  std::vector<std::uint8_t> bytes = Wave(1, 1, 11025, 8, 11025);
  // An odd-sized LIST chunk before "fmt " is skipped with its pad byte.
  const std::uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  // Offset 12 is where the first chunk starts, and the 12 inserted bytes move the samples from 44
  // to 56.
  bytes.insert(bytes.begin() + 12, std::begin(list), std::end(list));
  // Patching the low byte alone is enough for this length: 36 + 11025 leaves 53 there, and 53 + 12
  // does not carry.
  bytes[4] = static_cast<std::uint8_t>(bytes[4] + sizeof(list));
  WaveInfo info;
  std::string problem;
  ASSERT_TRUE(ParseWaveHeader(bytes.data(), bytes.size(), info, problem)) << problem;
  EXPECT_EQ(info.dataOffset, 44u + sizeof(list));
  EXPECT_EQ(WaveDurationMs(info), 1000u);
}

TEST(MixerGain, WaveHeaderRejections) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  std::vector<Case> cases;
  cases.push_back({"float", Wave(3, 2, 44100, 16, 16), "not PCM (format tag 3)"});
  cases.push_back({"24 bit", Wave(1, 2, 44100, 24, 12), "unsupported sample size of 24 bits"});
  cases.push_back({"no channels", Wave(1, 0, 44100, 16, 4), "invalid format chunk"});
  std::vector<std::uint8_t> notWave = Wave(1, 1, 8000, 8, 4);
  notWave[8] = 'A';
  cases.push_back({"AVE form", notWave, "not a RIFF WAVE file"});
  std::vector<std::uint8_t> noData = Wave(1, 1, 8000, 8, 0);
  // 36 bytes end exactly after the format chunk.
  noData.resize(36);
  cases.push_back({"no data", noData, "no data chunk"});
  std::vector<std::uint8_t> shortFmt = Wave(1, 1, 8000, 8, 0);
  // The format body starts at 20, so only 10 of its 16 declared bytes remain.
  shortFmt.resize(30);
  cases.push_back({"cut format", shortFmt, "format chunk shorter than its declared size"});
  std::vector<std::uint8_t> tinyFmt = Wave(1, 1, 8000, 8, 0);
  tinyFmt[16] = 14;
  cases.push_back({"14-byte format", tinyFmt, "format chunk too short"});
  std::vector<std::uint8_t> noFmt = Wave(1, 1, 8000, 8, 0);
  // Under another name the format chunk is just one more to skip, and the walk meets the data
  // without a format.
  noFmt[12] = 'j';
  cases.push_back({"no format", noFmt, "no format chunk"});
  cases.push_back({"empty", {}, "not a RIFF WAVE file"});
  // A chunk size near 4 GiB must not wrap the walk around.
  std::vector<std::uint8_t> huge = Wave(1, 1, 8000, 8, 4);
  huge[12] = 'J';
  // In 32 bits, 20 + 0xFFFFFFFF would come to 19 and send the walk backwards.
  huge[16] = huge[17] = huge[18] = huge[19] = 0xFF;
  cases.push_back({"huge chunk", huge, "no format chunk"});

  for (const Case& c : cases) {
    WaveInfo info;
    std::string problem;
    EXPECT_FALSE(ParseWaveHeader(c.bytes.data(), c.bytes.size(), info, problem)) << c.name;
    EXPECT_EQ(problem, c.reason) << c.name;
  }
}

TEST(MixerGain, WaveFileProblemNamesTheFile) {
  WaveInfo info;
  std::string problem;
  EXPECT_FALSE(ReadWaveFileInfo("/nonexistent/dir/boom.wav", info, problem));
  EXPECT_EQ(problem, "/nonexistent/dir/boom.wav: cannot be opened");
}

}  // namespace
}  // namespace platform
