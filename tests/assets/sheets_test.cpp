// The five sprite sheets as the game loads them: exact sizes and format, repeatable bytes, and
// colour keys that make every keyed cell draw right.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// PELMARIX_GAME_DIR comes from the build as a string literal; the sheets are read from the data
// folder below it.
const std::string kDataDir = std::string(PELMARIX_GAME_DIR) + "/data/";

// A file that can't be opened gives an empty vector and no error, so callers have to check the
// size before they use the bytes.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads four bytes, lowest first: 0, 1, 0, 0 gives 256. The caller makes sure that at + 3 lies
// inside the data. The top byte is made unsigned before its shift, since 128 or more shifted by 24
// would reach the sign bit of an int.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// A sheet as the game holds it: 5-6-5 pixels by truncation, top row first.
struct Sheet {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint16_t> pixels;
  std::uint16_t key = 0;

  // Takes sheet pixels, not logical units, and checks no bounds; CheckCell tests its rectangle
  // against the sheet before it gets here.
  std::uint16_t At(std::int32_t x, std::int32_t y) const {
    return pixels[static_cast<std::size_t>(y) * width + x];
  }
  bool IsKey(std::int32_t x, std::int32_t y) const { return At(x, y) == key; }
};

// Any failure gives a sheet without pixels, which the tests must look for before they call At.
// Only the lengths are checked here; the pixel format is the business of the first SheetFiles
// test.
Sheet LoadSheet(const std::string& name) {
  Sheet s;
  const auto b = ReadBytes(kDataDir + name);
  // The headers take 54 bytes, and all the fields read below lie inside them.
  if (b.size() < 54) return s;
  s.width = static_cast<std::int32_t>(U32(b, 18));
  s.height = static_cast<std::int32_t>(U32(b, 22));
  const std::uint32_t offset = U32(b, 10);
  // Bitmap rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
  const std::size_t rowBytes = (static_cast<std::size_t>(s.width) * 3 + 3) & ~std::size_t{3};
  // Checked before any pixel is read. A file cut short gives a fresh empty sheet, not one with a
  // width and height but no pixels.
  if (b.size() < offset + rowBytes * s.height) return Sheet{};
  s.pixels.resize(static_cast<std::size_t>(s.width) * s.height);
  for (std::int32_t y = 0; y < s.height; ++y) {
    // The file holds the bottom row first, so the top row y = 0 of a 256-row sheet is read from
    // stored row 255.
    const std::size_t row = offset + rowBytes * (s.height - 1 - y);
    for (std::int32_t x = 0; x < s.width; ++x) {
      // The bytes of a pixel are stored in the order blue, green, red.
      const std::uint8_t blue = b[row + 3 * x], green = b[row + 3 * x + 1],
                         red = b[row + 3 * x + 2];
      // The low bits are dropped, not rounded, so very dark colours turn black: red 7, green 3,
      // blue 7 gives 0. With a black key such a pixel counts as transparent, though it isn't quite
      // black in the file.
      s.pixels[static_cast<std::size_t>(y) * s.width + x] =
          static_cast<std::uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
    }
  }
  return s;
}

struct Sheets {
  Sheet font, block, gauge, effect, hfont;
};

// The sheets are read on the first call and shared by the later tests in the same run. A sheet
// that failed to load stays in the set without pixels.
const Sheets& Loaded() {
  static const Sheets sheets = [] {
    Sheets s{LoadSheet("150font.bmp"), LoadSheet("150block.bmp"), LoadSheet("150gauge.bmp"),
             LoadSheet("150eff.bmp"), LoadSheet("150hfont2.bmp")};
    // The font key is the font sheet's top-left pixel and serves four sheets; the effect sheet
    // keys on its own top-left pixel.
    const std::uint16_t fontKey = s.font.pixels.empty() ? 0 : s.font.At(0, 0);
    // The keys can be set only now, after loading, because they are taken from the pixels.
    s.font.key = s.block.key = s.gauge.key = s.hfont.key = fontKey;
    s.effect.key = s.effect.pixels.empty() ? 0 : s.effect.At(0, 0);
    return s;
  }();
  return sheets;
}

