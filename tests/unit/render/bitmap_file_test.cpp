#include "render/bitmap_file.h"

#include <gtest/gtest.h>

#include "render_test_util.h"

namespace {

using render_test::BmpSpec;
using render_test::MakeBmp;
using render_test::MakeSurface;

std::vector<std::uint16_t> Pixels(const Surface& s) { return s.pixels; }

TEST(BitmapFileTest, EachDepthConvertsByTruncation) {
  struct Case {
    const char* name;
    BmpSpec spec;
    std::vector<std::uint16_t> topDownPixels;  // 2 x 2
  };
  // Spec fields: width, height (negative: top-down), bits, compression, colours used, palette,
  // masks, rows as stored.
  // clang-format off
  const Case cases[] = {
      {"24-bit bottom-up",
       {2, 2, 24, 0, 0, {}, {},
        {0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0, 0,     // bottom row: (128,0,0), white
         0x80, 0x00, 0x00, 0x07, 0x03, 0x07, 0, 0}},   // top row: (0,0,128), (7,3,7)
       {0x0010, 0x0000, 0x8000, 0xFFFF}},
      {"32-bit top-down",
       {2, -2, 32, 0, 0, {}, {},
        {0x80, 0x00, 0x00, 0xAA, 0x56, 0x34, 0x12, 0x00,
         0x00, 0x00, 0x80, 0x00, 0xFF, 0xFF, 0xFF, 0x00}},
       {0x0010, 0x11AA, 0x8000, 0xFFFF}},
      {"16-bit 5-5-5",
       {2, -2, 16, 0, 0, {}, {}, {0xFF, 0x7F, 0x1F, 0x00, 0xE0, 0x03, 0x00, 0x7C}},
       {0xFFDF, 0x001F, 0x07C0, 0xF800}},
      {"16-bit bit fields 5-6-5",
       {2, -2, 16, 3, 0, {}, {0xF800, 0x07E0, 0x001F},
        {0x34, 0x12, 0xFF, 0xFF, 0x01, 0x00, 0xE0, 0x07}},
       {0x1234, 0xFFFF, 0x0001, 0x07E0}},
      {"8-bit palette",
       {2, 2, 8, 0, 3, {0x000080, 0xFFFFFF, 0x800000}, {},
        {2, 7, 0, 0,     // bottom row: index 2, an index past the palette (black)
         0, 1, 0, 0}},   // top row
       {0x0010, 0xFFFF, 0x8000, 0x0000}},
  };
  // clang-format on
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> file = MakeBmp(c.spec);
    Surface s = MakeSurface(2, 2, 0xAAAA);
    ASSERT_TRUE(ReadBitmapIntoSurface(file, s)) << c.name;
    EXPECT_EQ(Pixels(s), c.topDownPixels) << c.name;

    platform::Picture32 picture;
    ASSERT_TRUE(DecodeBitmap(file, picture)) << c.name;
    EXPECT_EQ(picture.width, 2);
    EXPECT_EQ(picture.height, 2);
    EXPECT_EQ(picture.pixels.size(), 4u);
  }
}

TEST(BitmapFileTest, DecodeGivesOpaqueArgbTopDown) {
  BmpSpec spec;  // 2 x 2, 24 bits, bottom-up
  spec.width = 2;
  spec.height = 2;
  spec.rows = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0, 0,   // bottom row
               0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0, 0};  // top row
  platform::Picture32 picture;
  ASSERT_TRUE(DecodeBitmap(MakeBmp(spec), picture));
  EXPECT_EQ(picture.pixels,
            (std::vector<std::uint32_t>{0xFF131211u, 0xFF161514u, 0xFF030201u, 0xFF060504u}));
}

