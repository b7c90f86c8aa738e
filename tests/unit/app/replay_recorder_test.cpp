#include "app/replay_recorder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/player_files.h"
#include "app/replay_header.h"
#include "app/replay_watch.h"
#include "data/records.h"
#include "data/themes.h"
#include "frame_fixture.h"
#include "app/game_commands.h"
#include "game/game_mode.h"
#include "game/state.h"
#include "version.h"

namespace {

namespace fs = std::filesystem;

class ReplayRecorderTest : public LiveFrameTest {
 protected:
  void SetUp() override {
    LiveFrameTest::SetUp();
    ResetGameRecorder();
    ResetPlayerFiles();
    ResetReplayWatch();
    ResetGameState();
    dir_ =
        fs::temp_directory_path() / ("pelmarix_recorder_" + std::to_string(getpid()) + "_" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    folder_ = dir_.string() + "/replay/";
  }
  // The globals are put back before the base class takes the platform away. Without these resets,
  // settings such as playerFiles.leaveUntouched would reach the next test.
  void TearDown() override {
    ResetGameRecorder();
    ResetPlayerFiles();
    ResetReplayWatch();
    ResetRecordTables();
    ResetThemes();
    ResetGameMode();
    ResetGameState();
    fs::remove_all(dir_);
    LiveFrameTest::TearDown();
  }
  // Binary mode keeps the line ends as given, so the loader sees the same bytes the recorder
  // produced.
  std::string Write(const std::string& name, const std::string& text) const {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Counts by the name prefix, so record files in the same folder are left out. A folder not yet
  // made counts as 0.
  std::size_t PlainGames() const {
    std::size_t n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder_, ec)) {
      n += e.path().filename().string().starts_with("game-") ? 1 : 0;
    }
    return n;
  }
  static ReplayHeader SampleHeader() {
    ReplayHeader h;
    h.seed = 42;
    h.arguments = {"--play", "2424v06"};
    h.settingsText = "frameInterval=16;";
    h.dataHash = "0123456789abcdef";
    return h;
  }
  fs::path dir_;
  std::string folder_;
};

// A kept game is the session from start-up, with the frame the game began, and replays exactly.
TEST_F(ReplayRecorderTest, AGameFileHoldsTheSessionFromStartUpAndReplays) {
  // Recording has to start before the first frame, or the queued click would be missing from the
  // session.
  StartSessionRecording(SampleHeader());
  // Live input of the session's first frames.
  headless.QueueEvent(
      [](platform::EventSink& sink) { sink.OnMouseDown(platform::MouseButton::left); });
  for (int i = 0; i < 6; ++i) AppIdle();
  const ReplaySummary summary{"2026-12-18 21:00", "2424v06", "normal", 1200, 65000, ""};
  // Six frames are numbered 0 to 5 and frameNumber already stands at 6, so the last recorded frame
  // is one less. The game itself starts at frame 3.
  const std::string text = GameReplayText(summary, 3, app.frameNumber - 1);
  std::istringstream lines(text);
  std::string line;
  std::vector<std::string> head;
  for (int i = 0; i < 5 && std::getline(lines, line); ++i) head.push_back(line);
  ASSERT_EQ(head.size(), 5u);
  EXPECT_EQ(head[0], "pelmarix-replay 2");
  EXPECT_EQ(head[1], std::string("version ") + PELMARIX_VERSION + " 2");
  EXPECT_EQ(head[2], ReplaySummaryLine(summary));
  EXPECT_EQ(head[3], "start 3");
  EXPECT_EQ(head[4], "seed 42");
  // The hash is taken from the text itself, so this checks the shape of the ending: a hash line
  // for frame 5, then the end line. The replay below tests whether the hash is right.
  EXPECT_TRUE(text.ends_with("\n5 h " + text.substr(text.rfind(" h ") + 3, 8) + "\nend 5\n"))
      << text;

  const std::string path = Write("game.rec", text);
  // The replay must begin from the state the recording began from, or its hashes would differ from
  // the first frame on.
  StartAfresh();
  ReplayHeader header;
  std::string error;
  ASSERT_TRUE(LoadReplay(path, header, error)) << error;
  EXPECT_EQ(header.format, 2);
  EXPECT_EQ(header.gameVersion, PELMARIX_VERSION);
  EXPECT_EQ(header.startFrame, 3u);
  EXPECT_EQ(header.arguments, SampleHeader().arguments);
  EXPECT_TRUE(CheckReplayVersion(header, path, error)) << error;
  RunMessageLoop();
  EXPECT_EQ(ReplayMismatchFrame(), -1);
  // The message loop stops by itself when the recording ends, after the same six frames.
  EXPECT_EQ(app.frameNumber, 6u);
}

// Each refusal names its reason in one line; format 1 files (no version line) are still read.
TEST_F(ReplayRecorderTest, RecordingsThisGameCannotPlayAreRefusedWithTheirReason) {
  StartSessionRecording(SampleHeader());
  for (int i = 0; i < 3; ++i) AppIdle();
  const std::string good = GameReplayText({}, 0, 2);
  // Changes the first match in a copy of the good recording. The searched text must be present,
  // since std::string::replace throws when find returned npos.
  const auto replace = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const std::string v1 = Read(PELMARIX_SOURCE_DIR "/tests/replay/miss.rec");
  ASSERT_TRUE(v1.starts_with("pelmarix-replay 1\n"));
  // Apart from the foreign file, each refused case differs from a good recording in one respect.
  // The recording has frames 0 to 2, so a start of 3 lies after its end, and the g in 0g is no
  // hexadecimal digit. The truncated cases are cut after a complete line past the middle, so what
  // is missing is the end and not half a line.
  const struct {
    const char* name;
    std::string text;
    const char* reason;  // "" for a recording that is played
  } cases[] = {
      {"current", good, ""},
      {"format 1", v1, ""},
      {"newer format", replace("pelmarix-replay 2", "pelmarix-replay 3"), "in format 3"},
      {"foreign", "GIF89a\x01\x02", "is not a recording of this game"},
      {"other version", replace(std::string("version ") + PELMARIX_VERSION, "version 0.9"),
       "recorded by version 0.9 of the game"},
      {"no version line", replace(std::string("version ") + PELMARIX_VERSION + " 2\n", ""),
       "no version line"},
      {"version line of another format",
       replace(std::string(PELMARIX_VERSION) + " 2", std::string(PELMARIX_VERSION) + " 1"),
       "names format 1"},
      {"start after the end", replace("start 0", "start 3"), "starts after the end"},
      {"damaged record file", replace("\n0 h ", "\n0 records 0g\n0 h "), "unreadable record file"},
      {"truncated", good.substr(0, good.find('\n', good.size() / 2) + 1), "cut short"},
      {"format 1 without its end", v1.substr(0, v1.find('\n', v1.size() / 2) + 1), "cut short"},
  };
  for (const auto& c : cases) {
    // Drops what the case before loaded, so that each file is judged alone.
    ResetInputFeed();
    const std::string path = Write("case.rec", c.text);
    ReplayHeader header;
    std::string error;
    // The version is checked after a successful load, because it needs the header that LoadReplay
    // fills in. The error then comes from whichever step refused first.
    const bool ok = LoadReplay(path, header, error) && CheckReplayVersion(header, path, error);
    if (*c.reason == '\0') {
      EXPECT_TRUE(ok) << c.name << ": " << error;
    } else {
      EXPECT_FALSE(ok) << c.name;
      EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
      EXPECT_EQ(error.find('\n'), std::string::npos) << c.name << ": " << error;
    }
  }
  ReplayHeader header = SampleHeader();
  std::string error;
  EXPECT_TRUE(CheckReplayData(header, "0123456789abcdef", "a.rec", error));
  // The file itself is fine here; it is refused because the hash of the theme files differs from
  // the one in its header.
  EXPECT_FALSE(CheckReplayData(header, "fedcba9876543210", "a.rec", error));
  EXPECT_NE(error.find("other theme files"), std::string::npos) << error;
}

// The record files a recorded game read come back to its replay in the same order, and a replay
// neither reads nor writes the player's record files.
TEST_F(ReplayRecorderTest, ReplaysReadTheRecordFilesOfTheRecording) {
  StartSessionRecording(SampleHeader());
  std::array<std::uint8_t, kRecordFileSize> file{};
  ResetRecordTables();
  records.ngScoreTable[0].score = 987654;
  // The check word is computed from the tables, so it must follow the change of the score and come
  // before the encoding.
  records.checkWord = RecordCheckWord(records);
  file = EncodeRecordBlock(records);
  // Two reads are recorded: one that found a file and one that found none. The replay has to hand
  // them back in this order.
  RecordRecordFile(file, true);
  RecordRecordFile({}, false);
  // Runs frame 0, so that the two reads lie within the range asked for below.
  AppIdle();
  const std::string path = Write("records.rec", GameReplayText({}, 0, 0));

  StartAfresh();
  ResetRecordTables();
  ReplayHeader header;
  std::string error;
  ASSERT_TRUE(LoadReplay(path, header, error)) << error;
  playerFiles.leaveUntouched = true;
  // From here LoadRecords gets its data from the recording. The first call returns the stored
  // score, the second the missing file, and the third finds nothing left.
  playerFiles.replayedRecordFile = ReplayedRecordFile;
  const fs::path playerFile = dir_ / "record" / "2424v06.brf";
  LoadRecords("2424v06.bt2");
  EXPECT_EQ(records.ngScoreTable[0].score, 987654);
  // Saving reports success although nothing is written, so the game goes on as it did when it was
  // recorded.
  EXPECT_TRUE(SaveRecords("2424v06.bt2"));
  LoadRecords("2424v06.bt2");  // there was none: the defaults
  EXPECT_NE(records.ngScoreTable[0].score, 987654);
  LoadRecords("2424v06.bt2");  // beyond the recording: the defaults as well
  EXPECT_NE(records.ngScoreTable[0].score, 987654);
  EXPECT_FALSE(fs::exists(playerFile));
  EXPECT_FALSE(fs::exists(app.appDir + "record"));
}

// A game that entered a table keeps its file while later games come and go; plain games keep
// the last 20.
TEST_F(ReplayRecorderTest, RecordGamesOutliveTwentyFivePlainGames) {
  FinishedGame ranked;
  ranked.summary = {"2026-12-18 20:00", "garden", "normal", 50000, 300000, ""};
  // Each entry names a table, a place counted from 0 and the number of places the table has. One
  // game can enter several tables and then gets a record file for each.
  ranked.entries = {{"score", 0, kRankingPlaces}, {"s03time", 0, 1}};
  std::string error;
  ASSERT_TRUE(KeepFinishedGame(folder_, "20261218-200000", ranked, "ranked\n", error)) << error;
  std::string firstPlain;
  for (int k = 1; k <= 25; ++k) {
    FinishedGame plain;
    plain.summary = {"2026-12-18 20:30", "garden", "normal", k, 1000, ""};
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "20261218-21%02d00", k);
    ASSERT_TRUE(KeepFinishedGame(folder_, stamp, plain, "plain\n", error)) << error;
    // With the ranked game there are 26 plain files and 20 stay, so the ranked one and games 1 to
    // 5 go. Game 6 is the oldest left.
    if (k == 6) firstPlain = gameRecorder.lastFile;
    // The ranked game is also kept as a plain one, hence k + 1: two files after the first round,
    // then up to the limit.
    EXPECT_EQ(PlainGames(), std::min<std::size_t>(k + 1, kKeptPlainGames)) << k;
  }
  EXPECT_EQ(Read(folder_ + "record-garden-normal-score-01.rec"), "ranked\n");
  EXPECT_EQ(Read(folder_ + "record-garden-normal-s03time-01.rec"), "ranked\n");
  EXPECT_FALSE(fs::exists(folder_ + "game-20261218-200000-garden.rec"));  // the oldest plain
  EXPECT_TRUE(fs::exists(firstPlain));
  EXPECT_FALSE(fs::exists(folder_ + "game-20261218-210500-garden.rec"));

