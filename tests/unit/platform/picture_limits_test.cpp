/*
 * Checks that picture dimensions are read from the header alone and that sizes too large to decode
 * are refused. Helpers build bare headers with the size fields patched in and no pixel data behind
 * them. The first test sends these through ReadPictureSize for each format, and the second hands
 * sizes straight to PictureSizeAllowed.
 */
#include "platform/picture_limits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Writes the low n bytes of v, highest first: 480 in two bytes becomes 01 E0. The buffer must
// already reach at + n, as nothing here grows it.
void PutBig(Bytes& b, std::size_t at, std::uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * (n - 1 - i)));
}
void PutLittle(Bytes& b, std::size_t at, std::uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A 14-byte file header and a 40-byte info header. The height is signed, and the cast keeps its
// bits, so -480 goes in as a top-down bitmap.
Bytes Bmp(std::int32_t w, std::int32_t h) {
  Bytes b(54, 0);
  b[0] = 'B';
  b[1] = 'M';
  PutLittle(b, 14, 40, 4);
  PutLittle(b, 18, static_cast<std::uint32_t>(w), 4);
  PutLittle(b, 22, static_cast<std::uint32_t>(h), 4);
  return b;
}

Bytes Png(std::uint32_t w, std::uint32_t h) {
  // The length of 16 is given because the literal holds zero bytes, at which the string would
  // otherwise end. It covers the signature, the chunk length 13 and the chunk name.
  Bytes b = Text(std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));
  b.resize(33, 0);
  PutBig(b, 16, w, 4);
  PutBig(b, 20, h, 4);
  return b;
}

// An APP0 segment, then a baseline frame header.
Bytes Jpeg(std::uint32_t w, std::uint32_t h) {
  Bytes b = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x06, 'J', 'F', 'I', 'F',  0xFF, 0xC0,
             0x00, 0x0B, 8,    0,    0,    0,    0,   1,   1,   0x11, 0};
  // A JPEG frame header stores the height before the width.
  PutBig(b, 15, h, 2);
  PutBig(b, 17, w, 2);
  return b;
}

// A 2-colour global table, a graphic control extension, then the image descriptor.
Bytes Gif(std::uint32_t screenW, std::uint32_t screenH, std::uint32_t imageW,
          std::uint32_t imageH) {
  Bytes b = Text("GIF89a");
  b.resize(13 + 6, 0);
  PutLittle(b, 6, screenW, 2);
  PutLittle(b, 8, screenH, 2);
  // The top bit says that a global colour table follows; the low bits at 0 make it two colours,
  // the 6 bytes added above.
  b[10] = 0x80;
  for (int v : {0x21, 0xF9, 4, 0, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0, 0, 0, 0, 0, 0}) {
    b.push_back(static_cast<std::uint8_t>(v));
  }
  // The descriptor ends with width, height and one flag byte, so the width starts five bytes from
  // the end and the height three.
  PutLittle(b, b.size() - 5, imageW, 2);
  PutLittle(b, b.size() - 3, imageH, 2);
  return b;
}

Bytes Webp(const char* chunk) {
  // The file header has zero bytes too, so its 12 bytes are counted out before the chunk name is
  // added.
  Bytes b = Text(std::string("RIFF\0\0\0\0WEBP", 12) + chunk);
  b.resize(32, 0);
  return b;
}