TEST(BitmapFileTest, OnlyTheTopLeftPartThatFitsIsWritten) {
  BmpSpec big;  // 3 x 2 white, top-down
  big.width = 3;
  big.height = -2;
  big.rows.assign(24, 0xFF);
  Surface small = MakeSurface(2, 1, 0);
  ASSERT_TRUE(ReadBitmapIntoSurface(MakeBmp(big), small));
  EXPECT_EQ(Pixels(small), (std::vector<std::uint16_t>{0xFFFF, 0xFFFF}));
  Surface large = MakeSurface(4, 3, 0);
  ASSERT_TRUE(ReadBitmapIntoSurface(MakeBmp(big), large));
  EXPECT_EQ(large.PixelAt(2, 1), 0xFFFF);
  EXPECT_EQ(large.PixelAt(3, 0), 0);
  EXPECT_EQ(large.PixelAt(0, 2), 0);
}

TEST(BitmapFileTest, BadFilesAreRefused) {
  const BmpSpec good{2, 2, 24, 0, 0, {}, {}, std::vector<std::uint8_t>(16, 0x40)};
  const std::vector<std::uint8_t> base = MakeBmp(good);
  platform::Picture32 decoded;
  ASSERT_TRUE(DecodeBitmap(base, decoded));

  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"header only", std::vector<std::uint8_t>(base.begin(), base.begin() + 20)});
  cases.push_back({"short pixel data", std::vector<std::uint8_t>(base.begin(), base.end() - 3)});
  auto patched = [&](const char* name, std::size_t at, std::uint32_t v, int bytes) {
    std::vector<std::uint8_t> f = base;
    render_test::PutLe(f, at, v, bytes);
    cases.push_back({name, f});
  };
  patched("magic", 0, 'B' | ('X' << 8), 2);
  patched("header size past the end", 14, 0x7FFFFFF0u, 4);
  patched("header size 20", 14, 20, 4);
  patched("width 0", 18, 0, 4);
  patched("negative width", 18, 0xFFFFFFFEu, 4);
  patched("height 0", 22, 0, 4);
  patched("most negative height", 22, 0x80000000u, 4);
  patched("huge width", 18, 0x7FFFFFFFu, 4);
  patched("7 bits per pixel", 28, 7, 2);
  patched("run-length compression", 30, 1, 4);
  patched("bit fields on 24 bits", 30, 3, 4);
  patched("pixel offset past the end", 10, 0xFFFFFFF0u, 4);
  {
    BmpSpec pal{2, 2, 8, 0, 0, {0x000080}, {}, std::vector<std::uint8_t>(8, 0)};
    // One entry given, none counted: the 256-entry palette runs past the end.
    cases.push_back({"palette past the end", MakeBmp(pal)});
  }
  for (const Case& c : cases) {
    Surface s = MakeSurface(2, 2, 0xAAAA);
    platform::Picture32 picture;
    EXPECT_FALSE(ReadBitmapIntoSurface(c.file, s)) << c.name;
    EXPECT_FALSE(DecodeBitmap(c.file, picture)) << c.name;
    EXPECT_EQ(Pixels(s), (std::vector<std::uint16_t>(4, 0xAAAA))) << c.name;
  }
}

TEST(BitmapFileTest, MissingFileIsRefused) {
  Surface s = MakeSurface(2, 2, 0);
  EXPECT_FALSE(LoadBitmapFile("/nonexistent/dir/none.bmp", s));
}

}  // namespace

namespace {

// A bottom-up palette bitmap of w x h with the given run-length stream (8 or 4 bits).
std::vector<std::uint8_t> RleBitmap(std::int32_t w, std::int32_t h, std::uint16_t bits,
                                    std::vector<std::uint8_t> stream) {
  BmpSpec spec{w,    h,
               bits, bits == 8 ? 1u : 2u,
               4,    {0x000000, 0xFF0000, 0x00FF00, 0x0000FF},
               {},   std::move(stream)};
  return MakeBmp(spec);
}

// Palette indices of the decoded picture, top row first.
std::vector<int> Indices(const platform::Picture32& p) {
  std::vector<int> out;
  for (std::uint32_t c : p.pixels) {
    const std::uint32_t rgb = c & 0xFFFFFF;
    out.push_back(rgb == 0xFF0000 ? 1 : rgb == 0x00FF00 ? 2 : rgb == 0x0000FF ? 3 : 0);
  }
  return out;
}

}  // namespace

