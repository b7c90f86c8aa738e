// Checks every generated wave and music file the way the game and its mixer will read them.
#include "sound_assets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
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
    // The other themes' sets, with the seeds assetgen hands them (in its theme order).
    themes = FreshFolder("theme_music");
    ASSERT_EQ(GenerateGameTracks((themes / "clockwork").string(), 1), 0);
    ASSERT_EQ(GenerateGameTracks((themes / "garden").string(), 2), 0);
  }
  static void TearDownTestSuite() {
    std::error_code error;
    fs::remove_all(root, error);
    fs::remove_all(themes, error);
  }
  static fs::path GameTrack(const std::string& theme, std::int32_t n) {
    const fs::path dir = theme == "2424v06" ? root / "music" / theme : themes / theme;
    return dir / ("game" + std::to_string(n) + ".mid");
  }
  static fs::path root;
  static fs::path themes;
};
fs::path SoundAssets::root;
fs::path SoundAssets::themes;

const char* const kThemes[] = {"2424v06", "clockwork", "garden"};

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

std::vector<std::int16_t> ReadWaveSamples(const Bytes& b) {
  std::vector<std::int16_t> s(b.size() < 44 ? 0 : (b.size() - 44) / 2);
  for (std::size_t i = 0; i < s.size(); ++i) {
    s[i] = static_cast<std::int16_t>(U16Le(b, 44 + 2 * i));
  }
  return s;
}

// The largest jump in a wave, in fractions of full scale, ignoring the first skipMs. A jump is a
// step between two consecutive samples that no tone of ours can make: the generator keeps every
// tone, noise and overtone below 16 kHz, while a step spreads evenly up to 22 kHz. So the wave is
// high-passed at 18 kHz and the result divided by what a step of full scale leaves there: the
// figure is the height of the step that would leave the trace found. (A plain difference of two
// samples would not do: a bright 2 kHz square at -6 dB moves by 0.4 of full scale between samples
// without any click.)
double LargestJump(const std::vector<double>& wave, double skipMs) {
  constexpr std::int32_t kHalf = 31;
  constexpr double kCutoff = 18000.0 / 44100.0;
  std::vector<double> highPass(2 * kHalf + 1);
  for (std::int32_t k = -kHalf; k <= kHalf; ++k) {
    const double sinc =
        k == 0 ? 2.0 * kCutoff
               : std::sin(2.0 * std::numbers::pi * kCutoff * k) / (std::numbers::pi * k);
    const double w = static_cast<double>(k + kHalf) / (2 * kHalf);
    const double blackman = 0.42 - 0.5 * std::cos(2.0 * std::numbers::pi * w) +
                            0.08 * std::cos(4.0 * std::numbers::pi * w);
    highPass[static_cast<std::size_t>(k + kHalf)] = (k == 0 ? 1.0 : 0.0) - sinc * blackman;
  }
  auto filtered = [&](const std::vector<double>& x, std::int32_t i) {
    double acc = 0.0;
    for (std::int32_t k = -kHalf; k <= kHalf; ++k) {
      const std::int32_t j = i + k;
      if (j >= 0 && j < static_cast<std::int32_t>(x.size())) {
        acc += highPass[static_cast<std::size_t>(k + kHalf)] * x[static_cast<std::size_t>(j)];
      }
    }
    return acc;
  };
  std::vector<double> step(4 * kHalf, 0.0);
  std::fill(step.begin() + 2 * kHalf, step.end(), 1.0);
  double stepTrace = 0.0;
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(step.size()); ++i) {
    stepTrace = std::max(stepTrace, std::fabs(filtered(step, i)));
  }
  double largest = 0.0;
  const auto first = static_cast<std::int32_t>(skipMs * 44.1);
  for (std::int32_t i = first; i < static_cast<std::int32_t>(wave.size()); ++i) {
    largest = std::max(largest, std::fabs(filtered(wave, i)) / stepTrace);
  }
  return largest;
}

std::vector<double> ToUnit(const std::vector<std::int16_t>& s) {
  std::vector<double> out(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) out[i] = s[i] / 32768.0;
  return out;
}

// The attack every effect means is its first 2 ms (the file's own fade-in); after that no effect
// may jump by more than 0.05 of full scale, at a note change or anywhere else.
TEST_F(SoundAssets, NoEffectJumpsOutsideItsAttack) {
  for (const WaveCase& c : kWaves) {
    SCOPED_TRACE(c.file);
    const std::vector<std::int16_t> s = ReadWaveSamples(ReadAll(root / "data" / c.file));
    ASSERT_FALSE(s.empty());
    EXPECT_LE(LargestJump(ToUnit(s), 2.0), 0.05);
  }
}

