/*
 * Exercises the folder of recorded games on real files: summary lines written and parsed back,
 * plain games kept up to a limit, record games filed by rank, and the listing made from the files'
 * headers. The fixture gives each test its own path under the system's temporary directory but
 * does not create it. Tests that write files directly create the folder first, while those that
 * begin with a keep call also rely on that call to make it. Results are checked by file name and
 * content.
 */
#include "app/replay_library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class ReplayLibraryTest : public ::testing::Test {
 protected:
  // The process id and test name keep tests that run at the same time apart. Removing the path
  // first clears what an aborted run with the same id may have left.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("pelmarix_replays_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    // The trailing slash matters: the tests build paths by plain concatenation, folder_ + name.
    folder_ = dir_.string() + "/replay/";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Sorted because directory iteration has no defined order, so front() and back() mean the lowest
  // and highest name. With the error code, a missing folder gives an empty list instead of an
  // exception.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder_, ec)) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // A file that cannot be opened reads as an empty string, so a missing recording shows up as a
  // failed comparison.
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir_;
  std::string folder_;
};

TEST_F(ReplayLibraryTest, SummaryLinesReadBackAndDamagedOnesAreRefused) {
  // The sixth value is the file name, which is not part of the line. The seventh, mode, is left
  // out here and so stays empty, and the line then ends after the play time.
  const ReplaySummary s{"2026-12-18 20:31", "garden", "easy_reverse", 123450, 754321, ""};
  const std::string line = ReplaySummaryLine(s);
  EXPECT_EQ(line, "summary 2026-12-18 20:31|garden|easy_reverse|123450|754321");
  ReplaySummary back;
  ASSERT_TRUE(ParseReplaySummaryLine(line, back));
  EXPECT_EQ(back.theme, "garden");
  EXPECT_EQ(back.score, 123450);
  EXPECT_EQ(back.playTimeMs, 754321);
  EXPECT_EQ(back.mode, "");  // the first recordings wrote no mode
  ReplaySummary staged = s;
  staged.mode = "stage 5";
  ASSERT_TRUE(ParseReplaySummaryLine(ReplaySummaryLine(staged), back));
  EXPECT_EQ(back.mode, "stage 5");
  // In order: a field too few, a score that is not a number, a play time beyond 32 bits, a
  // misspelt keyword and a negative score.
  for (const char* bad : {"summary a|b|c|1", "summary a|b|c|x|1", "summary a|b|c|1|99999999999",
                          "summery a|b|c|1|2", "summary a|b|c|-1|2"}) {
    EXPECT_FALSE(ParseReplaySummaryLine(bad, back)) << bad;
  }
  EXPECT_EQ(ReplayVariantName(0, 0), "normal");
  EXPECT_EQ(ReplayVariantName(1, 0), "easy");
  EXPECT_EQ(ReplayVariantName(0, 2), "reverseB");
  EXPECT_EQ(ReplayVariantName(1, 3), "easy_reverseC");
}

TEST_F(ReplayLibraryTest, TheTwentyFirstPlainGameDropsTheOldest) {
  std::string error;
  for (int k = 0; k < 21; ++k) {
    char stamp[32];
    // The loop index becomes the seconds, so names sort in the order the games were kept. The 21
    // stamps run from 200000 to 200020, and dropping the first leaves 200001 at the front.
    std::snprintf(stamp, sizeof stamp, "20261218-2000%02d", k);
    const ReplaySummary s{"d", "garden", "normal", k, 0, ""};
    ASSERT_FALSE(KeepPlainGame(folder_, stamp, s, "game " + std::to_string(k), error).empty())
        << error;
  }
  const std::vector<std::string> files = Files();
  ASSERT_EQ(files.size(), kKeptPlainGames);
  EXPECT_EQ(files.front(), "game-20261218-200001-garden.rec");
  EXPECT_EQ(files.back(), "game-20261218-200020-garden.rec");
  // Two games in the same second keep both.
  const ReplaySummary again{"d", "garden", "normal", 0, 0, ""};
  EXPECT_EQ(KeepPlainGame(folder_, "20261218-200020", again, "again", error),
            "game-20261218-200020-garden-2.rec");
}

// Pruning goes by the time each file was written, not by the date in a name anyone can write,
// and never takes the game just kept.
TEST_F(ReplayLibraryTest, PruningGoesByFileTimeAndKeepsTheNewGame) {
  std::string error;
  fs::create_directories(folder_);
  const auto now = fs::file_time_type::clock::now();
  for (int k = 0; k < 20; ++k) {
    // Names that sort after any real game's; written at times that run the other way.
    const std::string name = folder_ + "game-2099010" + std::to_string(k % 10) + "-" +
                             std::to_string(100000 + k) + "-x.rec";
    // The temporary stream closes at the end of this statement, before the time is set below; a
    // later flush would overwrite that time.
    std::ofstream(name) << "future " << k;
    // k = 0 is written an hour ago and k = 19 an hour and 19 minutes ago, so the highest name is
    // the oldest file.
    fs::last_write_time(name, now - std::chrono::hours(1) - std::chrono::minutes(k));
  }
  const ReplaySummary s{"d", "garden", "normal", 1, 0, ""};
  // The 2027 stamp sorts before the 2099 names, so pruning by name would remove the very game just
  // kept.
  const std::string kept = KeepPlainGame(folder_, "20270103-120000", s, "played", error);
  ASSERT_EQ(kept, "game-20270103-120000-garden.rec") << error;
  EXPECT_EQ(Read(folder_ + kept), "played");
  const std::vector<std::string> files = Files();
  EXPECT_EQ(files.size(), kKeptPlainGames);
  // The one written longest ago (k = 19) went.
  EXPECT_EQ(std::count(files.begin(), files.end(), "game-20990109-100019-x.rec"), 0);
  EXPECT_EQ(std::count(files.begin(), files.end(), "game-20990100-100000-x.rec"), 1);
}