  // A folder that cannot be made is told, not a crash.
  const std::string blocked = Write("file", "x") + "/replay/";
  // The path leads through a regular file, so no folder can be created below it.
  EXPECT_FALSE(KeepFinishedGame(blocked, "20261218-220000", ranked, "x\n", error));
  EXPECT_FALSE(error.empty());
}

// The frame loop's view of a game: it begins when a game scene follows the menus, notes the
// tables its name entry entered, and is kept once play is back in the menus.
TEST_F(ReplayRecorderTest, AGameIsKeptWhenPlayReturnsToTheMenus) {
  ResetThemes();
  themes.themeList[0].fileName = "garden.bt2";
  themes.themeIndex = 0;
  StartSessionRecording(SampleHeader());
  StartGameRecording(folder_);
  // The end of a frame whose scene handler left that scene (the handlers need a loaded theme).
  const auto frame = [](std::uint8_t scene) {
    app.sceneId = scene;
    WatchGameRecording();
    app.frameNumber += 1;
  };
  const struct {
    std::uint8_t mode;
    std::int32_t scoreRank, timeRank, blockRank;
    bool newScore, newTime;
    std::vector<std::string> recordFiles;
  } cases[] = {
      {modeNormalGame,
       3,
       kNotRanked,
       0,
       false,
       false,
       {"record-garden-normal-blocks-01.rec", "record-garden-normal-score-04.rec"}},
      {modeStageSelect,
       kNotRanked,
       kNotRanked,
       kNotRanked,
       false,
       true,
       {"record-garden-normal-s05time-01.rec"}},
      {modeNormalGame, kNotRanked, kNotRanked, kNotRanked, false, false, {}},
  };
  for (const auto& c : cases) {
    fs::remove_all(folder_);
    gameMode = modeNone;
    frame(scTitle);
    gameMode = c.mode;
    frame(scThemeSelect);
    const std::uint64_t start = app.frameNumber;
    game.stageIndex = 4;  // the stage select's choice, made before the game starts
    frame(scStageIntro);
    game.score = 4321;
    game.playTimeMs = 98765;
    game.stageIndex = 4;
    frame(scNameEntry);
    game.scoreRank = c.scoreRank;
    game.timeRank = c.timeRank;
    game.blockRank = c.blockRank;
    game.newScoreRecord = c.newScore;
    game.newTimeRecord = c.newTime;
    frame(scRetry);
    EXPECT_FALSE(fs::exists(folder_));  // still the same game
    frame(c.mode == modeNormalGame ? scThemeSelect : scStageSelect);
    std::vector<std::string> records;
    for (const auto& e : fs::directory_iterator(folder_)) {
      const std::string name = e.path().filename().string();
      if (name.starts_with("record-")) records.push_back(name);
    }
    std::sort(records.begin(), records.end());
    EXPECT_EQ(records, c.recordFiles);
    ASSERT_EQ(PlainGames(), 1u);
    // The game's own recording: a --play start-up of its theme and stage, its frames numbered
    // from the one after its start.
    const std::string text = Read(gameRecorder.lastFile);
    EXPECT_NE(text.find("\nstart 0\n"), std::string::npos);
    const std::string play = c.mode == modeNormalGame ? "garden" : "garden:5";
    EXPECT_NE(text.find("\narg --play\narg " + play + "\n"), std::string::npos) << text;
    const std::string mode = c.mode == modeNormalGame ? "normal game" : "stage 5";
    EXPECT_NE(text.find("|garden|normal|4321|98765|" + mode + "\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\nend " + std::to_string(app.frameNumber - 1 - (start + 1)) + "\n"))
        << text;
  }
  // A run that ends mid-game keeps it as far as it went.
  fs::remove_all(folder_);
  gameMode = modeNormalGame;
  frame(scPause);
  FinishGameRecording();
  EXPECT_EQ(PlainGames(), 1u);
}

