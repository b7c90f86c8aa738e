/*
 * Checks the 16-bit blends bit for bit, with expected values that hold two 5-6-5 pixels in one
 * 32-bit number, the left pixel in the low half. Small helpers blend a single pair on 2 x 1
 * surfaces and are checked against literal tables; the wide-span test then uses those same helpers
 * as its reference for long rows. Clipping is tested separately through Blend and BlendRect, with
 * colours chosen so that the arithmetic is exact. The blends read the global blender, so a test
 * that depends on the mask sets MaskColor before it draws, and the fixture resets that state ahead
 * of each test.
 */
#include "render/blender.h"

#include <gtest/gtest.h>

#include "render/surface.h"
#include "render_test_util.h"

namespace {

using render_test::MakeSurface;
using render_test::PairAt;
using render_test::SetPair;

class BlenderTest : public ::testing::Test {
 protected:
  // The tests write MaskColor and wideLoops in a global object, so without this reset a result
  // could depend on which test ran before.
  void SetUp() override { ResetBlender(); }
};

// The three pair values have the left pixel in the low 16 bits: source 0x07E0F81F is 0xF81F on the
// left and 0x07E0 on the right.
struct PairCase {
  std::int32_t type;
  std::uint32_t dest;
  std::uint32_t source;
  std::uint32_t expected;
};

// The surfaces are exactly one pair wide, so the result has no neighbours and no odd pixel in it.
// WideSpansMatchPairByPair relies on this to get the reference value for a pair.
std::uint32_t BlendOnePair(std::int32_t type, std::uint32_t d, std::uint32_t s) {
  Surface dest = MakeSurface(2, 1);
  Surface source = MakeSurface(2, 1);
  SetPair(dest, 0, 0, d);
  SetPair(source, 0, 0, s);
  DirectBlend(dest.View(), 0, 0, type, {0, 0, 2, 1}, source.View());
  return PairAt(dest, 0, 0);
}

TEST_F(BlenderTest, DirectBlendPairs) {
  // Multiplying by 0x10001 copies the 16-bit pixel into both halves, giving 0xF81FF81F, the
  // doubled form that PickMaskColor also stores.
  blender.MaskColor = 0xF81Fu * 0x10001u;
  // The half blend shifts both pixels right by one, clears the bits that crossed into the next
  // channel with 0x7BEF, and adds. For the right pixel of the masked case, 0x5678 gives 0x2B2C and
  // 0x07E0 gives 0x03E0, together 0x2F0C; the left pixel keeps 0x1234 because its source is the
  // mask colour.
  const PairCase cases[] = {
      // additive: black source skipped, white saturates (the lowest bits come from carries)
      {blendAdd, 0x12345678u, 0x00000000u, 0x12345678u},
      {blendAdd, 0x00000000u, 0xFFFFFFFFu, 0xF7DEF7DEu},
      {blendAdd, 0x12345678u, 0xFFFFFFFFu, 0xFFFFFFBEu},
      {blendAdd, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFBFFFBEu},
      {blendAdd, 0x12345678u, 0x9ABCDEF0u, 0xA4BFFFBEu},
      // the red carry of the left pixel lands in the right pixel's blue: deliberate
      {blendAdd, 0x0000F800u, 0x0000F800u, 0x0001F000u},
      // subtractive: white source skipped, black floors
      {blendSub, 0x12345678u, 0xFFFFFFFFu, 0x12345678u},
      {blendSub, 0x12345678u, 0x00000000u, 0x00400001u},
      {blendSub, 0x12345678u, 0x9ABCDEF0u, 0x00733D6Bu},
      // half, per pixel: the left source pixel is the mask colour, the right one is blended
      {blendHalf, 0x56781234u, 0x07E0F81Fu, 0x2F0C1234u},
      {blendHalf, 0x00000000u, 0x00000000u, 0x00000000u},
      // types without a fixed blend draw nothing
      {3, 0x12345678u, 0x9ABCDEF0u, 0x12345678u},
      {4, 0x12345678u, 0x9ABCDEF0u, 0x12345678u},
      {-1, 0x12345678u, 0x9ABCDEF0u, 0x12345678u},
  };
  for (const PairCase& c : cases) {
    EXPECT_EQ(BlendOnePair(c.type, c.dest, c.source), c.expected)
        << "type " << c.type << std::hex << " d " << c.dest << " s " << c.source;
  }
}

TEST_F(BlenderTest, ScaleFollowsTheTermTable) {
  struct ScaleCase {
    std::int32_t n;
    std::uint32_t white;  // scale of 0xFFFFFFFF
    std::uint32_t mixed;  // scale of 0x12345678
  };
  // The factor is n sixteenths, built from terms that are truncated one by one, so a row can be
  // lower than the exact product. For white, n = 3 is the sum of the rows for 1 and 2: 0x0861 +
  // 0x18E3 = 0x2144, which leaves red at 4 although 31 * 3 / 16 truncates to 5. Replacing the
  // terms by a plain multiplication would change these values.
  const ScaleCase cases[] = {
      {1, 0x08610861u, 0x00210061u},  {2, 0x18E318E3u, 0x004208C3u},
      {3, 0x21442144u, 0x00630924u},  {4, 0x39E739E7u, 0x00851186u},
      {5, 0x42484248u, 0x00A611E7u},  {6, 0x52CA52CAu, 0x00C71A49u},
      {7, 0x7BAF7BAFu, 0x09092AEBu},  {8, 0x7BEF7BEFu, 0x090A2B2Cu},
      {9, 0x84508450u, 0x092B2B8Du},  {10, 0xAD35AD35u, 0x116D3C2Fu},
      {11, 0xBDB7BDB7u, 0x118E4491u}, {12, 0xC618C618u, 0x11AF44F2u},
      {13, 0xDEBBDEBBu, 0x11D14D54u}, {14, 0xE71CE71Cu, 0x11F24DB5u},
      {15, 0xF79EF79Eu, 0x12135617u},
  };
  for (const ScaleCase& c : cases) {
    EXPECT_EQ(ScalePair565(0xFFFFFFFFu, c.n), c.white) << "n " << c.n;
    EXPECT_EQ(ScalePair565(0x12345678u, c.n), c.mixed) << "n " << c.n;
  }
}

// Same arrangement as BlendOnePair, with an alpha from 0 to 255 passed on to the blend.
std::uint32_t AlphaOnePair(std::int32_t type, std::int32_t alpha, std::uint32_t d,
                           std::uint32_t s) {
  Surface dest = MakeSurface(2, 1);
  Surface source = MakeSurface(2, 1);
  SetPair(dest, 0, 0, d);
  SetPair(source, 0, 0, s);
  DirectAlphaBlend(dest.View(), 0, 0, type, alpha, {0, 0, 2, 1}, source.View());
  return PairAt(dest, 0, 0);
}

TEST_F(BlenderTest, AlphaBlendUsesOnlyTheTopFourBits) {
  // d = 0x12345678; type 3 mixes white, type 0 adds white, type 2 takes black away.
  struct AlphaCase {
    std::int32_t n;
    std::uint32_t mix;
    std::uint32_t add;
    std::uint32_t sub;
  };
  // The mix is the source scaled by n plus the destination scaled by 16 - n, using the table of
  // ScaleFollowsTheTermTable. For n = 15 the left pixel is 0xF79E + 0x0061 = 0xF7FF. The additive
  // column also loses the lowest bit of each channel before the sum: for n = 1, 0x5678 becomes
  // 0x5658 and the scaled white 0x0861 becomes 0x0040, giving 0x5698.
  const AlphaCase cases[] = {
      {1, 0x1A745E78u, 0x12545698u, 0x19F55E39u},  {2, 0x2AD56698u, 0x22D6671Au, 0x09734DB7u},
      {3, 0x33156E98u, 0x3358779Cu, 0x08F13D35u},  {4, 0x4B967ED9u, 0x43DA8F9Eu, 0x086F2CB3u},
      {5, 0x53D686D9u, 0x545C9FBEu, 0x006D1C31u},  {6, 0x64378EF9u, 0x64DEAFBEu, 0x006B0BAFu},
      {7, 0x84DAA73Cu, 0x85BECFFEu, 0x00260AEBu},  {8, 0x84F9A71Bu, 0x85FECFBEu, 0x00660AABu},
      {9, 0x8D59AF3Bu, 0x967EDFBEu, 0x00640A29u},  {10, 0xADFCC77Eu, 0xB73EFFFEu, 0x00200965u},
      {11, 0xBE5DCF9Eu, 0xC7BFFFFEu, 0x000008E3u}, {12, 0xC69DD79Eu, 0xDFBFFFFEu, 0x00000861u},
      {13, 0xDF1EE7DFu, 0xEFBFFFFEu, 0x00000041u}, {14, 0xE75EEFDFu, 0xFFBFFFFEu, 0x00000041u},
      {15, 0xF7BFF7FFu, 0xFFBFFFFEu, 0x00000041u},
  };
  const std::uint32_t d = 0x12345678u;
  for (const AlphaCase& c : cases) {
    // These are the two ends of the range that shares one n, so a blend that looked at the low
    // four bits of alpha would fail at one of them.
    for (std::int32_t alpha : {16 * c.n, 16 * c.n + 15}) {
      EXPECT_EQ(AlphaOnePair(blendMixNoMask, alpha, d, 0xFFFFFFFFu), c.mix) << "alpha " << alpha;
      // MaskColor is not set in this test, and the white source is expected to mix here, so both
      // mixing types must agree. They differ only in how they treat the mask colour, which the
      // next test covers.
      EXPECT_EQ(AlphaOnePair(blendHalf, alpha, d, 0xFFFFFFFFu), c.mix) << "alpha " << alpha;
      EXPECT_EQ(AlphaOnePair(blendAdd, alpha, d, 0xFFFFFFFFu), c.add) << "alpha " << alpha;
      EXPECT_EQ(AlphaOnePair(blendSub, alpha, d, 0x00000000u), c.sub) << "alpha " << alpha;
    }
  }
  // 255 is 15/16, not opaque.
  EXPECT_EQ(AlphaOnePair(blendMixNoMask, 255, d, 0xFFFFFFFFu), 0xF7BFF7FFu);
}

TEST_F(BlenderTest, AlphaBlendSkipsAndRefuses) {
  blender.MaskColor = 0xF81Fu * 0x10001u;
  const std::uint32_t d = 0x12345678u;
  // Below 16 the top four bits of alpha are zero, so n is 0 and the destination must stay as it
  // is, low bits included.
  for (std::int32_t alpha = 0; alpha < 16; ++alpha) {
    for (std::int32_t type = 0; type <= 3; ++type) {
      EXPECT_EQ(AlphaOnePair(type, alpha, d, 0x9ABCDEF0u), d) << "type " << type;
    }
  }
  // Each of these source pairs is the one its type skips: black for additive, white for
  // subtractive, a doubled mask colour for half. The skip is visible because an actual blend would
  // disturb the low bits of the destination.
  EXPECT_EQ(AlphaOnePair(blendAdd, 128, d, 0u), d);
  EXPECT_EQ(AlphaOnePair(blendSub, 128, d, 0xFFFFFFFFu), d);
  EXPECT_EQ(AlphaOnePair(blendHalf, 128, d, 0xF81FF81Fu), d);
  // Only a pair with both pixels the mask colour is skipped.
  EXPECT_NE(AlphaOnePair(blendHalf, 128, d, 0x0000F81Fu), d);
  // blendMixNoMask mixes the mask colour like any other source pixel.
  EXPECT_NE(AlphaOnePair(blendMixNoMask, 128, d, 0xF81FF81Fu), d);
  EXPECT_EQ(AlphaOnePair(4, 128, d, 0x9ABCDEF0u), d);
}

struct RectCase {
  std::int32_t type;
  std::uint32_t rgb;
  std::uint32_t dest;
  std::uint32_t expected;
};

TEST_F(BlenderTest, BlendRectPairs) {
  // The fill colour is first truncated to 5-6-5, then blended like a source pixel. For 0x123456
  // that is 0x11AA; its half, 0x08C5, plus half of 0x5678, 0x2B2C, gives 0x33F1. The additive rows
  // with colour 0 are the destination with 0x0861 set by OR in both pixels, as in 0x5678 becoming
  // 0x5E79.
  const RectCase cases[] = {
      // colour 0 additive only sets the four lowest channel bits
      {blendAdd, 0x000000u, 0x00000000u, 0x08610861u},
      {blendAdd, 0x000000u, 0x12345678u, 0x1A755E79u},
      {blendAdd, 0x123456u, 0x12345678u, 0x2BFF6FFFu},
      // colour 0 half halves every channel
      {blendHalf, 0x000000u, 0xFFFFFFFFu, 0x7BEF7BEFu},
      {blendHalf, 0x123456u, 0x12345678u, 0x11CF33F1u},
      {blendSub, 0x123456u, 0x12345678u, 0x00000004u},
      {blendSub, 0xFFFFFFu, 0x12345678u, 0x12145618u},
      {3, 0x123456u, 0x12345678u, 0x12345678u},
      {7, 0x123456u, 0x12345678u, 0x12345678u},
  };
  for (const RectCase& c : cases) {
    Surface s = MakeSurface(2, 1);
    SetPair(s, 0, 0, c.dest);
    DirectBlendRect(s.View(), {0, 0, 2, 1}, c.type, c.rgb);
    EXPECT_EQ(PairAt(s, 0, 0), c.expected) << "type " << c.type << std::hex << " rgb " << c.rgb;
  }
}

TEST_F(BlenderTest, ColourConversionTruncates) {
  EXPECT_EQ(PixelFromColor24(0x000080u), 0x0010u);
  EXPECT_EQ(PixelFromRgb(0, 0, 128), 0x0010u);
  EXPECT_EQ(PixelFromColor24(0xFFFFFFu), 0xFFFFu);
  // Red 0x12 keeps 2, green 0x34 keeps 13 and blue 0x56 keeps 10, so the pixel is 0x1000 + 0x01A0
  // + 0x000A. The next case has each channel just below its first step, 8 for red and blue and 4
  // for green, and so becomes black.
  EXPECT_EQ(PixelFromColor24(0x123456u), 0x11AAu);
  EXPECT_EQ(PixelFromColor24(0x070307u), 0x0000u);
}

// A row of source pixels whose additive blend onto black is exact: (i + 1) << 12.
Surface Ramp(std::int32_t w, std::int32_t h) {
  // The steps of 0x1000 leave the lowest bit of each channel clear, so the additive blend drops
  // nothing. Keep w at 15 or less: at x = 15 the value would wrap to 0 in 16 bits.
  Surface s = MakeSurface(w, h);
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) s.Row(y)[x] = static_cast<std::uint16_t>((x + 1) << 12);
  }
  return s;
}

