/*
 * Checks the path of a sound effect from its id and screen position to a channel, a pan and a
 * volume, and the loading of the wave files before that. The fixture writes a small valid wave for
 * each effect id, and a headless platform records opened formats, loaded files, plays, stops and
 * warnings. Effects must be loaded before they can play, so most tests call LoadSoundEffects or
 * LoadBusy first and then compare the record with expected lists. Channel use depends on the
 * global settings and on soundEffects.seNextChannel, which the fixture resets along with the
 * platform.
 */
#include "audio/sound_effects.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/mixer_gain.h"
#include "settings/settings.h"

namespace {

namespace fs = std::filesystem;

// Appends the low 16 bits with the low byte first and ignores higher bits, which lets PutLe32 pass
// v >> 16 directly. The byte order is spelled out, so the files come out the same on a host of
// either endianness.
void PutLe16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
// The low half goes first: 44100 is 0xAC44 and becomes the bytes 44 AC 00 00.
void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, v >> 16);
}

// A short mono wave file; formatTag 3 makes it a float file, which is not PCM.
void WriteWave(const fs::path& path, std::uint16_t formatTag) {
  const std::uint32_t dataBytes = 441 * 2;  // 10 ms at 44100 Hz, 16 bit
  std::vector<std::uint8_t> b = {'R', 'I', 'F', 'F'};
  // The RIFF size leaves out its own field and the four letters before it. Of the 44 header bytes
  // 36 remain, so with 882 data bytes the value is 918 and the file is 926 bytes long.
  PutLe32(b, 36 + dataBytes);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe32(b, 16);
  PutLe16(b, formatTag);
  // The fields must agree with each other: one channel of 16 bits makes 2 bytes per frame, and
  // 44100 frames make 88200 bytes per second.
  PutLe16(b, 1);
  PutLe32(b, 44100);
  PutLe32(b, 44100 * 2);
  PutLe16(b, 2);
  PutLe16(b, 16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  PutLe32(b, dataBytes);
  // Zero is the resting level of signed 16-bit samples, so the body is silence.
  b.resize(b.size() + dataBytes, 0);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

class SoundEffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetCurrent(&headless);
    settings = Settings{};
    // soundEffects is global, so samples and the rotation position of an earlier test would
    // otherwise carry over.
    ResetSoundEffects();
    dir = fs::temp_directory_path() /
          ("pelmarix_se_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir / "data");
    // Running over the ids with SoundEffectFileName gives every effect a loadable PCM file. Tests
    // that need a bad file overwrite one afterwards.
    for (std::int32_t id = 0; id < kSoundEffectCount; ++id) {
      WriteWave(dir / "data" / SoundEffectFileName(id), 1);
    }
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    platform::SetCurrent(nullptr);
  }
  std::string AppDir() const { return dir.string() + "/"; }
  // Loads all effects and keeps every started channel busy for a second.
  void LoadBusy() {
    LoadSoundEffects(AppDir());
    headless.SetChannelPlayMs(1000);
  }
  std::vector<std::int32_t> PlayedChannels() const {
    std::vector<std::int32_t> channels;
    for (const auto& play : headless.record.plays) channels.push_back(play.channel);
    return channels;
  }

  platform::HeadlessPlatform headless;
  fs::path dir;
};

// x, Pan, Volume through both laws to the gains the mixer gets.
TEST_F(SoundEffectsTest, PanAndVolumeReachTheMixerAsGains) {
  struct Case {
    std::int32_t x, pan, volume;
    std::int32_t panCb, volumeCb;
    int left, right, gain;
  };
  // Pan is (x - 160) * 2 * Pan, limited to -10000..10000 hundredths of a decibel: x 100 with Pan 2
  // gives -240. Volume is (Volume - 5) * 500, limited to -10000..0, so step 4 gives -500. A gain
  // is the full level times 10^(value / 2000), rounded: -1600 turns 255 into 40, and -2000 turns
  // 128 into 13. Pan lowers the side away from the sound and leaves the near side at 255.
  const Case cases[] = {
      {160, 2, 5, 0, 0, 255, 255, 128},           // centre, full level
      {0, 5, 5, -1600, 0, 255, 40, 128},          // far left: right side 16 dB quieter
      {320, 5, 1, 1600, -2000, 40, 255, 13},      // far right, quietest step
      {0, 2, 4, -640, -500, 255, 122, 72},        // default spread
      {319, 2, 3, 636, -1000, 123, 255, 40},      //
      {100, 2, 2, -240, -1500, 255, 193, 23},     //
      {0, 0, 5, 0, 0, 255, 255, 128},             // Pan 0 is always centred
      {320, 0, 5, 0, 0, 255, 255, 128},           //
      {160, 2, 0, 0, -2500, 255, 255, 7},         // Volume below the range is used as read
      {160, 2, 9, 0, 0, 255, 255, 128},           // above: no amplification
      {160, 2, -20, 0, -10000, 255, 255, 0},      // far below: silence, not beyond
      {0, 100, 5, -10000, 0, 255, 0, 128},        // Pan beyond the range: one side silent
      {0, -3, 5, 960, 0, 84, 255, 128},           // negative Pan mirrors the placement
      {2147483647, 5, 5, 10000, 0, 0, 255, 128},  // no overflow on absurd positions
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "x=" << c.x << " Pan=" << c.pan << " Volume=" << c.volume);
    settings.sePan = c.pan;
    settings.seVolume = c.volume;
    EXPECT_EQ(SoundEffectPan(c.x), c.panCb);
    EXPECT_EQ(SoundEffectVolume(), c.volumeCb);
    const platform::PanGains gains = platform::PanToMixerGains(SoundEffectPan(c.x));
    EXPECT_EQ(gains.left, c.left);
    EXPECT_EQ(gains.right, c.right);
    EXPECT_EQ(platform::VolumeToMixerGain(SoundEffectVolume()), c.gain);
  }
}

