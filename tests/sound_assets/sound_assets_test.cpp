// Checks every generated wave and music file the way the game and its mixer will read them.
#include "sound_assets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "synth.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t U16Le(const Bytes& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
std::uint32_t U32Le(const Bytes& b, std::size_t at) {
  return U16Le(b, at) | (U16Le(b, at + 2) << 16);
}
std::uint32_t U16Be(const Bytes& b, std::size_t at) { return (b[at] << 8) | b[at + 1]; }
std::uint32_t U32Be(const Bytes& b, std::size_t at) {
  return (U16Be(b, at) << 16) | U16Be(b, at + 2);
}
bool Tag(const Bytes& b, std::size_t at, const char* tag) {
  return b.size() >= at + 4 &&
         std::equal(tag, tag + 4, b.begin() + static_cast<std::ptrdiff_t>(at));
}

fs::path FreshFolder(const char* what) {
  std::random_device device;
  const fs::path dir = fs::temp_directory_path() /
                       ("pelmarix_" + std::string(what) + "_" + std::to_string(device()));
  fs::remove_all(dir);
  return dir;
}

class SoundAssets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root = FreshFolder("sounds");
    ASSERT_EQ(GenerateSoundAssets((root / "data").string(), (root / "music").string()), 0);
  }
  static void TearDownTestSuite() {
    std::error_code error;
    fs::remove_all(root, error);
  }
  static fs::path root;
};
fs::path SoundAssets::root;

struct WaveCase {
  const char* file;
  double minMs;
  double maxMs;
  double minLoudnessDb;  // RMS of the loudest 50 ms
};

// Clicks and bounces are short and a little quieter (they repeat fast); events sit at one level.
const WaveCase kWaves[] = {
    {"choicev.wav", 30, 80, -16},     {"enterv.wav", 100, 250, -16},
    {"backv.wav", 100, 250, -16},     {"pausev.wav", 200, 500, -13},
    {"break2v.wav", 100, 220, -13},   {"hansyav.wav", 40, 100, -17.5},
    {"bubuuv.wav", 200, 450, -13},    {"useitemv.wav", 200, 450, -13},
    {"getitemv.wav", 250, 700, -13},  {"stclearv.wav", 1200, 2000, -13},
    {"redball2v.wav", 120, 300, -13}, {"beamv2.wav", 150, 400, -13},
    {"miss2v.wav", 600, 1000, -13},   {"get1up.wav", 200, 500, -13},
    {"1up.wav", 600, 1000, -13},
};

TEST_F(SoundAssets, EachEffectIsAShortCleanLevelledPcmWave) {
  for (const WaveCase& c : kWaves) {
    SCOPED_TRACE(c.file);
    const Bytes b = ReadAll(root / "data" / c.file);
    ASSERT_GE(b.size(), 44u);
    ASSERT_TRUE(Tag(b, 0, "RIFF"));
    EXPECT_EQ(U32Le(b, 4), b.size() - 8);
    ASSERT_TRUE(Tag(b, 8, "WAVE"));
    ASSERT_TRUE(Tag(b, 12, "fmt "));
    ASSERT_EQ(U32Le(b, 16), 16u);
    EXPECT_EQ(U16Le(b, 20), 1u);      // PCM
    EXPECT_EQ(U16Le(b, 22), 1u);      // mono
    EXPECT_EQ(U32Le(b, 24), 44100u);  // rate
    EXPECT_EQ(U32Le(b, 28), 88200u);  // byte rate
    EXPECT_EQ(U16Le(b, 32), 2u);      // block alignment
    EXPECT_EQ(U16Le(b, 34), 16u);     // bits
    ASSERT_TRUE(Tag(b, 36, "data"));
    const std::uint32_t dataBytes = U32Le(b, 40);
    ASSERT_EQ(dataBytes, b.size() - 44);
    ASSERT_EQ(dataBytes % 2, 0u);

    std::vector<std::int16_t> s(dataBytes / 2);
    for (std::size_t i = 0; i < s.size(); ++i) {
      s[i] = static_cast<std::int16_t>(U16Le(b, 44 + 2 * i));
    }
    const double ms = s.size() * 1000.0 / 44100.0;
    EXPECT_GE(ms, c.minMs);
    EXPECT_LE(ms, c.maxMs);

    const double peak = soundgen::PeakDb(s);
    EXPECT_LE(peak, -2.9);  // headroom for the mixer
    EXPECT_GE(peak, -12.0);
    const double loudness = soundgen::LoudestWindowDb(s);
    EXPECT_GE(loudness, c.minLoudnessDb);
    EXPECT_LE(loudness, -11.5);

    double sum = 0.0;
    for (std::int16_t v : s) sum += v;
    EXPECT_LT(std::fabs(sum / s.size()), 32767.0 * 0.002) << "DC offset";
    // Starts and ends at silence, so nothing clicks when a channel starts or is cut.
    EXPECT_LT(std::abs(s.front()), 100);
    EXPECT_LT(std::abs(s.back()), 100);
  }
}