TEST(BitmapFileTest, RunLengthPicturesOfBothDepthsDecode) {
  // 5 x 3, bottom row first. RLE8: runs of 3 red, 1 green and 1 blue on the bottom row, the end
  // of the line, a jump of one right and one up to the top row, a literal run of 3 (padded to a
  // word) and the end of the picture; the middle row stays index 0.
  const std::vector<std::uint8_t> rle8 = {3, 1, 1, 2, 1, 3, 0, 0, 0, 2,
                                          1, 1, 0, 3, 3, 3, 2, 0, 0, 1};
  // RLE4: the same picture; runs alternate the two nibbles of their byte, literal runs hold two
  // pixels a byte (three pixels in one word).
  const std::vector<std::uint8_t> rle4 = {3, 0x11, 1, 0x20, 1, 0x30, 0,    0, 0,
                                          2, 1,    1, 0,    3, 0x33, 0x20, 0, 1};
  const std::vector<int> expected = {0, 3, 3, 2, 0,   // top row
                                     0, 0, 0, 0, 0,   // untouched
                                     1, 1, 1, 2, 3};  // bottom row
  for (const auto& [bits, stream] : {std::pair{8, rle8}, std::pair{4, rle4}}) {
    SCOPED_TRACE(bits);
    platform::Picture32 picture;
    ASSERT_TRUE(DecodeBitmap(RleBitmap(5, 3, static_cast<std::uint16_t>(bits), stream), picture));
    EXPECT_EQ(Indices(picture), expected);
    Surface s = MakeSurface(5, 3, 0xAAAA);
    EXPECT_TRUE(
        ReadBitmapIntoSurface(RleBitmap(5, 3, static_cast<std::uint16_t>(bits), stream), s));
    EXPECT_EQ(s.PixelAt(1, 0), PixelFromRgb(0, 0, 255));
  }
}

TEST(BitmapFileTest, RunLengthStreamsThatLeaveThePictureAreRefused) {
  struct Case {
    const char* name;
    std::uint16_t bits;
    std::vector<std::uint8_t> stream;
  };
  const Case cases[] = {
      {"run past the line", 8, {6, 1, 0, 1}},
      {"literal run past the line", 8, {0, 6, 1, 1, 1, 1, 1, 1, 0, 1}},
      {"jump past the right edge", 8, {0, 2, 6, 0, 0, 1}},
      {"jump past the top", 8, {0, 2, 0, 4, 0, 1}},
      {"pixels above the top row", 8, {0, 0, 0, 0, 0, 0, 1, 1, 0, 1}},
      {"literal run cut short", 8, {0, 4, 1, 1}},
      {"jump cut short", 8, {0, 2, 1}},
      {"code cut in half", 8, {2, 1, 0}},
      {"4-bit run past the line", 4, {6, 0x11, 0, 1}},
      {"4-bit literal run cut short", 4, {0, 5, 0x11, 0x11}},
  };
  for (const Case& c : cases) {
    platform::Picture32 picture;
    Surface s = MakeSurface(5, 3, 0xAAAA);
    EXPECT_FALSE(DecodeBitmap(RleBitmap(5, 3, c.bits, c.stream), picture)) << c.name;
    EXPECT_FALSE(ReadBitmapIntoSurface(RleBitmap(5, 3, c.bits, c.stream), s)) << c.name;
  }
  // Top-down pictures cannot be run-length encoded.
  platform::Picture32 picture;
  EXPECT_FALSE(DecodeBitmap(RleBitmap(5, -3, 8, {0, 1}), picture));
  EXPECT_TRUE(DecodeBitmap(RleBitmap(5, 3, 8, {0, 1}), picture));
}
