// What only a POSIX system can set up: a FIFO and a symbolic link where the game reads and
// writes. (CMake leaves this file out of the Windows build.)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/file_read.h"
#include "base/safe_file.h"
#include "base/system.h"
#include "platform/headless/headless_platform.h"
#include "platform/platform.h"
#include "settings/ini_file.h"
#include "settings/settings.h"
#include "settings/settings_file.h"

namespace {

namespace fs = std::filesystem;

class PosixFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path().string() + "/pelmarix_" + info->name() + "_" +
              std::to_string(::getpid()) + "/";
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    fs::remove_all(folder_);
    ResetSafeWriteCalls();
    ResetFileReadNotices();
  }
  std::string folder_;
};

TEST_F(PosixFiles, AFifoIsNeverWaitedOnAndNamedOnce) {
  const std::string path = folder_ + "block.ini";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  testing::internal::CaptureStderr();
  const auto start = std::chrono::steady_clock::now();
  // Opening a FIFO to read waits for a writer for ever unless it is opened without blocking.
  EXPECT_EQ(LoadIniFile(path).text, "");
  EXPECT_EQ(LoadIniFile(path).text, "");
  EXPECT_FALSE(IsFileToRead(path));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
  EXPECT_NE(told.find(path + " is not a regular file"), std::string::npos) << told;
}

TEST_F(PosixFiles, ASettingsFileThatCannotBeReadIsNotWrittenOver) {
  // A save keeps the keys it does not write as the file has them, so a file it cannot read is
  // left alone, not replaced by the game's keys alone.
  const std::string path = folder_ + "block.ini";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  platform::HeadlessPlatform headless;
  platform::SetCurrent(&headless);
  ResetSettings();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveSettings(path));
  EXPECT_FALSE(WriteNameEntry(path));
  const std::string told = testing::internal::GetCapturedStderr();
  platform::SetCurrent(nullptr);
  ResetSettings();
  struct stat st {};
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  // Each said once: the file that is not read, the save that is not made.
  const auto count = [&](const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = told.find(text); at != std::string::npos; at = told.find(text, at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(count(path + " is not a regular file"), 1u) << told;
  EXPECT_EQ(count("settings not saved to " + path), 1u) << told;
  EXPECT_EQ(headless.record.warnings.size(), 1u);
}

TEST_F(PosixFiles, TheSafeWriterFollowsNoLinkAtItsTemporaryName) {
  const std::string outside = folder_ + "outside.txt";
  { std::ofstream(outside) << "keep"; }
  // The writer's names are new each time: a link at the name it once used stays a link, and
  // the file it points to is not written.
  std::string error;
  ASSERT_EQ(::symlink(outside.c_str(), (folder_ + "block.ini.tmp").c_str()), 0);
  ASSERT_TRUE(WriteFileSafely(folder_ + "block.ini", "[A]\n", error)) << error;
  std::ifstream in(outside);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
  EXPECT_FALSE(fs::is_symlink(folder_ + "block.ini"));
  EXPECT_TRUE(fs::is_symlink(folder_ + "block.ini.tmp"));
}

}  // namespace