struct MidiSummary {
  std::uint32_t format = 0;
  std::uint32_t tracks = 0;
  double seconds = 0.0;
  std::set<std::uint32_t> programs;
  std::uint32_t firstTempo = 0;
  std::int32_t notes = 0;
  std::int32_t unmatchedNotes = 0;
  std::string error;
};

// Reads a format 1 file written without running status; tempo changes are taken as they come.
MidiSummary ReadMidi(const Bytes& b) {
  MidiSummary m;
  if (!Tag(b, 0, "MThd") || U32Be(b, 4) != 6) return m.error = "header", m;
  m.format = U16Be(b, 8);
  m.tracks = U16Be(b, 10);
  const std::uint32_t division = U16Be(b, 12);
  std::map<std::uint32_t, std::uint32_t> tempoAt;  // tick -> microseconds per quarter
  std::uint32_t lastTick = 0;
  std::size_t at = 14;
  for (std::uint32_t t = 0; t < m.tracks; ++t) {
    if (!Tag(b, at, "MTrk")) return m.error = "track tag", m;
    const std::size_t end = at + 8 + U32Be(b, at + 4);
    if (end > b.size()) return m.error = "track length", m;
    at += 8;
    std::uint32_t tick = 0;
    std::map<std::uint32_t, std::int32_t> sounding;  // channel * 128 + key -> count
    bool ended = false;
    while (at < end && !ended) {
      std::uint32_t delta = 0;
      for (std::int32_t i = 0; i < 4; ++i) {
        const std::uint8_t v = b[at++];
        delta = (delta << 7) | (v & 0x7Fu);
        if ((v & 0x80u) == 0) break;
      }
      tick += delta;
      const std::uint8_t status = b[at++];
      if (status == 0xFF) {
        const std::uint8_t type = b[at++];
        const std::uint8_t length = b[at++];
        if (type == 0x51) tempoAt[tick] = (b[at] << 16) | (b[at + 1] << 8) | b[at + 2];
        if (type == 0x2F) ended = true;
        at += length;
      } else if ((status & 0xF0) == 0xC0) {
        m.programs.insert(b[at++]);
      } else if ((status & 0xF0) == 0x90 || (status & 0xF0) == 0x80 || (status & 0xF0) == 0xB0) {
        const std::uint32_t key = (status & 0x0Fu) * 128 + b[at];
        if ((status & 0xF0) == 0x90 && b[at + 1] > 0) {
          ++sounding[key];
          ++m.notes;
        } else if ((status & 0xF0) != 0xB0) {
          --sounding[key];
        }
        at += 2;
      } else {
        return m.error = "unexpected status", m;
      }
    }
    if (!ended || at != end) return m.error = "end of track", m;
    for (const auto& [key, count] : sounding) m.unmatchedNotes += std::abs(count);
    lastTick = std::max(lastTick, tick);
  }
  if (at != b.size()) return m.error = "trailing bytes", m;
  if (tempoAt.empty()) tempoAt[0] = 500000;
  m.firstTempo = tempoAt.begin()->second;
  std::uint32_t tempo = 500000;
  std::uint32_t previous = 0;
  for (const auto& [tick, value] : tempoAt) {
    m.seconds += (tick - previous) * tempo / 1e6 / division;
    previous = tick;
    tempo = value;
  }
  m.seconds += (lastTick - previous) * static_cast<double>(tempo) / 1e6 / division;
  return m;
}

