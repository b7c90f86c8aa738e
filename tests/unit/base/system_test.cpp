// The system's own calls, as every system must answer them: these tests run on Linux and, from
// the cross build, under Wine.
#include "base/system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/file_read.h"
#include "base/safe_file.h"
#include "base/system_names.h"

namespace {

namespace fs = std::filesystem;

// Takes bytes as numbers, so Shift-JIS input does not depend on the encoding of this source file.
// Each value is narrowed to one char, so values must stay within 0 to 0xFF.
std::string Bytes(std::initializer_list<unsigned> values) {
  std::string text;
  for (unsigned v : values) text += static_cast<char>(v);
  return text;
}

// A scratch folder whose name is Japanese, as a player's user name or game folder may be.
class SystemFiles : public ::testing::Test {
 protected:
  // The clock count in the name keeps repeated runs of one test apart, since nothing here clears
  // an older folder. The name ends in a slash, so tests append file names directly.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    folder_ = sys::PathText(fs::temp_directory_path()) + "/pelmarix_" + info->name() + "_" +
              std::to_string(stamp) + "_ゲーム/";
    fs::create_directories(sys::FilePath(folder_));
  }
  // Tests below replace entries of safeWriteCalls and do not put them back themselves. The resets
  // here keep one test's replacements from reaching the next. Passing an error code keeps a failed
  // removal from throwing.
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(sys::FilePath(folder_), ignored);
    ResetSafeWriteCalls();
    ResetFileReadNotices();
  }
  std::string Read(const std::string& path) {
    std::FILE* file = OpenFileToRead(path);
    if (file == nullptr) return "<none>";
    std::string text;
    char buffer[256];
    // Appends just the bytes fread delivered, as the buffer is not zero-terminated. A count of 0,
    // at the end or on an error, ends the loop.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
      text.append(buffer, got);
    }
    std::fclose(file);
    return text;
  }
  // Lists files and folders directly inside the scratch folder. The directory iterator promises no
  // order, so the names are sorted before tests compare them with a fixed list.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(sys::FilePath(folder_))) {
      names.push_back(sys::PathText(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string folder_;
};

TEST(ShiftJis, BothDirectionsAgreeWithTheSameTableOnEverySystem) {
  // Both tables share this type. The first uses shiftJis as input and utf8 as the expected text,
  // the second the other way round. The flag clean is the expected return value: false once
  // anything had to become '?'.
  struct Case {
    const char* what;
    std::string shiftJis;
    std::string utf8;
    bool clean;
  };
  // After a bad pair only the lead byte is lost. For 0x81 0x20 0x82 0xA0, the 0x81 becomes '?',
  // 0x20 is read again as a space, and the last two bytes give あ. In the same way 0x85 0x40 ends
  // as "?@", because 0x40 alone is '@'.
  const Case toUtf8[] = {
      {"ASCII, the backslash and tilde too", "a\\~Z", "a\\~Z", true},
      {"hiragana and kanji", Bytes({0x82, 0xA0, 0x93, 0xFA, 0x96, 0x7B}), "あ日本", true},
      {"half-width katakana", Bytes({0xB1, 0xDD}), "ｱﾝ", true},
      {"the row of symbols", Bytes({0x81, 0x60, 0x81, 0x5C, 0x81, 0x61, 0x81, 0x7C}), "～―∥－",
       true},
      {"NEC and IBM extensions, the user area",
       Bytes({0x87, 0x40, 0xED, 0x40, 0xFA, 0x40, 0xF0, 0x40}), "①纊ⅰ\uE000", true},
      {"bytes that start no character", Bytes({0x80, 0x41, 0xA0, 0xFD, 0xFE, 0xFF}), "?A????",
       false},
      {"a lead byte with a bad second byte reads the second again", Bytes({0x81, 0x20, 0x82, 0xA0}),
       "? あ", false},
      {"an unassigned code", Bytes({0x85, 0x40}), "?@", false},
      {"a lead byte at the end", Bytes({0x41, 0x82}), "A?", false},
  };
  for (const Case& c : toUtf8) {
    SCOPED_TRACE(c.what);
    std::string out;
    EXPECT_EQ(sys::ShiftJisToUtf8(c.shiftJis, out), c.clean);
    EXPECT_EQ(out, c.utf8);
  }
  // The two directions are not exact inverses: 0xED 0x40 reads as 纊 above, but 纊 is written as
  // 0xFA 0x5C. Replacement counts characters, not bytes, so the four-byte emoji costs one '?'.
  // Malformed input counts sequences: the cut pair 0xE3 0x81 gives one, 0xC0 0x80 one and 0xFF
  // one, with the A between them kept.
  const Case fromUtf8[] = {
      {"kana, kanji, symbols", Bytes({0x82, 0xA0, 0x93, 0xFA, 0x87, 0x40}), "あ日①", true},
      {"an IBM kanji takes its IBM code", Bytes({0xFA, 0x5C}), "纊", true},
      {"characters with one-way codes", Bytes({0x5C, 0x7E, 0x81, 0x60, 0x81, 0x5C, 0x81, 0x91}),
       "¥‾〜—¢", true},
      {"no Shift-JIS form: one '?' a character", "a?b??", "aéb😀¦", false},
      {"bad UTF-8: one '?' a sequence", "?A??",
       "\xE3\x81"
       "A\xC0\x80\xFF",
       false},
  };
  for (const Case& c : fromUtf8) {
    SCOPED_TRACE(c.what);
    std::string out;
    EXPECT_EQ(sys::Utf8ToShiftJis(c.utf8, out), c.clean);
    EXPECT_EQ(out, c.shiftJis);
  }
}

TEST(SystemNames, NameTheSystemShortly) {
  // The release is cut at its first hyphen, so "6.1.0-18-amd64" leaves "6.1.0".
  EXPECT_EQ(sys::UnixName("Linux", "6.1.0-18-amd64"), "Linux 6.1.0");
  struct Case {
    bool nt;
    std::uint32_t major, minor, build;
    const char* servicePack;
    const char* name;
  };
  // The version numbers alone do not decide. 4.0 is Windows 95 or NT 4.0 depending on nt, and 10.0
  // is Windows 10 at build 19045 but 11 at 22631. An unlisted version such as 12.3 falls back to
  // its numbers. The comparison is exact, so the trailing spaces in some expected names count.
  const Case cases[] = {
      {false, 4, 0, 950, "", "Windows 95"},
      {false, 4, 10, 2222, "", "Windows 98SE"},
      {false, 4, 90, 3000, "", "Windows Me"},
      {false, 4, 10, 1, "", "Windows "},
      {true, 4, 0, 1381, "Service Pack 6", "Windows NT 4.0 Service Pack 6"},
      {true, 5, 1, 2600, "Service Pack 3", "Windows XP Service Pack 3"},
      {true, 5, 1, 2700, "", "Windows .NET "},
      {true, 5, 2, 3790, "", "Windows 2003 Server "},
      {true, 6, 1, 7601, "Service Pack 1", "Windows 7 Service Pack 1"},
      {true, 10, 0, 19045, "", "Windows 10"},
      {true, 10, 0, 22631, "", "Windows 11"},
      {true, 12, 3, 1, "", "Windows 12.3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sys::WindowsName(c.nt, c.major, c.minor, c.build, c.servicePack), c.name);
  }
}

TEST(SystemNames, TheFallbackLockIsThePlayersOwn) {
  // The slash in the lock name becomes an underscore, so the result is one file directly in the
  // runtime folder and not a path into a subfolder.
  EXPECT_EQ(sys::LockFilePath("a/b", "/run/user/1000", 1000), "/run/user/1000/a_b.lock");
  // With no runtime folder the path lies under /tmp, which users share, so the user id has to
  // change it. Otherwise one player's lock would shut out another's.
  EXPECT_NE(sys::LockFilePath("a", "", 1000), sys::LockFilePath("a", "", 1001));
  // Searching backwards from position 0 can match only at the start, so this checks a prefix.
  EXPECT_EQ(sys::LockFilePath("a", "", 1000).rfind("/tmp/", 0), 0u);
}

TEST(InstanceLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
  // The clock count keeps this lock apart from one held by another run of the suite.
  const std::string name =
      "pelmarix_test_lock_" +
      std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
  sys::InstanceLock first;
  sys::InstanceLock second;
  ASSERT_EQ(sys::AcquireInstanceLock(name, first), sys::LockResult::kHeld);
  // Both locks belong to one process, so the refusal has to work inside a process as well as
  // between two.
  EXPECT_EQ(sys::AcquireInstanceLock(name, second), sys::LockResult::kTaken);
  sys::ReleaseInstanceLock(first);
  // The lock object refused above is used again, so a failed attempt must leave it fit for
  // another.
  EXPECT_EQ(sys::AcquireInstanceLock(name, second), sys::LockResult::kHeld);
  sys::ReleaseInstanceLock(second);
}

TEST_F(SystemFiles, AJapaneseFolderIsWrittenReadAndListedByItsName) {
  std::string error;
  ASSERT_TRUE(WriteFileSafely(folder_ + "記録.ini", "[A]\n", error)) << error;
  EXPECT_EQ(Read(folder_ + "記録.ini"), "[A]\n");
  // The exact list also shows that the safe writer left no temporary file beside the saved one.
  EXPECT_EQ(Names(), std::vector<std::string>{"記録.ini"});
  EXPECT_TRUE(sys::IsFolder(folder_));
  EXPECT_TRUE(sys::IsRegularFile(folder_ + "記録.ini"));
  EXPECT_TRUE(sys::CanWriteFolder(folder_));
  EXPECT_EQ(Names(), std::vector<std::string>{"記録.ini"});  // the write probe left nothing
  EXPECT_TRUE(sys::MakeOneFolder(folder_ + "下", false));
  EXPECT_TRUE(sys::IsFolder(folder_ + "下"));
}

TEST_F(SystemFiles, APathPastTheOldLengthLimitIsWrittenAndRead) {
  // The two long names and their slashes add 242 characters to the scratch folder's path. Each
  // single name stays at 120, so it is the length of the whole path that is tested.
  const std::string deep = folder_ + std::string(120, 'a') + "/" + std::string(120, 'b') + "/";
  ASSERT_GT(deep.size(), 260u);
  std::error_code ec;
  // The error code keeps a failure from throwing, and its message is printed by the next check.
  fs::create_directories(sys::FilePath(deep), ec);
  ASSERT_TRUE(sys::IsFolder(deep)) << ec.message();
  std::string error;
  ASSERT_TRUE(WriteFileSafely(deep + "block.ini", "[A]\n", error)) << error;
  EXPECT_EQ(Read(deep + "block.ini"), "[A]\n");
  EXPECT_TRUE(sys::MakeOneFolder(deep + "c", false));
}

TEST_F(SystemFiles, OnlyRegularFilesAreOpenedToRead) {
  // Starts at kOpened, a value neither call below should leave, so a call that forgot to set the
  // result would fail the check.
  sys::OpenResult result = sys::OpenResult::kOpened;
  std::string reason;
  EXPECT_EQ(sys::OpenForReading(folder_ + "none", result, reason), nullptr);
  EXPECT_EQ(result, sys::OpenResult::kMissing);
  // A folder carrying a settings file's name exists but cannot be read as a file, so it must give
  // kNotRegular and not kMissing.
  fs::create_directory(sys::FilePath(folder_ + "block.ini"));
  // The capture spans both OpenFileToRead and IsFileToRead, so the single line counted below is
  // their joint output.
  testing::internal::CaptureStderr();
  EXPECT_EQ(OpenFileToRead(folder_ + "block.ini", result, reason), nullptr);
  EXPECT_EQ(result, sys::OpenResult::kNotRegular);
  EXPECT_FALSE(IsFileToRead(folder_ + "block.ini"));
  const std::string told = testing::internal::GetCapturedStderr();
  // Said once, naming the file.
  EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
  EXPECT_NE(told.find("block.ini is not a regular file"), std::string::npos) << told;
}

// The order of the writer's calls, each passed on to the system's own.
struct CallLog {
  std::vector<std::string> calls;
  // Both handles start as kNoFile. Comparing them after the save shows that the file flushed is
  // the one that was created.
  sys::FileHandle created = sys::kNoFile;
  sys::FileHandle flushed = sys::kNoFile;
  std::string temporary;
};
// The replacement calls below are lambdas without captures, so they share their record through
// this object.
CallLog callLog;

TEST_F(SystemFiles, TheSafeWriterSyncsTheNewFileBeforeItTakesTheName) {
  // Another test writes to the same log, so it is cleared before recording starts.
  callLog = CallLog{};
  safeWriteCalls.createTemporary = [](const std::string& path, sys::FileHandle& file,
                                      std::string& temporary, std::string& reason) {
    const bool ok = sys::CreateTemporaryFile(path, file, temporary, reason);
    callLog.calls.push_back("create");
    callLog.created = file;
    callLog.temporary = temporary;
    return ok;
  };
  safeWriteCalls.write = [](sys::FileHandle file, const char* data, std::size_t size,
                            std::string& reason) {
    callLog.calls.push_back("write");
    return sys::WriteAll(file, data, size, reason);
  };
  safeWriteCalls.flush = [](sys::FileHandle file, std::string& reason) {
    callLog.calls.push_back("flush");
    callLog.flushed = file;
    return sys::FlushFile(file, reason);
  };
  safeWriteCalls.close = [](sys::FileHandle file, std::string& reason) {
    callLog.calls.push_back("close");
    return sys::CloseFile(file, reason);
  };
  safeWriteCalls.replace = [](const std::string& from, const std::string& to, std::string& reason) {
    callLog.calls.push_back("replace");
    // The rename has to start from the very name that createTemporary handed out.
    EXPECT_EQ(from, callLog.temporary);
    return sys::RenameOver(from, to, reason);
  };
  std::string error;
  ASSERT_TRUE(WriteFileSafely(folder_ + "block.ini", "[Control]\n", error)) << error;
  // The flush must come before the replace. If the name moved first, a crash could leave block.ini
  // pointing at data that never reached the disk.
  EXPECT_EQ(callLog.calls,
            (std::vector<std::string>{"create", "write", "flush", "close", "replace"}));
  EXPECT_EQ(callLog.flushed, callLog.created);
  EXPECT_EQ(Read(folder_ + "block.ini"), "[Control]\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"block.ini"});
}

TEST_F(SystemFiles, TheTemporaryNameIsNewEachTimeAndNothingAtTheOldNameIsTouched) {
  // A file or a folder at the name the writer once used neither stops nor receives a save.
  std::string error;
  ASSERT_TRUE(WriteFileSafely(folder_ + "other.txt.tmp", "theirs", error)) << error;
  fs::create_directory(sys::FilePath(folder_ + "block.ini.tmp"));
  std::vector<std::string> temporaries;
  // Passes the call on unchanged and only notes the chosen name, which WriteFileSafely does not
  // report to its caller.
  safeWriteCalls.createTemporary = [](const std::string& path, sys::FileHandle& file,
                                      std::string& temporary, std::string& reason) {
    const bool ok = sys::CreateTemporaryFile(path, file, temporary, reason);
    callLog.temporary = temporary;
    return ok;
  };
  // The first save creates block.ini and the second replaces it, so both situations are covered.
  for (const char* text : {"one", "two"}) {
    ASSERT_TRUE(WriteFileSafely(folder_ + "block.ini", text, error)) << error;
    temporaries.push_back(callLog.temporary);
    // The temporary name begins with the full target path and a dot, so the file lies in the
    // target's own folder.
    EXPECT_EQ(callLog.temporary.rfind(folder_ + "block.ini.", 0), 0u) << callLog.temporary;
  }
  EXPECT_NE(temporaries[0], temporaries[1]);
  EXPECT_EQ(Read(folder_ + "block.ini"), "two");
  EXPECT_EQ(Read(folder_ + "other.txt.tmp"), "theirs");
  // The list holds the two obstacles and the saved file, so neither save left its temporary file
  // behind.
  EXPECT_EQ(Names(), (std::vector<std::string>{"block.ini", "block.ini.tmp", "other.txt.tmp"}));
}

TEST_F(SystemFiles, AFailedStepLeavesTheOldFileAndNoTemporaryFile) {
  std::string error;
  ASSERT_TRUE(WriteFileSafely(folder_ + "block.ini", "old", error)) << error;
  // Installed after the first save, which needs a working flush to put "old" in place. The reason
  // set here must come back inside the caller's error text, after "cannot sync: ".
  safeWriteCalls.flush = [](sys::FileHandle, std::string& reason) {
    reason = "the disk is gone";
    return false;
  };
  EXPECT_FALSE(WriteFileSafely(folder_ + "block.ini", "new", error));
  EXPECT_NE(error.find("cannot sync: the disk is gone"), std::string::npos) << error;
  EXPECT_EQ(Read(folder_ + "block.ini"), "old");
  // By the time the flush fails the temporary file already exists, so this shows that the writer
  // removes it on the failure path.
  EXPECT_EQ(Names(), std::vector<std::string>{"block.ini"});
}

}  // namespace