TEST(PictureLimits, SizesComeFromEveryHeader) {
  Bytes vp8 = Webp("VP8 ");
  PutLittle(vp8, 26, 640, 2);
  PutLittle(vp8, 28, 480, 2);
  Bytes vp8l = Webp("VP8L");
  // Lossless WebP packs width - 1 and height - 1 into 14 bits each, so 639 and 479 stand for 640 x
  // 480.
  PutLittle(vp8l, 21, (639u) | (479u << 14), 4);
  Bytes vp8x = Webp("VP8X");
  // The extended header also stores each side less one, in three bytes: 29999 means 30000.
  PutLittle(vp8x, 24, 29999, 3);
  PutLittle(vp8x, 27, 29999, 3);
  Bytes qoi = Text("qoif");
  qoi.resize(14, 0);
  PutBig(qoi, 4, 640, 4);
  PutBig(qoi, 8, 480, 4);
  Bytes pcx(128, 0);
  pcx[0] = 0x0A;
  pcx[1] = 5;
  pcx[2] = 1;
  // PCX gives the last column and row, inclusive. With the first ones at 0, 639 - 0 + 1 = 640.
  PutLittle(pcx, 8, 639, 2);
  PutLittle(pcx, 10, 479, 2);
  Bytes tga(18, 0);
  PutLittle(tga, 12, 640, 2);
  PutLittle(tga, 14, 480, 2);
  struct Case {
    const char* name;
    Bytes bytes;
    const char* fileName;
    std::int64_t width, height;
  };
  // INT_MIN rows come out as 2147483648, which no 32-bit int can hold, so the sizes are 64-bit.
  // The GIF's image is larger than its 64 x 64 screen, and the image's size is the one expected.
  // The TGA header has no signature, so the file name decides, in either case of letters.
  const std::vector<Case> cases = {
      {"bitmap", Bmp(640, 480), "a.bmp", 640, 480},
      {"top-down bitmap", Bmp(640, -480), "a.bmp", 640, 480},
      {"bitmap of INT_MIN rows", Bmp(16, INT32_MIN), "a.bmp", 16, 2147483648ll},
      {"png", Png(30000, 30000), "a.png", 30000, 30000},
      {"jpeg", Jpeg(640, 480), "a.jpg", 640, 480},
      {"gif", Gif(64, 64, 640, 480), "a.gif", 640, 480},
      {"webp lossy", vp8, "a.webp", 640, 480},
      {"webp lossless", vp8l, "a.webp", 640, 480},
      {"webp extended", vp8x, "a.webp", 30000, 30000},
      {"qoi", qoi, "a.qoi", 640, 480},
      {"pnm with a comment", Text("P6\n# made by hand\n640 480\n255\n"), "a.ppm", 640, 480},
      {"pam", Text("P7\nWIDTH 640\nHEIGHT 480\nDEPTH 3\nMAXVAL 255\nENDHDR\n"), "a.pam", 640, 480},
      {"pcx", pcx, "a.pcx", 640, 480},
      {"tga by its name", tga, "A.TGA", 640, 480},
  };
  for (const Case& c : cases) {
    PictureSize size;
    ASSERT_TRUE(ReadPictureSize(c.bytes, c.fileName, size)) << c.name;
    EXPECT_EQ(size.width, c.width) << c.name;
    EXPECT_EQ(size.height, c.height) << c.name;
  }
  // Cut headers, unknown formats and a TGA under another name give no size.
  const Bytes png = Png(1, 1);
  // The PNG stops after its width, and the JPEG reaches its scan data before any frame header. The
  // TGA bytes fail here only because the name ends in .png.
  for (const Bytes& b : {Bytes(png.begin(), png.begin() + 20), Text("II*\0"), Bytes{}, tga,
                         Bytes{0xFF, 0xD8, 0xFF, 0xDA, 0, 2}, Text("P6\n")}) {
    PictureSize size;
    EXPECT_FALSE(ReadPictureSize(b, "a.png", size));
  }
}

TEST(PictureLimits, AtMost8192ASideAnd16MegapixelsInAll) {
  std::string reason;
  // 4096 * 4096 and 8192 * 2048 are both 16777216 pixels, exactly the limit, which is still
  // allowed.
  for (const PictureSize& size : {PictureSize{4096, 4096}, PictureSize{8192, 2048},
                                  PictureSize{2048, 8192}, PictureSize{1, 1}}) {
    EXPECT_TRUE(PictureSizeAllowed(size, reason)) << size.width << " x " << size.height;
  }
  for (const PictureSize& size : {PictureSize{8193, 10}, PictureSize{10, 8193}, PictureSize{0, 10},
                                  PictureSize{10, -1}, PictureSize{30000, 30000}}) {
    // Cleared so that the message of the size before cannot satisfy the search.
    reason.clear();
    EXPECT_FALSE(PictureSizeAllowed(size, reason)) << size.width << " x " << size.height;
    EXPECT_NE(reason.find("8192"), std::string::npos) << reason;
  }
  // The size of a JPEG that would take 589 MB to decode, and one pixel row past the limit.
  for (const PictureSize& size : {PictureSize{8000, 8000}, PictureSize{4096, 4097}}) {
    reason.clear();
    EXPECT_FALSE(PictureSizeAllowed(size, reason)) << size.width << " x " << size.height;
    EXPECT_NE(reason.find("16 megapixels"), std::string::npos) << reason;
  }
}

}  // namespace
}  // namespace platform
