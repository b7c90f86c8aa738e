// A scratch program directory for the data tests, removed again afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "base/byte_io.h"
#include "data/byte_pair_encoder.h"
#include "data/stage_data.h"
#include "data/themes.h"
#include "platform/headless/headless_platform.h"
#include "platform/platform.h"
#include "settings/settings.h"

// Gives each data test a program directory of its own under the system's temp folder and a known
// starting state. SetUp builds the folders, resets the global app state, settings and themes, and
// makes a headless platform current; TearDown detaches that platform and deletes the tree. The
// helpers follow the path of a theme: MakeStage fills a stage image, WriteTheme packs it into an
// archive, and WriteBytes puts it under the root that Path resolves against. A derived fixture
// that overrides SetUp has to call this one first, since paths and globals are set here.
class DataFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = std::filesystem::temp_directory_path() /
            (std::string("pelmarix_data_") + info->test_suite_name() + "_" + info->name() + "_" +
             std::to_string(::getpid()));
    // A process id can come round again, so a tree left by an earlier run under the same name is
    // cleared first.
    std::filesystem::remove_all(root_);
    for (const char* folder : {"stage", "record", "music", "wall"}) {
      std::filesystem::create_directories(root_ / folder);
    }
    ResetAppState();
    // The trailing slash matters: paths are made by appending to this string, as "/g/" becomes
    // "/g/record/..." in the record tests.
    app.appDir = root_.generic_string() + "/";
    settings = Settings{};
    ResetThemes();
    platform::SetCurrent(&headless_);
  }
  void TearDown() override {
    platform::SetCurrent(nullptr);
    std::error_code ec;
    // Deleting needs access to the root, which a test may have taken away. The error_code forms
    // report failure without throwing.
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(root_, ec);
  }

  std::string Path(const std::string& relative) const {
    return (root_ / relative).generic_string();
  }

  static void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  // A stage member with one soft block in every stage.
  static StageImage MakeStage(const std::string& title, std::int32_t version = kStageVersionZ,
                              std::int32_t lastStage = 15, const char* signature = "MGS4STG") {
    StageImage image{};
    // Copied without its terminating zero; the image starts zeroed, so the bytes after it are zero
    // already.
    std::memcpy(image.data(), signature, std::strlen(signature));
    WriteI32(image, kStageVersionOffset, version);
    WriteI32(image, kStageValue16Offset, 77);
    std::memcpy(image.data() + kStageAuthorOffset, "tester", 6);
    std::memcpy(image.data() + kStageTitleOffset, title.data(),
                std::min<std::size_t>(title.size(), 17));
    WriteI32(image, kStageLastStageOffset, lastStage);
    // 0xFF reads as -1 in a signed byte, the type of an empty cell.
    std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(kStageLayerOffset[0]), kStageLayerSize,
                0xFF);
    for (std::int32_t s = 0; s < kStageCount; ++s) SetStageCell(image, stageLayerType, s, 0, 0, 1);
    return image;
  }

  // Takes raw bytes, so a test can pack a member that is not a well-formed stage image.
  void WriteTheme(const std::string& fileName, const std::vector<std::uint8_t>& member,
                  std::uint32_t method = 1) {
    WriteBytes(Path("stage/" + fileName), BuildArchive(method, {{"blockstg.bss", member}}));
  }
  void WriteTheme(const std::string& fileName, const StageImage& image) {
    WriteTheme(fileName, std::vector<std::uint8_t>(image.begin(), image.end()));
  }

  platform::HeadlessPlatform headless_;
  std::filesystem::path root_;
};