// Between games the session keeps nothing in memory, however long it stays in the menus: each
// game begins a recording of its own. A run that writes the whole session (--record) keeps it.
TEST_F(ReplayRecorderTest, MenusKeepNothingInMemory) {
  for (const bool whole : {false, true}) {
    SCOPED_TRACE(whole);
    StartAfresh();
    if (whole) {
      std::string error;
      ASSERT_TRUE(StartRecording((dir_ / "session.rec").string(), SampleHeader(), error)) << error;
    } else {
      StartSessionRecording(SampleHeader());
    }
    StartGameRecording(folder_);
    for (int i = 0; i < 600; ++i) {
      headless.QueueEvent(
          [](platform::EventSink& sink) { sink.OnMouseDown(platform::MouseButton::left); });
      headless.QueueEvent(
          [](platform::EventSink& sink) { sink.OnMouseUp(platform::MouseButton::left); });
      AppIdle();  // the recorder watches at the end of the frame
    }
    if (whole) {
      EXPECT_GT(RecordedBytes(), 600u * 6u);
    } else {
      EXPECT_EQ(RecordedBytes(), 0u);
    }
    ResetGameRecorder();
  }
}

// The hash of every recorded frame is the one of the state text, built without the text.
TEST_F(ReplayRecorderTest, TheStateHashFeedsTheBytesOfTheStateText) {
  const auto textHash = [] {
    std::uint64_t h = 0xcbf29ce484222325ull;
    // This is 64-bit FNV-1a: xor first, then multiply. The cast matters because a plain char may
    // be signed, and a negative one would change the upper bits of the hash.
    for (char c : GameStateText()) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return h;
  };
  // The values cover zero, negative numbers and both ends of the 32-bit range, where writing
  // digits by hand goes wrong most easily. The smallest is written as a subtraction because
  // 2147483648 does not fit in an int.
  const struct {
    std::int32_t score, lives, stage, time, stock;
  } states[] = {{0, 3, 0, 0, 0}, {123456, -1, 15, 2147483647, 9}, {-2147483647 - 1, 0, 7, -5, -3}};
  for (const auto& s : states) {
    ResetGameState();
    game.score = s.score;
    game.lives = s.lives;
    game.stageIndex = s.stage;
    game.playTimeMs = s.time;
    game.itemStock[6] = s.stock;
    EXPECT_EQ(HashGameState(0xcbf29ce484222325ull), textHash()) << s.score;
  }
}

