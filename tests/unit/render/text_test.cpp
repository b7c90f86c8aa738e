#include "render/text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "app/app.h"
#include "platform/headless/headless_platform.h"
#include "render/sheets.h"
#include "render_test_util.h"
#include "settings/settings.h"

namespace {

using render_test::MakeSurface;

constexpr std::uint16_t kBackground = 0x0001;
const std::string kKanji = "\xE6\x97\xA5";              // U+65E5, two bytes in Shift-JIS
const std::string kHalfWidthKatakana = "\xEF\xBD\xB1";  // U+FF71, one byte

// Every 8 x 8 logical cell of the test font sheet is filled with 1 + its cell index, so a frame
// cell tells which sheet cell was drawn into it.
std::uint16_t SheetCell(std::int32_t cellX, std::int32_t cellY) {
  return static_cast<std::uint16_t>(1 + cellY * 16 + cellX);
}
std::uint16_t Char(char c) { return SheetCell((c - 32) % 16, (c - 32) / 16); }

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = Settings{};
    ResetText();
    app.isNt5OrLater = true;
    platform::SetCurrent(&headless);
    frameSurface = MakeSurface(640, 480, kBackground);
    fontSheet = MakeSurface(256, 256);
    fontSheet.colorKey = 0xFFFF;
    for (std::int32_t y = 0; y < 256; ++y) {
      for (std::int32_t x = 0; x < 256; ++x) fontSheet.Row(y)[x] = SheetCell(x / 16, y / 16);
    }
  }
  void TearDown() override { DestroySurfaces(); }

  // What is drawn in text cell (column, row), sampled at its top-left surface pixel.
  static std::uint16_t Cell(std::int32_t column, std::int32_t row) {
    return frameSurface.PixelAt(16 * column, 16 * row);
  }
  // The cells of one row from first to last, as drawn.
  static std::vector<std::uint16_t> Cells(std::int32_t row, std::int32_t first, std::int32_t last) {
    std::vector<std::uint16_t> out;
    for (std::int32_t c = first; c <= last; ++c) out.push_back(Cell(c, row));
    return out;
  }
  static std::vector<std::uint16_t> Expect(const std::string& shown) {
    std::vector<std::uint16_t> out;
    for (char c : shown) out.push_back(c == ' ' ? kBackground : Char(c));
    return out;
  }

  platform::HeadlessPlatform headless;
};

TEST_F(TextTest, DrawTextPlacesOneByteFromTheSheetPerCell) {
  DrawText("AB", 39, 0);
  EXPECT_EQ(Cell(39, 0), Char('A'));
  EXPECT_EQ(Cell(0, 1), kBackground);  // nothing wraps

  DrawText("}_`\x7f", 0, 2);
  EXPECT_EQ(Cells(2, 0, 3),
            (std::vector<std::uint16_t>{Char('}'), Char('_'), Char('`'), SheetCell(15, 5)}));
  // Control bytes take a cell without a picture; a double-byte character takes two.
  DrawText("A\tB", 0, 3);
  EXPECT_EQ(Cells(3, 0, 2), Expect("A B"));
  DrawText("A" + kKanji + "B", 0, 4);
  EXPECT_EQ(Cells(4, 0, 3), Expect("A  B"));
  DrawText(kHalfWidthKatakana + "C", 0, 5);  // one cell
  EXPECT_EQ(Cells(5, 0, 1), Expect(" C"));

  DrawTextRight("AB", 10, 6);
  EXPECT_EQ(Cells(6, 7, 10), Expect(" AB "));
  DrawTextRight(kKanji + "A", 10, 7);
  EXPECT_EQ(Cells(7, 6, 9), Expect("   A"));
}

TEST_F(TextTest, EmptyTextDrawsNothing) {
  const std::vector<std::uint16_t> before = frameSurface.pixels;
  DrawText("", 5, 5);
  DrawTextRight("", 5, 5);
  DrawNumber(-1, 5, 5);
  DrawTallNumber(-7, 5, 5);
  EXPECT_TRUE(frameSurface.pixels == before);
}

TEST_F(TextTest, NumbersAreRightAligned) {
  DrawNumber(0, 10, 0);
  EXPECT_EQ(Cells(0, 8, 10), Expect(" 0 "));
  DrawNumber(1234, 10, 1);
  EXPECT_EQ(Cells(1, 5, 10), Expect(" 1234 "));
  DrawNumber(std::numeric_limits<std::int32_t>::max(), 12, 2);
  EXPECT_EQ(Cells(2, 1, 12), Expect(" 2147483647 "));

  DrawTallNumber(1204, 10, 4);
  const std::int32_t digits[] = {1, 2, 0, 4};
  for (std::int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Cell(6 + i, 4), SheetCell(digits[i], 6));  // top half of the tall digit
    EXPECT_EQ(Cell(6 + i, 5), SheetCell(digits[i], 7));
  }
  EXPECT_EQ(Cell(5, 4), kBackground);
  EXPECT_EQ(Cell(10, 4), kBackground);
}