std::vector<std::uint16_t> Row0(const Surface& s) { return {s.Row(0), s.Row(0) + s.width}; }

TEST_F(BlenderTest, SurfaceBlendClipping) {
  const Surface source = Ramp(8, 2);
  const auto v = [](int i) { return static_cast<std::uint16_t>((i + 1) << 12); };
  struct ClipCase {
    std::int32_t x;
    std::int32_t y;
    platform::Rect src;
    std::vector<std::uint16_t> row0;
  };
  // A position outside the destination trims the span, but a source rectangle outside the source
  // is refused, not trimmed. A reversed source rectangle also draws nothing, unlike the reversed
  // rectangle in BlendRectClipping. At x = -3 five columns remain, which makes two pairs and one
  // untouched pixel.
  const ClipCase cases[] = {
      // x = -3: source columns from 3; a span of 5 leaves its odd last pixel alone
      {-3, 0, {0, 0, 8, 1}, {v(3), v(4), v(5), v(6), 0, 0, 0, 0}},
      {6, 0, {0, 0, 8, 1}, {0, 0, 0, 0, 0, 0, v(0), v(1)}},
      {2, 0, {2, 0, 6, 1}, {0, 0, v(2), v(3), v(4), v(5), 0, 0}},
      {0, -1, {0, 0, 4, 2}, {v(0), v(1), v(2), v(3), 0, 0, 0, 0}},
      // a source rectangle past the source's right edge is refused whole
      {0, 0, {4, 0, 12, 1}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {0, 0, {-1, 0, 4, 1}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {0, 0, {0, 1, 4, 3}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {9, 0, {0, 0, 2, 1}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {8, 0, {0, 0, 2, 1}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {-9, 0, {0, 0, 8, 1}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {0, 0, {6, 0, 2, 1}, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const ClipCase& c : cases) {
    Surface dest = MakeSurface(8, 2);
    Blend(dest, c.x, c.y, blendAdd, c.src, source);
    EXPECT_EQ(Row0(dest), c.row0) << "x " << c.x << " y " << c.y << " l " << c.src.left;
  }
}

TEST_F(BlenderTest, HalfBlendCoversAnOddSpanPixelByPixel) {
  // The mask pixel sits in the middle of the span, so the pixels on both sides must still be
  // blended, each from white over black to 0x7BEF. The fourth destination pixel lies outside the
  // span.
  blender.MaskColor = 0x0800u * 0x10001u;
  Surface source = MakeSurface(3, 1, 0xFFFF);
  source.Row(0)[1] = 0x0800;
  Surface dest = MakeSurface(4, 1, 0x0000);
  DirectBlend(dest.View(), 0, 0, blendHalf, {0, 0, 3, 1}, source.View());
  EXPECT_EQ(Row0(dest), (std::vector<std::uint16_t>{0x7BEF, 0x0000, 0x7BEF, 0x0000}));
  // The pair blends stop before an odd last pixel.
  Surface dest2 = MakeSurface(4, 1, 0x0000);
  DirectBlend(dest2.View(), 0, 0, blendAdd, {0, 0, 3, 1}, source.View());
  EXPECT_EQ(dest2.Row(0)[2], 0x0000);
}

TEST_F(BlenderTest, BlendRectClipping) {
  struct RectClip {
    platform::Rect rect;
    std::vector<std::uint16_t> row0;
  };
  const std::uint16_t h = 0x7BEF;  // white halved
  const std::uint16_t w = 0xFFFF;
  // A reversed rectangle is put in order before clipping, so (4,1)-(-2,0) halves the same four
  // pixels as (-2,0)-(4,1). A width of 3 halves one pair and leaves the third pixel white, and the
  // rectangle on row 1 must leave row 0 alone.
  const RectClip cases[] = {
      {{-2, 0, 4, 1}, {h, h, h, h, w, w, w, w}}, {{4, 1, -2, 0}, {h, h, h, h, w, w, w, w}},
      {{6, 0, 10, 1}, {w, w, w, w, w, w, h, h}}, {{0, 0, 3, 1}, {h, h, w, w, w, w, w, w}},
      {{9, 0, 12, 1}, {w, w, w, w, w, w, w, w}}, {{-4, 0, -1, 1}, {w, w, w, w, w, w, w, w}},
      {{0, 1, 8, 2}, {w, w, w, w, w, w, w, w}},
  };
  for (const RectClip& c : cases) {
    Surface s = MakeSurface(8, 2, 0xFFFF);
    BlendRect(s, c.rect, blendHalf, 0x000000u);
    EXPECT_EQ(Row0(s), c.row0) << "l " << c.rect.left << " r " << c.rect.right;
  }
}

// Wide spans run eight pairs a step (AVX2 build), then four, then one; each pair must come out as
// if blended on its own, and the odd last pixel must stay.
TEST_F(BlenderTest, WideSpansMatchPairByPair) {
  blender.MaskColor = 0xF81Fu * 0x10001u;
  // With 31 pixels, the eight-pair step covers x 0 to 15, the four-pair step 16 to 23, the single
  // pairs 24 to 29, and x 30 is the odd pixel. Another width needs the special pairs below moved
  // too.
  constexpr std::int32_t kWidth = 31;  // 8 + 4 + 3 pairs and an odd pixel
  Surface source = MakeSurface(kWidth, 1);
  Surface start = MakeSurface(kWidth, 1);
  std::uint32_t seed = 99;
  for (std::int32_t x = 0; x < kWidth; ++x) {
    // The unsigned arithmetic wraps, so the fixed seed gives the same pixels on every run.
    seed = seed * 1103515245u + 12345u;
    source.Row(0)[x] = static_cast<std::uint16_t>(seed >> 16);
    start.Row(0)[x] = static_cast<std::uint16_t>(seed >> 8);
  }
  // Pairs the blends skip, and pixels the mix skips, in each part of the span.
  SetPair(source, 2, 0, 0u);
  // A skipped pair inside a wide step must keep its destination while the other pairs in that step
  // are blended. The single mask pixels at odd x test a pair that is masked on one side.
  SetPair(source, 6, 0, 0xFFFFFFFFu);
  SetPair(source, 10, 0, 0xF81FF81Fu);
  source.Row(0)[13] = 0xF81F;
  SetPair(source, 18, 0, 0u);
  SetPair(source, 20, 0, 0xF81FF81Fu);
  source.Row(0)[23] = 0xF81F;
  SetPair(source, 24, 0, 0xFFFFFFFFu);
  SetPair(source, 26, 0, 0xF81FF81Fu);
  source.Row(0)[29] = 0xF81F;
  // Both builds of the loops: the baseline one and, where the processor has it, the AVX2 one.
  for (const bool wide : {false, WideLoopsAvailable()}) {
    blender.wideLoops = wide;
    SCOPED_TRACE(wide ? "wide loops" : "baseline loops");
    for (std::int32_t type = 0; type <= 3; ++type) {
      // The value -1 is a marker for the blend without alpha. The others include 16, the smallest
      // alpha that draws, and 255, which counts as 15 sixteenths.
      for (std::int32_t alpha : {-1, 16, 100, 128, 255}) {
        Surface dest = start;
        if (alpha < 0) {
          DirectBlend(dest.View(), 0, 0, type, {0, 0, kWidth, 1}, source.View());
        } else {
          DirectAlphaBlend(dest.View(), 0, 0, type, alpha, {0, 0, kWidth, 1}, source.View());
        }
        for (std::int32_t x = 0; x + 1 < kWidth; x += 2) {
          const std::uint32_t d = PairAt(start, x, 0);
          const std::uint32_t s = PairAt(source, x, 0);
          // A two-pixel span is too short for the wide steps, so this value comes from the
          // one-pair path even while wideLoops is set.
          const std::uint32_t alone =
              alpha < 0 ? BlendOnePair(type, d, s) : AlphaOnePair(type, alpha, d, s);
          EXPECT_EQ(PairAt(dest, x, 0), alone)
              << "type " << type << " alpha " << alpha << " x " << x;
        }
        if (alpha < 0 && type == blendHalf) {
          // The per-pixel blend also covers the odd last pixel.
          const std::uint16_t last = start.Row(0)[kWidth - 1];
          const std::uint16_t src = source.Row(0)[kWidth - 1];
          // The plain formula is enough here because the mask pixels are placed no further than x
          // = 29.
          EXPECT_EQ(dest.Row(0)[kWidth - 1], ((last >> 1) & 0x7BEF) + ((src >> 1) & 0x7BEF));
        } else {
          EXPECT_EQ(dest.Row(0)[kWidth - 1], start.Row(0)[kWidth - 1]);
        }
      }
    }
    for (std::int32_t type = 0; type <= 2; ++type) {
      Surface dest = start;
      DirectBlendRect(dest.View(), {0, 0, kWidth, 1}, type, 0x406080u);
      for (std::int32_t x = 0; x + 1 < kWidth; x += 2) {
        Surface one = MakeSurface(2, 1);
        // The reference starts from the untouched copy, since dest has already been blended.
        SetPair(one, 0, 0, PairAt(start, x, 0));
        DirectBlendRect(one.View(), {0, 0, 2, 1}, type, 0x406080u);
        EXPECT_EQ(PairAt(dest, x, 0), PairAt(one, 0, 0)) << "rect type " << type << " x " << x;
      }
      EXPECT_EQ(dest.Row(0)[kWidth - 1], start.Row(0)[kWidth - 1]);
    }
  }
}

TEST_F(BlenderTest, PickMaskColorDoublesThePixel) {
  Surface s = MakeSurface(4, 4);
  s.Row(2)[3] = 0xABCD;
  PickMaskColor(s, 3, 2);
  EXPECT_EQ(blender.MaskColor, 0xABCDABCDu);
  PickMaskColor(s, 4, 2);  // outside: unchanged
  EXPECT_EQ(blender.MaskColor, 0xABCDABCDu);
}

}  // namespace