TEST_F(SoundAssets, MusicTracksAreWellFormedLoopsOfFittingLength) {
  struct Case {
    std::string file;
    double minSec;
    double maxSec;
  };
  std::vector<Case> cases = {
      {"title.mid", 40, 120}, {"select.mid", 40, 120}, {"nameentry.mid", 15, 60}};
  for (std::int32_t n = 1; n <= 16; ++n) {
    cases.push_back({"2424v06/game" + std::to_string(n) + ".mid", 60, 120});
  }
  std::set<std::uint32_t> tempos;
  std::set<std::set<std::uint32_t>> instrumentSets;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const MidiSummary m = ReadMidi(ReadAll(root / "music" / c.file));
    ASSERT_EQ(m.error, "");
    EXPECT_EQ(m.format, 1u);
    EXPECT_GE(m.tracks, 3u);
    EXPECT_GE(m.seconds, c.minSec);
    EXPECT_LE(m.seconds, c.maxSec);
    EXPECT_GT(m.notes, 100);
    EXPECT_EQ(m.unmatchedNotes, 0) << "a note left hanging would sound over the loop";
    if (c.file.starts_with("2424v06/")) {
      tempos.insert(m.firstTempo);
      instrumentSets.insert(m.programs);
    }
  }
  // The game tracks must not all sound alike.
  EXPECT_GE(tempos.size(), 8u);
  EXPECT_GE(instrumentSets.size(), 8u);
}

TEST_F(SoundAssets, SameSourcesGiveTheSameBytes) {
  const fs::path again = FreshFolder("sounds_again");
  ASSERT_EQ(GenerateSoundAssets((again / "data").string(), (again / "music").string()), 0);
  std::int32_t compared = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), root);
    SCOPED_TRACE(relative.string());
    EXPECT_EQ(ReadAll(entry.path()), ReadAll(again / relative));
    ++compared;
  }
  EXPECT_EQ(compared, 15 + 3 + 16);  // nothing extra, no temporary files left behind
  std::error_code error;
  fs::remove_all(again, error);
}

TEST(GameTracks, AnotherSeedGivesAnotherSetAndFailuresAreReported) {
  const fs::path dir = FreshFolder("tracks");
  ASSERT_EQ(GenerateGameTracks((dir / "a").string(), 0), 0);
  ASSERT_EQ(GenerateGameTracks((dir / "b").string(), 1), 0);
  for (std::int32_t n = 1; n <= 16; ++n) {
    const std::string name = "game" + std::to_string(n) + ".mid";
    EXPECT_NE(ReadAll(dir / "a" / name), ReadAll(dir / "b" / name)) << name;
    EXPECT_EQ(ReadMidi(ReadAll(dir / "b" / name)).error, "") << name;
  }
  // A folder that cannot be made (a file is in the way) fails cleanly.
  std::ofstream(dir / "blocker") << "x";
  EXPECT_EQ(GenerateGameTracks((dir / "blocker" / "music").string(), 0), 1);
  EXPECT_EQ(GenerateSoundAssets((dir / "blocker" / "data").string(), (dir / "m").string()), 1);
  std::error_code error;
  fs::remove_all(dir, error);
}

TEST(SynthMath, OwnFunctionsMatchTheLibrary) {
  for (double x : {-2.3, -0.75, -0.1, 0.0, 0.125, 0.25, 0.3, 0.5, 0.74, 0.99, 7.6}) {
    EXPECT_NEAR(soundgen::SineCycles(x), std::sin(2.0 * std::numbers::pi * x), 1e-9) << x;
  }
  for (double x : {-20.0, -3.5, -1.0, -0.01, 0.0, 0.5, 1.0, 4.25, 13.9}) {
    EXPECT_NEAR(soundgen::Exp2(x) / std::exp2(x), 1.0, 1e-12) << x;
  }
  for (double x : {1e-6, 0.3, 0.5, 0.999, 1.0, 1.5, 3.0, 440.0, 16000.0}) {
    EXPECT_NEAR(soundgen::Log2(x), std::log2(x), 1e-12) << x;
  }
  EXPECT_NEAR(soundgen::DbToGain(-6.0), 0.501187, 1e-6);
}

}  // namespace