TEST_F(TextTest, DrawTimeLayout) {
  struct Case {
    std::int32_t timeMs;
    std::int32_t column;
    std::int32_t first;
    std::string shown;
  };
  const Case cases[] = {
      {83456, 38, 29, " 1'23\"456 "},
      {5, 20, 11, " 0'00\"005 "},
      {3600000, 20, 10, " 60'00\"000 "},
      {59999, 20, 11, " 0'59\"999 "},
  };
  std::int32_t row = 0;
  for (const Case& c : cases) {
    DrawTime(c.column, row, c.timeMs);
    EXPECT_EQ(Cells(row, c.first, c.column), Expect(c.shown)) << c.timeMs;
    ++row;
  }
}

TEST_F(TextTest, ShiftJisLength) {
  struct Case {
    std::string text;
    std::int32_t length;
  };
  const Case cases[] = {
      {"", 0},
      {"Normal Game", 11},
      {"\xE6\x97\xA5\xE6\x9C\xAC", 4},  // two kanji
      {"\xEF\xBD\xB1\xEF\xBE\x9F", 2},  // half-width katakana U+FF71, U+FF9F
      {"\xEF\xBD\xA0", 2},              // U+FF60 is full width
      {"\xC3\xA9", 2},                  // e acute
      {"\xF0\x9F\x98\x80", 2},          // outside the BMP
      {"\xFF\x41", 2},                  // a stray byte counts one, then "A"
      {"\xE6\x97", 2},                  // a cut sequence: two stray bytes
  };
  for (const Case& c : cases) EXPECT_EQ(ShiftJisLength(c.text), c.length) << c.text;
}

TEST_F(TextTest, ChipHelpBalloonAndText) {
  // The balloon columns: body (32,104) and shadow (33,104), 13 units high.
  for (std::int32_t y = 208; y < 234; ++y) {
    fontSheet.Row(y)[64] = 0x1111;
    fontSheet.Row(y)[65] = 0x1111;
    fontSheet.Row(y)[66] = 0x2222;
    fontSheet.Row(y)[67] = 0x2222;
  }
  settings.chipFont = "IPAGothic";
  DrawChipHelp("AB", 10, 50);                                       // n 2: balloon at (10, 34)
  EXPECT_EQ(frameSurface.PixelAt(2 * 9, 2 * 34), 0x1111);           // body top-left
  EXPECT_EQ(frameSurface.PixelAt(2 * 23 - 1, 2 * 47 - 1), 0x1111);  // body bottom-right
  EXPECT_EQ(frameSurface.PixelAt(2 * 24, 2 * 48), 0x2222);          // shadow beyond the body
  EXPECT_EQ(frameSurface.PixelAt(2 * 25, 2 * 48), kBackground);
  EXPECT_EQ(frameSurface.PixelAt(2 * 8, 2 * 34), kBackground);
  ASSERT_EQ(headless.record.texts.size(), 2u);
  const auto& grey = headless.record.texts[0];
  const auto& white = headless.record.texts[1];
  EXPECT_EQ(grey.text, "AB");
  EXPECT_EQ(grey.x, 22);
  EXPECT_EQ(grey.y, 68);
  EXPECT_EQ(grey.fontName, "IPAGothic");
  EXPECT_EQ(grey.pixelSize, 24);
  EXPECT_EQ((std::vector<int>{grey.red, grey.green, grey.blue}), (std::vector<int>{96, 96, 96}));
  EXPECT_EQ(white.x, 20);
  EXPECT_EQ(white.y, 68);
  EXPECT_EQ((std::vector<int>{white.red, white.green, white.blue}),
            (std::vector<int>{255, 255, 255}));
}

TEST_F(TextTest, ChipHelpPlacement) {
  struct Case {
    std::string text;
    std::int32_t x, y;
    std::int32_t a, b;  // balloon left and top, logical
  };
  const Case cases[] = {
      {std::string(60, 'x'), 100, 50, -60, 34},  // moved to 300 - 360 and clipped
      {"AB", 10, 10, 10, 24},                    // too high: below the top entries
      {"AB", 10, 16, 10, 0},
      {"\xE6\x97\xA5\xE6\x9C\xAC", 300, 40, 276, 24},  // two kanji are 4 bytes wide
      {"AB", 308, 40, 308, 24},                        // 308 + 12 = 320 still fits
  };
  for (const Case& c : cases) {
    headless.record.texts.clear();
    frameSurface = MakeSurface(640, 480, kBackground);
    DrawChipHelp(c.text, c.x, c.y);
    ASSERT_EQ(headless.record.texts.size(), 2u) << c.text;
    EXPECT_EQ(headless.record.texts[1].x, 2 * c.a) << c.text;
    EXPECT_EQ(headless.record.texts[1].y, 2 * c.b) << c.text;
  }
  settings.chipHelp = false;
  headless.record.texts.clear();
  const std::vector<std::uint16_t> before = frameSurface.pixels;
  DrawChipHelp("AB", 10, 50);
  EXPECT_TRUE(headless.record.texts.empty());
  EXPECT_TRUE(frameSurface.pixels == before);
}

}  // namespace