TEST_F(SoundEffectsTest, EffectIsStartedOnAStoppedChannelWithItsPanAndVolume) {
  settings.sePan = 5;
  settings.seVolume = 3;
  LoadSoundEffects(AppDir());
  PlaySoundEffect(sndBreak, 0);
  ASSERT_EQ(headless.record.plays.size(), 1u);
  const auto& play = headless.record.plays[0];
  EXPECT_EQ(play.channel, 0);
  EXPECT_EQ(play.sample, soundEffects.samples[sndBreak]);
  EXPECT_EQ(play.panCentibel, -1600);
  EXPECT_EQ(play.volumeCentibel, -1000);
  // The channel is stopped before the start even though nothing was playing on it yet.
  EXPECT_EQ(headless.record.stops, std::vector<std::int32_t>{0});
}

TEST_F(SoundEffectsTest, ChannelPolicy) {
  struct Case {
    const char* name;
    bool priority;
    std::int32_t channels;
    std::int32_t effects;
    std::vector<std::int32_t> expected;
  };
  // With priority true the channels are taken in turn and a busy one is cut off. With false the
  // first idle channel is taken, and the effect is dropped when none is free. The two also differ
  // at Channel 0: rotation still uses channel 0, while first idle has no channel to search.
  const Case cases[] = {
      {"rotation: the ninth cuts off the first", true, 8, 9, {0, 1, 2, 3, 4, 5, 6, 7, 0}},
      {"rotation over three channels", true, 3, 5, {0, 1, 2, 0, 1}},
      {"rotation with Channel 0 stays on channel 0", true, 0, 3, {0, 0, 0}},
      {"rotation with Channel above 8 is limited to 8",
       true,
       12,
       10,
       {0, 1, 2, 3, 4, 5, 6, 7, 0, 1}},
      {"first idle: busy channels are never interrupted", false, 8, 10, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"first idle with Channel 0 plays nothing", false, 0, 3, {}},
      {"first idle with Channel above 8 uses 8", false, 20, 10, {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    headless.Reset();
    settings.sePriority = c.priority;
    settings.seChannels = c.channels;
    // Loading again for each case must also bring the rotation back to channel 0. The first case
    // leaves it at 1 after nine effects, yet the second expects to begin at 0.
    LoadBusy();
    for (std::int32_t i = 0; i < c.effects; ++i) PlaySoundEffect(sndReflect, 160);
    EXPECT_EQ(PlayedChannels(), c.expected);
    // Every start stops its channel first; a dropped effect stops nothing.
    EXPECT_EQ(headless.record.stops, c.expected);
  }
}

TEST_F(SoundEffectsTest, FirstIdleReusesAChannelOnceItHasFinished) {
  settings.sePriority = false;
  LoadBusy();
  PlaySoundEffect(sndChoice, 160);
  PlaySoundEffect(sndChoice, 160);  // the same effect again overlaps on the next channel
  // The clock moves by exactly the play time, so a channel counts as idle at the very moment its
  // sound ends. Channel 0 is then the first free one again.
  headless.AdvanceClock(1000);      // both have finished
  PlaySoundEffect(sndEnter, 160);
  EXPECT_EQ(PlayedChannels(), (std::vector<std::int32_t>{0, 1, 0}));
  EXPECT_EQ(headless.record.plays[0].sample, headless.record.plays[1].sample);
}

TEST_F(SoundEffectsTest, DisabledEffectsPlayNothingAndKeepTheRotation) {
  LoadBusy();
  PlaySoundEffect(sndChoice, 160);
  settings.enableSE = false;
  PlaySoundEffect(sndChoice, 160);
  PlaySoundEffect(sndChoice, 160);
  // One effect was started, so the next channel is 1. The two disabled calls must not move it, or
  // the effect below would land on channel 3.
  EXPECT_EQ(soundEffects.seNextChannel, 1);
  settings.enableSE = true;
  PlaySoundEffect(sndChoice, 160);
  EXPECT_EQ(PlayedChannels(), (std::vector<std::int32_t>{0, 1}));
}

TEST_F(SoundEffectsTest, UnknownIdsAreIgnored) {
  LoadBusy();
  // These are the ids just outside both ends of the valid range 0 to kSoundEffectCount - 1. They
  // must be rejected before they index the sample table or advance the rotation.
  PlaySoundEffect(-1, 160);
  PlaySoundEffect(kSoundEffectCount, 160);
  EXPECT_TRUE(headless.record.plays.empty());
  EXPECT_EQ(soundEffects.seNextChannel, 0);
}

TEST_F(SoundEffectsTest, LoadingOpensTheOutputFormatThenLoadsTheFilesInIdOrder) {
  struct Case {
    std::int32_t seFormat, frequency, bits;
  };
  // Formats 1 to 4 are 8 bit and 5 to 8 are 16 bit, each group running through the same four
  // frequencies. Format 0 and values outside the table ask for frequency 0 with 16 bits.
  const Case cases[] = {{0, 0, 16},     {1, 11025, 8},  {2, 22050, 8},  {3, 44100, 8},
                        {4, 48000, 8},  {5, 11025, 16}, {6, 22050, 16}, {7, 44100, 16},
                        {8, 48000, 16}, {9, 0, 16},     {-1, 0, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seFormat);
    headless.Reset();
    settings.seFormat = c.seFormat;
    LoadSoundEffects(AppDir());
    EXPECT_EQ(headless.record.openAudioCalls, 1);
    EXPECT_EQ(headless.record.audioFrequency, c.frequency);
    EXPECT_EQ(headless.record.audioBits, c.bits);
  }
  // The position in this list is the effect id, so the order matters as much as the names. The
  // record was reset for each format, so it holds the files of the last load alone.
  const std::vector<std::string> names = {
      "choicev.wav",   "enterv.wav", "backv.wav",    "pausev.wav",   "break2v.wav",
      "hansyav.wav",   "bubuuv.wav", "useitemv.wav", "getitemv.wav", "stclearv.wav",
      "redball2v.wav", "beamv2.wav", "miss2v.wav",   "get1up.wav",   "1up.wav"};
  std::vector<std::string> expected;
  for (const auto& name : names) expected.push_back(AppDir() + "data/" + name);
  EXPECT_EQ(headless.record.loadedWaves, expected);
  EXPECT_TRUE(soundEffects.ready);
  EXPECT_TRUE(headless.record.warnings.empty());
}

TEST_F(SoundEffectsTest, AFileThatIsNotPcmIsReportedByNameAndStaysSilent) {
  // Replaces the good file from SetUp with one whose format tag is 3, leaving the other effects
  // loadable.
  WriteWave(dir / "data" / "beamv2.wav", 3);
  LoadSoundEffects(AppDir());
  ASSERT_EQ(headless.record.warnings.size(), 1u);
  EXPECT_NE(headless.record.warnings[0].text.find(AppDir() + "data/beamv2.wav"), std::string::npos);
  // A negative sample marks an effect that did not load. Playing it returns without using up a
  // channel, so the rotation stays at 0.
  EXPECT_LT(soundEffects.samples[sndBeam], 0);
  PlaySoundEffect(sndBeam, 160);
  EXPECT_TRUE(headless.record.plays.empty());
  EXPECT_EQ(soundEffects.seNextChannel, 0);
  PlaySoundEffect(sndMiss, 160);  // the others still play
  EXPECT_EQ(headless.record.plays.size(), 1u);
}

TEST_F(SoundEffectsTest, WithoutASoundDeviceTheGameRunsSilent) {
  headless.SetAudioAvailable(false);
  LoadSoundEffects(AppDir());
  EXPECT_FALSE(soundEffects.ready);
  EXPECT_TRUE(headless.record.loadedWaves.empty());
  // A missing device is not reported as a fault of the files: loading ends before the first wave
  // is read, and later plays do not even stop a channel.
  EXPECT_TRUE(headless.record.warnings.empty());
  PlaySoundEffect(sndEnter, 160);
  EXPECT_TRUE(headless.record.plays.empty());
  EXPECT_TRUE(headless.record.stops.empty());
}

}  // namespace