// Watching: the frames before the game run unseen and silent, Right shows one frame in four,
// Space pauses (a held key's repeats do not toggle it), Esc ends.
TEST_F(ReplayRecorderTest, WatchingSkipsToTheGameAndFollowsItsThreeKeys) {
  // Sound effects on and a volume of 70 make it visible that watching first silences them and
  // later restores these very values.
  settings.enableSE = true;
  settings.bgmVolume = 70;
  StartWatching(3);
  EXPECT_FALSE(settings.enableSE);
  EXPECT_EQ(headless.record.musicVolume, 0);
  for (std::uint64_t f = 0; f < 3; ++f) EXPECT_FALSE(WatchShowsFrame(f)) << f;
  // Asking for the start frame also brings the sound back, so the frames have to be asked for in
  // order.
  EXPECT_TRUE(WatchShowsFrame(3));
  EXPECT_TRUE(settings.enableSE);
  EXPECT_EQ(headless.record.musicVolume, 70);
  WatchKey(platform::Key::right, true);
  std::string shown;
  for (std::uint64_t f = 4; f < 12; ++f) shown += WatchShowsFrame(f) ? '1' : '0';
  // Frames 7 and 11 are shown, the fourth and eighth since Right went down. Held on, it would hide
  // frame 12, so the check after the release proves that normal speed is back.
  EXPECT_EQ(shown, "00010001");
  WatchKey(platform::Key::right, false);
  EXPECT_TRUE(WatchShowsFrame(12));
  WatchKey(platform::Key::space, true);
  EXPECT_TRUE(WatchPaused());
  WatchKey(platform::Key::space, true);  // the key's repeat
  EXPECT_TRUE(WatchPaused());
  // The release is what lets the next press count as a new one and end the pause.
  WatchKey(platform::Key::space, false);
  WatchKey(platform::Key::space, true);
  EXPECT_FALSE(WatchPaused());
  WatchKey(platform::Key::escape, true);
  EXPECT_TRUE(app.quitRequested);
}

}  // namespace
