// What the menu screen tests share: an app folder of their own, sound effects that can be told
// apart, a test font whose glyphs read back from the frame as text, and tiny theme archives.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/app.h"
#include "audio/sound_effects.h"
#include "data/byte_pair_encoder.h"
#include "data/stage_data.h"
#include "data/themes.h"
#include "game/state.h"
#include "input/input.h"
#include "render/sprite_tables.h"
#include "settings/settings.h"
#include "ui/widgets.h"
#include "ui_fixture.h"

namespace ui_test {

// Every glyph of the test font is one solid colour of its own, so the frame reads back as text.
constexpr std::uint16_t GlyphPixel(std::int32_t c) {
  return static_cast<std::uint16_t>(0x0400 | c);
}

class MenuTest : public UiTest {
 protected:
  void TearDown() override {
    if (!dir.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    }
    UiTest::TearDown();
  }

  // A fresh app folder named after the running test and process (other builds' tests may run
  // beside this one), holding the given empty subfolders.
  void MakeAppDir(const std::string& prefix, std::initializer_list<const char*> subfolders) {
    dir = std::filesystem::temp_directory_path() /
          (prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
           std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (const char* sub : subfolders) std::filesystem::create_directories(dir / sub);
    app.appDir = dir.string() + "/";
  }
  // A stand-in file under the app folder (tracks only need to exist).
  void Touch(const std::string& relative) const { std::ofstream(app.appDir + relative) << "x"; }

  // Sound effects on, effect id playing as sample 100 + id, so TakeSounds can name them.
  void EnableSounds() {
    headless.OpenAudio(0, 16);
    soundEffects.ready = true;
    for (std::int32_t id = 0; id < kSoundEffectCount; ++id) soundEffects.samples[id] = 100 + id;
  }
  // The effects played since the last call, oldest first.
  std::vector<std::int32_t> TakeSounds() {
    std::vector<std::int32_t> ids;
    for (const auto& play : headless.record.plays) ids.push_back(play.sample - 100);
    headless.record.plays.clear();
    return ids;
  }

  // With the space drawn it reads back as ' '; without, spaces and blanks both read '.'.
  void PaintGlyphs(bool withSpace) {
    spaceDrawn = withSpace;
    for (std::int32_t c = withSpace ? 32 : 33; c < 128; ++c) {
      PaintSheet(fontSheet, FontCharRect(c), GlyphPixel(c));
    }
  }
  // What most screens want: no fading, sounds, the test font and a 60 fps clock.
  void PrepareScreen(bool withSpace) {
    settings.visualEffect = false;
    EnableSounds();
    PaintGlyphs(withSpace);
    app.currentFps = 60;
  }

  // Row r of the frame as text, one character per cell ('.' where no glyph is).
  std::string ScreenRow(std::int32_t r) const {
    const std::int32_t first = spaceDrawn ? 32 : 33;
    std::string text(40, '.');
    for (std::int32_t c = 0; c < 40; ++c) {
      const std::uint16_t p = FramePixel(8 * c + 4, 8 * r + 4);
      if ((p & 0xFF80) == 0x0400 && (p & 0x7F) >= first) text[c] = static_cast<char>(p & 0x7F);
    }
    return text;
  }
  // The row ScreenRow should give: the texts at their columns, '.' elsewhere.
  std::string Row(std::initializer_list<std::pair<std::int32_t, std::string>> texts) const {
    std::string text(40, '.');
    for (const auto& [column, part] : texts) {
      for (std::size_t i = 0; i < part.size() && column + i < 40; ++i) {
        text[column + i] = part[i] == ' ' && !spaceDrawn ? '.' : part[i];
      }
    }
    return text;
  }

  // The pointer at (x, y) for the next frame, the left button held (or not) for `repeat` frames.
  static void PointAt(std::int32_t x, std::int32_t y, bool held, std::int32_t repeat = 0) {
    widgets.pointerX = x;
    widgets.pointerY = y;
    input.confirmHeld = held;
    input.confirmRepeatCount = repeat;
  }

  // The first column of grid row `row` holding a block, or -1.
  static std::int32_t ShownColumn(std::int32_t row) {
    for (std::int32_t c = 0; c < 24; ++c) {
      if (GridCell(c, row).type != -1) return c;
    }
    return -1;
  }

  // Themes listed without archives ("t<i>.bt2", "Theme <i>"), for what needs only the list;
  // lastStage -1 gives entry i the last stage i % 16.
  static void ListThemes(std::int32_t count, const std::string& author, std::int32_t lastStage) {
    themes.themeLast = count - 1;
    for (std::int32_t i = 0; i < count; ++i) {
      TImportFile& entry = themes.themeList[static_cast<std::size_t>(i)];
      entry.fileName = "t" + std::to_string(i) + ".bt2";
      entry.title = "Theme " + std::to_string(i);
      if (!author.empty()) entry.author = author;
      entry.lastStage = lastStage < 0 ? i % 16 : lastStage;
    }
  }

  // One theme listed and chosen, as a game in it leaves the list.
  static void ChooseOnlyTheme(const std::string& fileName, std::int32_t lastStage) {
    themes.themeLast = 0;
    themes.themeIndex = 0;
    themes.themeList[0].fileName = fileName;
    themes.themeList[0].lastStage = lastStage;
  }

  // A theme archive in the stage folder whose stage s holds one block in column s of row 0, and
  // which marks itself with a block in column `mark` of row 1; game tracks for every stage.
  void WriteThemeArchive(const std::string& fileName, const std::string& title,
                         std::int32_t lastStage, std::int32_t mark, std::uint32_t method,
                         const std::string& author) const {
    StageImage image{};
    for (std::size_t i = kStageHeaderSize; i < kStageLayerOffset[1]; ++i) image[i] = 0xFF;
    std::copy_n("MGS4STG", 7, image.begin());
    image[kStageVersionOffset] = kStageVersionZ;
    std::copy(title.begin(), title.end(), image.begin() + kStageTitleOffset);
    std::copy(author.begin(), author.end(), image.begin() + kStageAuthorOffset);
    image[kStageLastStageOffset] = static_cast<std::uint8_t>(lastStage);
    for (std::int32_t s = 0; s < kStageCount; ++s) {
      SetStageCell(image, stageLayerType, s, s, 0, 0);
      SetStageCell(image, stageLayerType, s, mark, 1, 1);
    }
    const std::vector<std::uint8_t> archive = BuildArchive(
        method, {{kStageMemberName, std::vector<std::uint8_t>(image.begin(), image.end())}});
    std::ofstream(app.appDir + "stage/" + fileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()),
               static_cast<std::streamsize>(archive.size()));
    const std::string name = ThemeName(fileName);
    std::filesystem::create_directories(dir / "music" / name);
    for (std::int32_t n = 1; n <= kStageCount; ++n) {
      Touch("music/" + name + "/game" + std::to_string(n) + ".mid");
    }
  }

  std::filesystem::path dir;
  bool spaceDrawn = false;
};

}  // namespace ui_test