// The measure itself: it ignores the steep edges of a bright tone and finds the faults that
// click: a phase reset at a note change, a note cut off without a release, a bare step.
TEST(JumpMeasure, FindsStepsAndPassesBrightTones) {
  auto square = [](double hz, double amp, double phaseAt50Ms, double cutAtMs) {
    std::vector<double> w(static_cast<std::size_t>(0.1 * 44100));
    for (std::size_t i = 0; i < w.size(); ++i) {
      const double t = i / 44100.0;
      if (t * 1000.0 >= cutAtMs) break;
      const double phase = hz * t + (t >= 0.05 ? phaseAt50Ms : 0.0);
      double v = 0.0;
      for (std::int32_t k = 1; k * hz < 12000.0; k += 2) {
        v += std::sin(2.0 * std::numbers::pi * k * phase) / k;
      }
      w[i] = amp * std::min({1.0, t / 0.002, (0.1 - t) / 0.002}) * v;  // 2 ms ramps
    }
    return w;
  };
  std::vector<double> step(2000, 0.0);
  std::fill(step.begin() + 1000, step.end(), 0.06);
  struct Case {
    const char* what;
    std::vector<double> wave;
    double minJump;
    double maxJump;
  };
  const Case cases[] = {
      {"clean bright square", square(2093.0, 0.5, 0.0, 1000.0), 0.0, 0.01},
      {"clean low square", square(155.0, 0.6, 0.0, 1000.0), 0.0, 0.01},
      {"phase reset by half a cycle", square(2093.0, 0.5, 0.37, 1000.0), 0.1, 2.0},
      {"note cut off", square(880.0, 0.5, 0.0, 70.3), 0.1, 2.0},
      {"bare step of 0.06", step, 0.055, 0.065},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double jump = LargestJump(c.wave, 2.0);
    EXPECT_GE(jump, c.minJump);
    EXPECT_LE(jump, c.maxJump);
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
  std::uint32_t division = 0;
  std::uint32_t lastTick = 0;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> meters;    // numerator, denominator
  std::vector<std::pair<std::uint32_t, std::string>> markers;     // tick, section name
  std::vector<std::pair<std::uint32_t, std::uint32_t>> drumHits;  // tick, key on channel 10
  std::vector<std::pair<std::uint32_t, std::uint32_t>> noteOns;   // tick, channel
  std::vector<std::pair<std::uint32_t, std::string>> texts;       // tick, free text
  std::string error;

  std::uint32_t BarTicks() const {
    return meters.empty() ? 0 : division * 4 * meters.front().first / meters.front().second;
  }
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
        if (type == 0x58) m.meters.push_back({b[at], 1u << b[at + 1]});
        if (type == 0x01) {
          m.texts.push_back(
              {tick, std::string(b.begin() + static_cast<std::ptrdiff_t>(at),
                                 b.begin() + static_cast<std::ptrdiff_t>(at + length))});
        }
        if (type == 0x06) {
          m.markers.push_back(
              {tick, std::string(b.begin() + static_cast<std::ptrdiff_t>(at),
                                 b.begin() + static_cast<std::ptrdiff_t>(at + length))});
        }
        if (type == 0x2F) ended = true;
        at += length;
      } else if ((status & 0xF0) == 0xC0) {
        m.programs.insert(b[at++]);
      } else if ((status & 0xF0) == 0x90 || (status & 0xF0) == 0x80 || (status & 0xF0) == 0xB0) {
        const std::uint32_t key = (status & 0x0Fu) * 128 + b[at];
        if ((status & 0xF0) == 0x90 && b[at + 1] > 0) {
          ++sounding[key];
          ++m.notes;
          m.noteOns.push_back({tick, status & 0x0Fu});
          if ((status & 0x0Fu) == 9) m.drumHits.push_back({tick, b[at]});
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
  m.division = division;
  m.lastTick = lastTick;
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
    fs::path file;
    double minSec;
    double maxSec;
  };
  std::vector<Case> cases = {{root / "music" / "title.mid", 40, 120},
                             {root / "music" / "select.mid", 40, 120},
                             {root / "music" / "nameentry.mid", 15, 60}};
  for (const char* theme : kThemes) {
    for (std::int32_t n = 1; n <= 16; ++n) cases.push_back({GameTrack(theme, n), 60, 120});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    const MidiSummary m = ReadMidi(ReadAll(c.file));
    ASSERT_EQ(m.error, "");
    EXPECT_EQ(m.format, 1u);
    EXPECT_GE(m.tracks, 3u);
    EXPECT_GE(m.seconds, c.minSec);
    EXPECT_LE(m.seconds, c.maxSec);
    EXPECT_GT(m.notes, 100);
    EXPECT_EQ(m.unmatchedNotes, 0) << "a note left hanging would sound over the loop";
    // One meter, and the loop restarts on a bar line.
    ASSERT_EQ(m.meters.size(), 1u);
    ASSERT_GT(m.BarTicks(), 0u);
    EXPECT_EQ(m.lastTick % m.BarTicks(), 0u);
  }
}

// What a game track is built from, read back from the file: its meter, its form (the section
// markers with each section's length in bars), and the drum pattern of every bar with drums.
struct TrackShape {
  std::string meter;
  std::string form;
  std::set<std::string> drumBars;
  std::set<std::int32_t> phraseLengths;
  std::uint32_t tempo = 0;
  std::set<std::uint32_t> programs;
};

TrackShape ShapeOf(const MidiSummary& m) {
  TrackShape t;
  const std::uint32_t bar = m.BarTicks();
  t.meter = std::to_string(m.meters.front().first) + "/" + std::to_string(m.meters.front().second);
  for (std::size_t i = 0; i < m.markers.size(); ++i) {
    const std::uint32_t end = i + 1 < m.markers.size() ? m.markers[i + 1].first : m.lastTick;
    EXPECT_EQ(m.markers[i].first % bar, 0u) << "section " << m.markers[i].second << " off the bar";
    const auto bars = static_cast<std::int32_t>((end - m.markers[i].first) / bar);
    t.form += m.markers[i].second + ":" + std::to_string(bars) + " ";
    t.phraseLengths.insert(bars);
  }
  std::map<std::uint32_t, std::set<std::pair<std::uint32_t, std::uint32_t>>> bars;
  for (const auto& [tick, key] : m.drumHits) bars[tick / bar].insert({tick % bar, key});
  for (const auto& [index, hits] : bars) {
    std::string pattern;
    for (const auto& [at, key] : hits)
      pattern += std::to_string(at) + "/" + std::to_string(key) + " ";
    t.drumBars.insert(pattern);
  }
  t.tempo = m.firstTempo;
  t.programs = m.programs;
  return t;
}

// Each theme has a character of its own: its own forms and drum patterns, a meter of its own as
// the one it mostly plays in; and within a theme no two pieces are the same piece.
TEST_F(SoundAssets, EachThemeHasItsOwnFormsMetersAndDrums) {
  struct ThemeMusic {
    std::string theme;
    std::set<std::string> forms;
    std::set<std::string> drumBars;
    std::map<std::string, std::int32_t> meters;
    std::set<std::int32_t> phraseLengths;
  };
  std::vector<ThemeMusic> all;
  for (const char* theme : kThemes) {
    SCOPED_TRACE(theme);
    ThemeMusic music{theme, {}, {}, {}, {}};
    std::set<std::string> pieces;
    std::set<std::uint32_t> tempos;
    std::set<std::set<std::uint32_t>> instrumentSets;
    for (std::int32_t n = 1; n <= 16; ++n) {
      const MidiSummary m = ReadMidi(ReadAll(GameTrack(theme, n)));
      ASSERT_EQ(m.error, "");
      ASSERT_EQ(m.meters.size(), 1u);
      ASSERT_FALSE(m.markers.empty());
      const TrackShape t = ShapeOf(m);
      music.forms.insert(t.form);
      music.drumBars.insert(t.drumBars.begin(), t.drumBars.end());
      ++music.meters[t.meter];
      music.phraseLengths.insert(t.phraseLengths.begin(), t.phraseLengths.end());
      tempos.insert(t.tempo);
      instrumentSets.insert(t.programs);
      std::string piece = t.meter + " " + t.form + std::to_string(t.tempo);
      for (std::uint32_t p : t.programs) piece += " " + std::to_string(p);
      pieces.insert(piece);
    }
    EXPECT_EQ(pieces.size(), 16u) << "two pieces share meter, form, tempo and instruments";
    EXPECT_GE(music.forms.size(), 4u);
    EXPECT_GE(music.meters.size(), 2u);
    EXPECT_GE(tempos.size(), 12u);
    EXPECT_GE(instrumentSets.size(), 12u);
    EXPECT_GE(music.drumBars.size(), 16u);
    EXPECT_GE(music.phraseLengths.size(), 2u) << "not one phrase length throughout";
    all.push_back(music);
  }
  auto mainMeter = [](const ThemeMusic& t) {
    return std::max_element(t.meters.begin(), t.meters.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
  };
  for (std::size_t a = 0; a < all.size(); ++a) {
    for (std::size_t b = a + 1; b < all.size(); ++b) {
      SCOPED_TRACE(all[a].theme + " and " + all[b].theme);
      for (const std::string& form : all[a].forms) EXPECT_EQ(all[b].forms.count(form), 0u) << form;
      for (const std::string& bar : all[a].drumBars) {
        EXPECT_EQ(all[b].drumBars.count(bar), 0u) << "drum bar " << bar;
      }
      EXPECT_NE(mainMeter(all[a]), mainMeter(all[b]));
      EXPECT_NE(all[a].meters, all[b].meters);
    }
  }
}

// How a track is arranged, read back from the file: the parts that sound in each bar (a letter
// each: Lead, Counter, Harmony, Bass, Drums), how it starts (its first two bars) and ends (its
// last two), whether it breaks down on the way (two bars or more in the middle with at most two
// parts, or without the drums that played before), and which parts carry the tune.
struct ArrangementShape {
  std::vector<std::string> bars;
  std::string opening;
  std::string ending;
  bool breaks = false;
  std::string tuneParts;
  std::string Signature() const {
    return opening + " / " + ending + " / " + (breaks ? "break" : "-") + " / " + tuneParts;
  }
};

ArrangementShape ArrangementOf(const MidiSummary& m) {
  ArrangementShape a;
  const std::uint32_t bar = m.BarTicks();
  const auto count = static_cast<std::size_t>(m.lastTick / bar);
  std::vector<std::uint32_t> masks(count, 0);
  for (const auto& [tick, channel] : m.noteOns) {
    const std::size_t i = tick / bar;
    const std::uint32_t part = channel == 9 ? 4 : std::min<std::uint32_t>(channel, 3);
    if (i < count) masks[i] |= 1u << part;
  }
  for (std::uint32_t mask : masks) {
    std::string parts;
    for (std::uint32_t p = 0; p < 5; ++p) {
      if ((mask & (1u << p)) != 0) parts += "LCHBD"[p];
    }
    a.bars.push_back(parts.empty() ? "rest" : parts);
  }
  if (count >= 4) {
    a.opening = a.bars[0] + "|" + a.bars[1];
    a.ending = a.bars[count - 2] + "|" + a.bars[count - 1];
  }
  auto parts = [&](std::size_t i) { return std::popcount(masks[i]); };
  for (std::size_t i = 4; i + 3 < count; ++i) {
    const bool thin = parts(i) <= 2 && parts(i + 1) <= 2;
    const bool drumsStop = (masks[i - 1] & 16u) != 0 && (masks[i] & 16u) == 0 &&
                           (masks[i + 1] & 16u) == 0;
    if (thin || drumsStop) a.breaks = true;
  }
  std::set<std::string> carriers;
  for (const auto& [tick, text] : m.texts) {
    if (text.rfind("Tune: ", 0) == 0) carriers.insert(text.substr(6));
  }
  for (const std::string& c : carriers) a.tuneParts += (a.tuneParts.empty() ? "" : "+") + c;
  return a;
}

// Within a theme the pieces are arranged differently, not only written with other notes: they
// start, hand the tune round, break and end in ways of their own. Prints the figures.
TEST_F(SoundAssets, WithinAThemeThePiecesDifferInArrangement) {
  for (const char* theme : kThemes) {
    SCOPED_TRACE(theme);
    std::set<std::string> openings, endings, tuneParts, signatures;
    std::int32_t withBreak = 0;
    for (std::int32_t n = 1; n <= 16; ++n) {
      const MidiSummary m = ReadMidi(ReadAll(GameTrack(theme, n)));
      ASSERT_EQ(m.error, "");
      const ArrangementShape a = ArrangementOf(m);
      openings.insert(a.opening);
      endings.insert(a.ending);
      tuneParts.insert(a.tuneParts);
      signatures.insert(a.Signature());
      withBreak += a.breaks ? 1 : 0;
      std::printf("%-9s game%-2d %s\n", theme, n, a.Signature().c_str());
    }
    std::printf("%-9s openings %zu, endings %zu, tune plans %zu, with a break %d, "
                "arrangements %zu of 16\n",
                theme, openings.size(), endings.size(), tuneParts.size(), withBreak,
                signatures.size());
    EXPECT_GE(openings.size(), 5u);
    EXPECT_GE(endings.size(), 3u);
    EXPECT_GE(tuneParts.size(), 3u);
    EXPECT_GE(withBreak, 4);
    EXPECT_LE(withBreak, 14) << "a break in every piece is no longer a surprise";
    EXPECT_GE(signatures.size(), 14u);
  }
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
