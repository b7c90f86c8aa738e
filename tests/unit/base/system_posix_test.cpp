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
#include "settings/ini_file.h"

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