// Reads the raw bytes, not LoadSheet, so that a wrong header field is reported by itself and not
// just as an empty sheet.
TEST(SheetFiles, AreBottomUp24BitBitmapsOfTheSheetSizes) {
  struct Case {
    const char* name;
    std::uint32_t width, height;
  };
  const Case cases[] = {{"150font.bmp", 256, 256},
                        {"150block.bmp", 512, 480},
                        {"150gauge.bmp", 256, 256},
                        {"150eff.bmp", 512, 384},
                        {"150hfont2.bmp", 320, 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto b = ReadBytes(kDataDir + c.name);
    // Has to come before the field checks, which index the bytes directly. A failure here ends the
    // whole test, so the sheets after it aren't looked at.
    ASSERT_GE(b.size(), 54u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    const std::uint32_t rowBytes = (c.width * 3 + 3) & ~3u;
    EXPECT_EQ(U32(b, 2), b.size());
    // The pixels follow straight after a 14-byte file header and the 40-byte info header that the
    // next check expects.
    EXPECT_EQ(U32(b, 10), 54u);
    EXPECT_EQ(U32(b, 14), 40u);
    EXPECT_EQ(U32(b, 18), c.width);
    EXPECT_EQ(U32(b, 22), c.height);  // positive height: rows stored bottom-up
    // One colour plane, then 24 bits per pixel.
    EXPECT_EQ(U16(b, 26), 1);
    EXPECT_EQ(U16(b, 28), 24);
    EXPECT_EQ(U32(b, 30), 0u);  // uncompressed
    // No bytes may follow the last row. For the font sheet that is 54 + 768 * 256 = 196662 bytes.
    EXPECT_EQ(b.size(), 54u + rowBytes * c.height);
  }
}

// Two runs into separate folders are compared with each other, which shows whether the output
// repeats, and then with the built data folder, which shows whether that copy is up to date.
TEST(SheetFiles, GeneratorGivesTheSameBytesEveryRun) {
  const char* names[] = {"150font.bmp", "150block.bmp",  "150gauge.bmp",
                         "150eff.bmp",  "150hfont2.bmp", "icon.png"};
  std::string dirs[2];
  for (std::string& dir : dirs) {
    // mkdtemp writes the folder's final name over the six X characters, so it needs a string it
    // can change.
    std::string pattern = (std::filesystem::temp_directory_path() / "sheets-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    // The quotes keep paths with spaces in one piece for the shell.
    const std::string command =
        std::string("\"") + ASSETGEN_EXE + "\" \"" + dir + "\" --sheets-only > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const auto first = ReadBytes(dirs[0] + "/data/" + name);
    // Without this, two missing files would both read as empty and compare equal.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, ReadBytes(dirs[1] + "/data/" + name));
    EXPECT_EQ(first, ReadBytes(kDataDir + name)) << "the build's copy is stale or differs";
  }
  for (const std::string& dir : dirs) std::filesystem::remove_all(dir);
}

TEST(SheetKeys, KeyAndMaskColourAreBlackSoBlendsAndKeyedCopiesAgree) {
  const Sheets& s = Loaded();
  // These come first because a sheet that didn't load keeps key 0: the key checks below would pass
  // on it, and At would read from an empty vector.
  ASSERT_FALSE(s.font.pixels.empty());
  ASSERT_FALSE(s.effect.pixels.empty());
  // Additive blends skip black and half blends skip the mask colour: both must be the key.
  EXPECT_EQ(s.font.key, 0);
  EXPECT_EQ(s.effect.key, 0);
  EXPECT_EQ(s.effect.At(120, 8), s.effect.key) << "mask colour sample";
}

// What a cell must look like; rectangles in logical units as the game addresses them.
enum Expect {
  kSolid,    // no transparent pixel at all
  kEmpty,    // every pixel transparent
  kCorners,  // the four corner pixels transparent, something painted
  kNoHoles,  // painted, and every transparent pixel reaches the cell border through others
  kPainted,  // at least one opaque pixel
};

struct Cell {
  const char* what;
  // Names a sheet without holding one, so the tables of cells can be built before anything is
  // loaded; CheckCell applies it to the loaded set.
  const Sheet Sheets::*sheet;
  std::int32_t x, y, w, h;
  Expect expect;
};

// Finds key pixels enclosed by paint. A flood fill starts from the key pixels on the cell's border
// and spreads through key pixels; one it never reaches is a hole. In a 3 by 3 cell whose only key
// pixel is the centre, the centre is a hole; if the top middle is key too, the fill reaches it.
// Diagonal contact doesn't count.
bool HasHoles(const Sheet& s, std::int32_t x0, std::int32_t y0, std::int32_t w, std::int32_t h) {
  std::vector<std::uint8_t> seen(static_cast<std::size_t>(w) * h, 0);
  std::vector<std::pair<std::int32_t, std::int32_t>> stack;
  // Coordinates are relative to the cell, so the fill can't leak into neighbouring pictures. A
  // pixel is marked when it is pushed, so it enters the stack once at most, and the fill ends.
  auto push = [&](std::int32_t x, std::int32_t y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    std::uint8_t& v = seen[static_cast<std::size_t>(y) * w + x];
    if (v != 0 || !s.IsKey(x0 + x, y0 + y)) return;
    v = 1;
    stack.emplace_back(x, y);
  };
  // Corner pixels are offered twice by these two loops; the mark makes the second offer do
  // nothing.
  for (std::int32_t x = 0; x < w; ++x) {
    push(x, 0);
    push(x, h - 1);
  }
  for (std::int32_t y = 0; y < h; ++y) {
    push(0, y);
    push(w - 1, y);
  }
  while (!stack.empty()) {
    const auto [x, y] = stack.back();
    stack.pop_back();
    push(x + 1, y);
    push(x - 1, y);
    push(x, y + 1);
    push(x, y - 1);
  }
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x)
      if (s.IsKey(x0 + x, y0 + y) && seen[static_cast<std::size_t>(y) * w + x] == 0) return true;
  return false;
}

// A failed ASSERT leaves only this function, so the caller's loop goes on and the remaining cells
// of the table are still checked.
void CheckCell(const Sheets& all, const Cell& cell) {
  SCOPED_TRACE(cell.what);
  const Sheet& s = all.*cell.sheet;
  ASSERT_FALSE(s.pixels.empty());
  // One logical unit is two sheet pixels each way: the letter A at 8, 16 with size 8 by 8 is the
  // 16 by 16 pixel square at 16, 32.
  const std::int32_t x0 = 2 * cell.x, y0 = 2 * cell.y, w = 2 * cell.w, h = 2 * cell.h;
  // The reads below have no bounds check, and a cell too wide would quietly read on into the next
  // pixel row.
  ASSERT_LE(x0 + w, s.width);
  ASSERT_LE(y0 + h, s.height);
  std::int32_t keyed = 0;
  for (std::int32_t y = y0; y < y0 + h; ++y)
    for (std::int32_t x = x0; x < x0 + w; ++x) keyed += s.IsKey(x, y) ? 1 : 0;
  const std::int32_t area = w * h;
  switch (cell.expect) {
    case kSolid:
      EXPECT_EQ(keyed, 0) << "transparent pixels inside a cell drawn whole";
      break;
    case kEmpty:
      EXPECT_EQ(keyed, area);
      break;
    case kCorners:
      // A wholly transparent cell has transparent corners as well, so the count is what shows that
      // something is painted.
      EXPECT_LT(keyed, area);
      EXPECT_TRUE(s.IsKey(x0, y0) && s.IsKey(x0 + w - 1, y0) && s.IsKey(x0, y0 + h - 1) &&
                  s.IsKey(x0 + w - 1, y0 + h - 1))
          << "corners must show what is behind";
      break;
    case kNoHoles:
      // The count is needed here too: in an empty cell the fill reaches every pixel, and HasHoles
      // finds nothing.
      EXPECT_LT(keyed, area);
      EXPECT_FALSE(HasHoles(s, x0, y0, w, h)) << "stray transparent pixels inside the picture";
      break;
    case kPainted:
      EXPECT_LT(keyed, area);
      break;
  }
}

// Short names for the tables below; these are pointers to members of Sheets, not sheets.
constexpr auto kFont = &Sheets::font;
constexpr auto kBlock = &Sheets::block;
constexpr auto kGauge = &Sheets::gauge;
constexpr auto kEffect = &Sheets::effect;
constexpr auto kHfont = &Sheets::hfont;

TEST(SheetCells, FontSheetCellsDrawRightWithTheirKey) {
  // The character cells follow the character codes, sixteen to a row from the space. "A" is 33
  // after the space, so it sits in column 1 of row 2, at x 8, y 16. The item marker, the reverse
  // marker and the two theme arrows are the cells of "}", "|", "_" and "`", which the menu labels
  // use.
  const Cell cells[] = {
      {"space", kFont, 0, 0, 8, 8, kEmpty},
      {"letter A", kFont, 8, 16, 8, 8, kCorners},
      {"digit 8", kFont, 64, 8, 8, 8, kCorners},
      {"item marker", kFont, 104, 40, 8, 8, kNoHoles},
      {"reverse marker", kFont, 96, 40, 8, 8, kNoHoles},
      {"previous theme arrow", kFont, 120, 24, 8, 8, kNoHoles},
      {"next theme arrow", kFont, 0, 32, 8, 8, kNoHoles},
      {"tall digit 0", kFont, 0, 48, 8, 16, kCorners},
      {"tall digit 9", kFont, 72, 48, 8, 16, kCorners},
      {"yellow pointer", kFont, 80, 48, 14, 22, kNoHoles},
      {"aqua pointer", kFont, 96, 48, 14, 22, kNoHoles},
      {"lime pointer", kFont, 112, 48, 14, 22, kNoHoles},
      {"small digit 0", kFont, 0, 64, 4, 8, kCorners},
      {"hit chain caption", kFont, 40, 64, 33, 8, kCorners},
      {"gauge bonus marker, frame 0", kFont, 0, 72, 48, 8, kCorners},
      {"gauge bonus marker, frame 1", kFont, 48, 72, 48, 8, kCorners},
      {"extra ball caption", kFont, 96, 72, 32, 8, kCorners},
      {"panel caption 1", kFont, 0, 80, 48, 8, kCorners},
      {"panel caption 2", kFont, 48, 80, 80, 8, kCorners},
      {"panel caption 3", kFont, 0, 88, 40, 8, kCorners},
      {"panel caption 4", kFont, 40, 88, 48, 8, kCorners},
      {"tiny digit 1", kFont, 92, 88, 4, 5, kPainted},
      {"loading caption", kFont, 0, 96, 128, 8, kCorners},
      // Frame pieces: a band three units deep on the outside, open towards the panel.
      {"frame top edge band", kFont, 16, 104, 8, 3, kSolid},
      {"frame top edge inside", kFont, 16, 107, 8, 5, kEmpty},
      {"frame bottom edge inside", kFont, 16, 112, 8, 5, kEmpty},
      {"frame bottom edge band", kFont, 16, 117, 8, 3, kSolid},
      {"frame left edge band", kFont, 24, 104, 3, 8, kSolid},
      {"frame left edge inside", kFont, 27, 104, 5, 8, kEmpty},
      {"frame right edge inside", kFont, 24, 112, 5, 8, kEmpty},
      {"frame right edge band", kFont, 29, 112, 3, 8, kSolid},
      {"frame top-left corner inside", kFont, 4, 108, 4, 4, kEmpty},
      {"frame bottom-right corner inside", kFont, 8, 112, 4, 4, kEmpty},
      {"chip help columns", kFont, 32, 104, 2, 13, kSolid},
      {"item cursor frame 0 centre", kFont, 68, 108, 8, 8, kEmpty},
      {"item cursor frame 3 centre", kFont, 116, 108, 8, 8, kEmpty},
      {"selection arrow frame 0", kFont, 96, 120, 8, 8, kNoHoles},
      {"selection arrow frame 2", kFont, 112, 120, 8, 8, kNoHoles},
      {"rule strip", kFont, 0, 124, 84, 4, kPainted},
  };
  for (const Cell& cell : cells) CheckCell(Loaded(), cell);
}

TEST(SheetCells, BlockSheetImagesAreWholeAndOverlaysKeyed) {
  // A whole area of blocks is one cell here, since a single key pixel anywhere in it fails kSolid.
  // The crack cells lie at y = 160 + 8 * kind and x = 120 - 8 * hits left: kind 9 with 4 left is
  // at 88, 232. The empty cell at x 96 is therefore kind 5 with 3 left.
  const Cell cells[] = {
      {"horizontal blocks", kBlock, 0, 0, 160, 80, kSolid},
      {"vertical blocks", kBlock, 0, 80, 80, 160, kSolid},
      {"square blocks", kBlock, 80, 80, 80, 80, kSolid},
      {"horizontal flash", kBlock, 128, 160, 16, 8, kSolid},
      {"vertical flash", kBlock, 144, 160, 8, 16, kSolid},
      {"square flash", kBlock, 128, 168, 8, 8, kSolid},
      {"menu tile", kBlock, 160, 120, 40, 40, kSolid},
      {"title logo", kBlock, 120, 176, 136, 64, kCorners},
      // Cracks the game draws: kinds 3 and 4 at one hit left, 5 at 1..2, 6 at 1..3, 9 at 1..4.
      {"crack kind 3, 1 left", kBlock, 112, 184, 8, 8, kPainted},
      {"crack kind 4, 1 left", kBlock, 112, 192, 8, 8, kPainted},
      {"crack kind 5, 2 left", kBlock, 104, 200, 8, 8, kPainted},
      {"crack kind 6, 3 left", kBlock, 96, 208, 8, 8, kPainted},
      {"crack kind 9, 4 left", kBlock, 88, 232, 8, 8, kPainted},
      {"crack kind 9, 1 left", kBlock, 112, 232, 8, 8, kPainted},
      {"no crack on a fresh kind 5", kBlock, 96, 200, 8, 8, kEmpty},
  };
  for (const Cell& cell : cells) CheckCell(Loaded(), cell);
}

TEST(SheetCells, GaugeSheetBarsLeaveTheirFramesVisible) {
  // The bar's two top rows must be transparent and the four below them painted, so a bar drawn
  // over its frame leaves the frame's upper edge in view.
  std::vector<Cell> cells = {
      {"item row frame", kGauge, 0, 96, 48, 8, kCorners},
      {"ten-step frame", kGauge, 48, 96, 40, 8, kCorners},
      {"ten-step bar above the steps", kGauge, 88, 96, 40, 2, kEmpty},
      {"ten-step bar", kGauge, 88, 98, 40, 4, kPainted},
  };
  // Seven of each, but with different steps: the charge and duration bars are 8 units apart, the
  // small bars 4 apart from y 56, and the icons 16 apart along one row. An icon needs clear
  // corners and, two units in from each side, a 12 by 12 core without a gap.
  for (std::int32_t i = 0; i < 7; ++i) {
    cells.push_back({"charge bar top rows", kGauge, 0, 8 * i, 40, 2, kEmpty});
    cells.push_back({"charge bar", kGauge, 0, 8 * i + 2, 40, 4, kPainted});
    cells.push_back({"duration bar", kGauge, 40, 8 * i, 88, 8, kPainted});
    cells.push_back({"small bar", kGauge, 0, 56 + 4 * i, 40, 4, kPainted});
    cells.push_back({"item icon", kGauge, 16 * i, 112, 16, 16, kCorners});
    cells.push_back({"item icon inside", kGauge, 16 * i + 2, 114, 12, 12, kSolid});
  }
  for (const Cell& cell : cells) CheckCell(Loaded(), cell);
}

TEST(SheetCells, EffectSheetSpritesAreKeyedOnBlack) {
  // The paddle's ends may be transparent along their outline, but its middle may not, because a
  // clear pixel there would show as a gap in the paddle.
  std::vector<Cell> cells = {
      {"paddle left end", kEffect, 16, 32, 8, 4, kNoHoles},
      {"paddle middle", kEffect, 24, 32, 8, 4, kSolid},
      {"paddle right end", kEffect, 32, 32, 8, 4, kNoHoles},
      {"shot", kEffect, 40, 40, 2, 8, kNoHoles},
      {"top wall", kEffect, 0, 48, 192, 8, kSolid},
      {"wall corners", kEffect, 192, 48, 16, 8, kSolid},
      {"side walls", kEffect, 192, 56, 16, 128, kSolid},
      {"guide marker centre", kEffect, 78 + 2, 44, 2, 2, kEmpty},
  };
  // Eight frames of 32 units fill the sheet's full width of 256 units.
  for (std::int32_t f = 0; f < 8; ++f)
    cells.push_back({"spark burst", kEffect, 32 * f, 0, 32, 32, kCorners});
  for (std::int32_t f = 0; f < 4; ++f) {
    cells.push_back({"paddle gun", kEffect, 0, 32 + 4 * f, 8, 4, kNoHoles});
    cells.push_back({"coin", kEffect, 96 + 8 * f, 32, 8, 8, kCorners});
    // The same coin cell a second time: a Cell carries one expectation, and the coin has to meet
    // both, clear corners and no holes.
    cells.push_back({"coin face", kEffect, 96 + 8 * f, 32, 8, 8, kNoHoles});
  }
  for (std::int32_t f = 0; f < 5; ++f)
    cells.push_back({"muzzle flash", kEffect, 48 + 6 * f, 32, 6, 8, kPainted});
  // All twelve cells need clear corners and some paint; only the first five, listed next, must be
  // free of holes as well.
  for (std::int32_t i = 0; i < 12; ++i)
    cells.push_back({"ball cell", kEffect, 48 + 6 * i, 42, 6, 6, kCorners});
  for (std::int32_t i : {0, 1, 2, 3, 4})
    cells.push_back({"ball", kEffect, 48 + 6 * i, 42, 6, 6, kNoHoles});
  // The count starts at 1, so the first particle is at x 160 and the sixteenth at 205, ending at
  // 208. With four rows that makes 64 cells.
  for (std::int32_t a = 1; a <= 16; ++a)
    for (std::int32_t top : {32, 35, 40, 43})
      cells.push_back({"spark particle", kEffect, 157 + 3 * a, top, 3, 3, kPainted});
  for (const Cell& cell : cells) CheckCell(Loaded(), cell);
}

TEST(SheetCells, HfontSheetCaptionsStandOnTheKey) {
  // The banner is checked whole and then in two parts, 65 + 71 = 136 units. The paint has to end
  // by unit 65 because 183 + 65 is exactly 248; paint further right would run into the number.
  std::vector<Cell> cells = {
      {"item stock banner", kHfont, 0, 48, 136, 12, kCorners},
      // Slid to its right end (x 183) the banner stops short of the stock number at x 248.
      {"item stock banner's plate", kHfont, 0, 48, 65, 12, kPainted},
      {"item stock banner beyond its plate", kHfont, 65, 48, 71, 12, kEmpty},
      {"result caption 1", kHfont, 0, 64, 80, 16, kCorners},
      {"result caption 2", kHfont, 0, 80, 96, 16, kCorners},
      {"miss caption", kHfont, 80, 64, 80, 16, kCorners},
      {"scatter caption", kHfont, 0, 96, 144, 16, kCorners},
      {"hit chain plate", kHfont, 0, 118, 88, 10, kCorners},
  };
  // Three rows of ten digits, 16 units each way: they take the sheet's full width of 160 units and
  // end at y 48, where the banner begins.
  for (std::int32_t r = 0; r < 3; ++r)
    for (std::int32_t d = 0; d < 10; ++d)
      cells.push_back({"large digit", kHfont, 16 * d, 16 * r, 16, 16, kCorners});
  for (const Cell& cell : cells) CheckCell(Loaded(), cell);
}

}  // namespace