// A record game keeps its file while its entry stands: later places move down, the eleventh goes.
TEST_F(ReplayLibraryTest, RecordGamesFollowTheirPlaceInTheTable) {
  std::string error;
  // Ranks count from 0 while file numbers count from 1: rank 1 is written to 02. The 10 is the
  // number of places in the table.
  const auto keep = [&](std::int32_t rank, const std::string& text) {
    ASSERT_TRUE(KeepRecordGame(folder_, "garden", "normal", "score", rank, 10, text, error));
  };
  for (int k = 0; k < 10; ++k) keep(k, "place " + std::to_string(k + 1));
  keep(1, "new second");
  const std::string base = folder_ + "record-garden-normal-score-";
  EXPECT_EQ(Read(base + "01.rec"), "place 1");
  EXPECT_EQ(Read(base + "02.rec"), "new second");
  EXPECT_EQ(Read(base + "03.rec"), "place 2");
  EXPECT_EQ(Read(base + "10.rec"), "place 9");  // the old tenth is gone
  EXPECT_EQ(Files().size(), 10u);
  // Not ranked: nothing happens.
  ASSERT_TRUE(KeepRecordGame(folder_, "garden", "normal", "score", 10, 10, "x", error));
  // Rank 10 lies just past the last of ten places, 0 to 9. The call still reports success, but the
  // text "x" is written nowhere.
  EXPECT_EQ(Read(base + "10.rec"), "place 9");
  // A stage record has one place, replaced when beaten.
  ASSERT_TRUE(KeepRecordGame(folder_, "garden", "normal", "s05time", 0, 1, "first", error));
  ASSERT_TRUE(KeepRecordGame(folder_, "garden", "normal", "s05time", 0, 1, "better", error));
  EXPECT_EQ(Read(folder_ + "record-garden-normal-s05time-01.rec"), "better");
}

TEST_F(ReplayLibraryTest, ListingReadsTheSummaryNewestFirst) {
  std::string error;
  fs::create_directories(folder_);
  const auto file = [&](const std::string& name, const std::string& text) {
    std::ofstream(folder_ + name, std::ios::binary) << text;
  };
  file("a.rec", "pelmarix-replay 2\n" +
                    ReplaySummaryLine({"2026-12-18 20:00", "garden", "normal", 5000, 61250, "",
                                       "normal game"}) +
                    "\nseed 1\n");
  file("b.rec", "pelmarix-replay 2\n" +
                    ReplaySummaryLine({"2026-12-19 08:15", "clockwork", "easy", 700, 1000, "",
                                       "stage 12"}) +
                    "\n");
  file("c.rec", "pelmarix-replay 1\nseed 4\n");  // no summary: not listed
  // Neither the extension nor the missing header line fits a recording, so this stays out although
  // its summary has the latest date.
  file("d.txt", ReplaySummaryLine({"2027-01-01 00:00", "x", "normal", 1, 1, ""}));
  const std::vector<ReplaySummary> list = ListReplays(folder_);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].file, "b.rec");
  EXPECT_EQ(list[1].file, "a.rec");
  // Play time is printed as minutes, seconds and milliseconds: 61250 ms becomes 1'01"250.
  EXPECT_EQ(ReplayListText(list),
            "2026-12-19 08:15  clockwork    stage 12    easy                 700  0'01\"000  b.rec\n"
            "2026-12-18 20:00  garden       normal game normal              5000  1'01\"250  a.rec\n");
  EXPECT_TRUE(ListReplays(folder_ + "missing/").empty());
}

// A summary is text from a file: its control characters reach the terminal escaped, and a line
// longer than any header holds is not read to its end.
TEST_F(ReplayLibraryTest, ListingEscapesWhatItQuotes) {
  fs::create_directories(folder_);
  std::ofstream(folder_ + "t.rec") << "pelmarix-replay 2\nsummary 2026-12-18 20:00|\x1b]0;owned\a"
                                   << "|normal|1|1|normal game\n";
  std::ofstream(folder_ + "long.rec")
      << "pelmarix-replay 2\nsummary 2026-12-18 20:00|" << std::string(5000, 'x')
      << "|normal|1|1|normal game\n";
  const std::vector<ReplaySummary> list = ListReplays(folder_);
  // Only t.rec is listed; the 5000-character theme makes long.rec's summary line too long to
  // accept.
  ASSERT_EQ(list.size(), 1u);
  const std::string text = ReplayListText(list);
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
  EXPECT_NE(text.find("\\x1b]0;owned\\x07"), std::string::npos) << text;
}

}  // namespace
