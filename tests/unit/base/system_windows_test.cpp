// What only Windows can set up: a settings file another program holds open without sharing it.
// (CMake leaves this file out of the Linux build.)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h:
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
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

TEST(WindowsFiles, ASettingsFileHeldByAnotherProgramIsToldAndLeftAsItIs) {
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const std::string folder =
      sys::PathText(fs::temp_directory_path()) + "/pelmarix_held_" + std::to_string(stamp) + "/";
  fs::create_directories(sys::FilePath(folder));
  const std::string path = folder + "block.ini";
  std::string error;
  ASSERT_TRUE(WriteFileSafely(path, "[Other]\r\nChipFont=Meiryo\r\n", error)) << error;
  // Another program opens it for itself alone: no reading, writing or replacing by others.
  const HANDLE held = CreateFileW(sys::FilePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  sys::OpenResult result = sys::OpenResult::kOpened;
  std::string reason;
  EXPECT_EQ(sys::OpenForReading(path, result, reason), nullptr);
  EXPECT_EQ(result, sys::OpenResult::kFailed);
  EXPECT_EQ(reason, "in use by another program");

  platform::HeadlessPlatform headless;
  platform::SetCurrent(&headless);
  ResetSettings();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveSettings(path));
  const std::string told = testing::internal::GetCapturedStderr();
  platform::SetCurrent(nullptr);
  ResetSettings();
  EXPECT_NE(told.find("settings not saved to " + path), std::string::npos) << told;
  EXPECT_NE(told.find("in use by another program"), std::string::npos) << told;
  EXPECT_EQ(headless.record.warnings.size(), 1u);

  CloseHandle(held);
  EXPECT_EQ(LoadIniFile(path).text, "[Other]\r\nChipFont=Meiryo\r\n");
  std::error_code ignored;
  fs::remove_all(sys::FilePath(folder), ignored);
}

}  // namespace
