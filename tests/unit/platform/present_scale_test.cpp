#include "platform/present_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "app/display.h"

namespace platform {

// Found by argument-dependent lookup from the test messages.
static std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// The whole road from the settings to the screen: the game's geometry on the back buffer, then
// the back buffer fitted onto the output.
struct ScreenCase {
  const char* name;
  bool windowMode;
  std::int32_t scaling;
  std::int32_t back, backHeight;  // the back buffer: full-screen or window resolution
  std::int32_t out, outHeight;    // the screen or the window's client area
  Rect shown;
  std::int32_t factor;
  bool linear;
};

const ScreenCase kScreens[] = {
    // 1440 x 1080 fitted, 2.25 times: 2x then linear, 240 columns of bars each side.
    {"1920x1080 fit", false, 2, 1920, 1080, 1920, 1080, {240, 0, 1680, 1080}, 2, true},
    // 1920 x 1440 fitted is exactly 3x: no linear pass.
    {"2560x1440 fit", false, 2, 2560, 1440, 2560, 1440, {320, 0, 2240, 1440}, 3, false},
    // 1024 x 768 fitted, 1.6 times.
    {"1366x768 fit", false, 2, 1366, 768, 1366, 768, {170, 0, 1194, 768}, 1, true},
    // 2880 x 2160 fitted, 4.5 times: 4x then linear.
    {"3840x2160 fit", false, 2, 3840, 2160, 3840, 2160, {480, 0, 3360, 2160}, 4, true},
    // A 640 x 480 window resized to 1000 x 700: 933 x 700 in 4:3, bars left and right.
    {"window resized", true, 0, 640, 480, 1000, 700, {33, 0, 966, 700}, 1, true},
    {"window doubled", true, 0, 640, 480, 1280, 960, {0, 0, 1280, 960}, 2, false},
    {"window as made", true, 0, 640, 480, 640, 480, {0, 0, 640, 480}, 1, false},
    // 3x fills 15/16 of 2048 x 1536: kept whole, with 64 and 48 more pixels of bars.
    {"2048x1536 fit", false, 2, 2048, 1536, 2048, 1536, {64, 48, 1984, 1488}, 3, false},
    {"1280x960 doubled", false, 1, 1280, 960, 1280, 960, {0, 0, 1280, 960}, 2, false},
    {"1920x1080 unscaled", false, 0, 1920, 1080, 1920, 1080, {640, 300, 1280, 780}, 1, false},
    // An 800 x 600 full screen on a 1920 x 1080 desktop: the back buffer is 1.8 times.
    {"800x600 on 1920x1080", false, 0, 800, 600, 1920, 1080, {384, 108, 1536, 972}, 1, true},
    // 63 rows left over: 31 above the picture and 32 below (the offset rounds down).
    {"window 1280x1023", true, 0, 640, 480, 1280, 1023, {0, 31, 1280, 991}, 2, false},
};

TEST(PresentScale, GeometryTable) {
  for (const ScreenCase& c : kScreens) {
    SCOPED_TRACE(c.name);
    PresentGeometry g;
    ComputePresentGeometry(g, c.windowMode, c.scaling, c.back, c.backHeight, c.back, c.backHeight);
    const bool stretched = c.windowMode || c.scaling != 0;
    const Rect& r = g.presentRect;
    const Rect picture = stretched ? Rect{2 * r.left, 2 * r.top, 2 * r.right, 2 * r.bottom}
                                   : Rect{2 * g.presentOffsetX, 2 * g.presentOffsetY,
                                          2 * g.presentOffsetX + 640, 2 * g.presentOffsetY + 480};
    const PresentPlan plan =
        PlanPresent({0, 0, 640, 480}, picture, c.back, c.backHeight, c.out, c.outHeight);
    EXPECT_TRUE(SameRect(plan.shown, c.shown)) << plan.shown;
    EXPECT_TRUE(SameRect(plan.visible, c.shown)) << plan.visible;
    EXPECT_EQ(plan.factorX, c.factor);
    EXPECT_EQ(plan.factorY, c.factor);
    EXPECT_EQ(plan.linearX, c.linear);
    EXPECT_EQ(plan.linearY, c.linear);
  }
}

TEST(PresentScale, StretchedAndClippedPictures) {
  // Scaling 3 on 1920 x 1080: 3x across exactly, 2.25 down, so only the rows are blended.
  PresentPlan p = PlanPresent({0, 0, 640, 480}, {0, 0, 1920, 1080}, 1920, 1080, 1920, 1080);
  EXPECT_FALSE(p.linearX);
  EXPECT_TRUE(p.linearY);
  EXPECT_EQ(p.factorX, 3);
  EXPECT_EQ(p.factorY, 2);
  // Scaling 1 on 1024 x 768: the doubled frame hangs over every edge and is cut to the screen.
  p = PlanPresent({0, 0, 640, 480}, {-128, -96, 1152, 864}, 1024, 768, 1024, 768);
  EXPECT_TRUE(SameRect(p.shown, Rect{-128, -96, 1152, 864})) << p.shown;
  EXPECT_TRUE(SameRect(p.visible, Rect{0, 0, 1024, 768})) << p.visible;
  EXPECT_FALSE(p.linearX);
  // A window smaller than the frame: linear from one to one, downwards.
  p = PlanPresent({0, 0, 640, 480}, {0, 0, 640, 480}, 640, 480, 320, 240);
  EXPECT_TRUE(SameRect(p.shown, Rect{0, 0, 320, 240})) << p.shown;
  EXPECT_TRUE(p.linearX && p.linearY);
  // Nothing to show: an empty output, an empty picture.
  EXPECT_EQ(PlanPresent({0, 0, 640, 480}, {0, 0, 640, 480}, 640, 480, 0, 0).visible.right, 0);
  EXPECT_EQ(PlanPresent({0, 0, 640, 480}, {5, 5, 5, 9}, 640, 480, 640, 480).visible.right, 0);
}

// A frame of distinct pixels, scaled into an output filled with a canary.
struct Scaled {
  std::vector<std::uint16_t> frame;
  std::vector<std::uint32_t> out;
  PresentPlan plan;
};

constexpr std::uint32_t kCanary = 0x12345678;

Scaled Scale(std::int32_t fw, std::int32_t fh, const Rect& picture, std::int32_t back,
             std::int32_t backHeight, std::int32_t ow, std::int32_t oh, Widen widen) {
  Scaled s;
  s.frame.resize(static_cast<std::size_t>(fw * fh));
  std::uint32_t x = 99;
  for (auto& p : s.frame) {
    x = x * 1103515245u + 12345u;
    p = static_cast<std::uint16_t>(x >> 16);
  }
  s.out.assign(static_cast<std::size_t>(ow * oh), kCanary);
  s.plan = PlanPresent({0, 0, fw, fh}, picture, back, backHeight, ow, oh);
  PresentScaler scaler;
  scaler.Prepare(s.plan);
  const Rect& v = s.plan.visible;
  scaler.Draw({s.frame.data(), fw, fh, fw}, s.out.data() + v.top * ow + v.left, ow, widen);
  return s;
}

std::uint32_t ScreenWide(std::uint16_t p) {
  const std::uint32_t r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
  return 0xFF000000u | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

TEST(PresentScale, WholeFactorsAreExactBlocksAndLeaveTheBarsAlone) {
  // 3x into 2560 x 1440 of a 64 x 48 frame shrunk to the test: a 200 x 150 output, 3x = 192 x 144.
  // The baseline build of the widening loop must give the wide build's pixels.
  presentWideLoops = false;
  const Scaled baseline = Scale(64, 48, {0, 0, 64, 48}, 64, 48, 200, 150, Widen::wdScreen);
  presentWideLoops = WidePresentLoopsAvailable();
  const Scaled s = Scale(64, 48, {0, 0, 64, 48}, 64, 48, 200, 150, Widen::wdScreen);
  EXPECT_EQ(s.out, baseline.out);
  ASSERT_FALSE(s.plan.linearX);
  ASSERT_EQ(s.plan.factorX, 3);
  const Rect& v = s.plan.visible;
  EXPECT_TRUE(SameRect(v, Rect{4, 3, 196, 147})) << v;
  for (std::int32_t y = 0; y < 150; ++y) {
    for (std::int32_t x = 0; x < 200; ++x) {
      const std::uint32_t got = s.out[static_cast<std::size_t>(y * 200 + x)];
      if (x < v.left || x >= v.right || y < v.top || y >= v.bottom) {
        ASSERT_EQ(got, kCanary) << x << ", " << y;
      } else {
        const std::uint16_t p = s.frame[static_cast<std::size_t>((y - 3) / 3 * 64 + (x - 4) / 3)];
        ASSERT_EQ(got, ScreenWide(p)) << x << ", " << y;
      }
    }
  }
}

TEST(PresentScale, WideningForTheScreenAndForTheFile) {
  const std::uint16_t white = 0xFFFF;
  const std::uint16_t odd = 0x8410;  // red 16, green 32, blue 16
  for (const auto& [pixel, screen, file] :
       {std::tuple{white, 0xFFFFFFFFu, 0xFFF8FCF8u}, std::tuple{odd, 0xFF848284u, 0xFF808080u}}) {
    std::vector<std::uint16_t> frame(4, pixel);
    std::uint32_t out[4] = {};
    PresentScaler scaler;
    scaler.Prepare(PlanPresent({0, 0, 2, 2}, {0, 0, 2, 2}, 2, 2, 2, 2));
    scaler.Draw({frame.data(), 2, 2, 2}, out, 2, Widen::wdScreen);
    EXPECT_EQ(out[3], screen);
    scaler.Draw({frame.data(), 2, 2, 2}, out, 2, Widen::wdFile);
    EXPECT_EQ(out[3], file);
  }
}

bool Between(std::uint32_t v, std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16}) {
    const std::uint32_t c = (v >> shift) & 0xFF, ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    if (c < std::min(ca, cb) || c > std::max(ca, cb)) return false;
  }
  return true;
}

// Sharp bilinear: the nearest pass makes every frame pixel equally wide, so after the linear pass
// each frame pixel still owns a run of its own colour along a row, and the pixels between two
// runs only mix those two neighbours; a plain frame stays plain to the edges.
TEST(PresentScale, LinearPassTouchesOnlyTheSeams) {
  // 1920 x 1080's 2.25 at a tenth of the size: a 64 x 48 frame into 144 x 108. Every row of the
  // frame is the same, so the rows' own blending changes nothing.
  std::vector<std::uint16_t> frame(64 * 48);
  for (std::int32_t i = 0; i < 64 * 48; ++i) {
    const std::uint32_t x = static_cast<std::uint32_t>(i % 64);
    frame[static_cast<std::size_t>(i)] =
        static_cast<std::uint16_t>((x % 32) << 11 | ((x * 5) % 64) << 5 | (31 - x % 32));
  }
  const PresentPlan plan = PlanPresent({0, 0, 64, 48}, {0, 0, 64, 48}, 64, 48, 144, 108);
  ASSERT_TRUE(plan.linearX && plan.linearY);
  ASSERT_EQ(plan.factorX, 2);
  ASSERT_TRUE(SameRect(plan.visible, Rect{0, 0, 144, 108})) << plan.visible;
  std::vector<std::uint32_t> out(144 * 108, kCanary);
  PresentScaler scaler;
  scaler.Prepare(plan);
  scaler.Draw({frame.data(), 64, 48, 64}, out.data(), 144, Widen::wdScreen);
  auto wide = [&](std::int32_t x) { return ScreenWide(frame[static_cast<std::size_t>(x)]); };
  for (std::int32_t y = 0; y < 108; ++y) {
    SCOPED_TRACE(y);
    const std::uint32_t* row = out.data() + y * 144;
    std::vector<std::int32_t> runs{0};
    std::int32_t pixel = 0;
    std::int32_t seam = 0;
    for (std::int32_t x = 0; x < 144; ++x) {
      if (row[x] == wide(pixel)) {
        ASSERT_EQ(seam, 0) << "back to the left neighbour at " << x;
        ++runs.back();
      } else if (pixel + 1 < 64 && row[x] == wide(pixel + 1)) {
        runs.push_back(1);
        ++pixel;
        seam = 0;
      } else {
        ASSERT_LT(pixel + 1, 64) << x;
        ASSERT_TRUE(Between(row[x], wide(pixel), wide(pixel + 1))) << x;
        ASSERT_LE(++seam, 2) << "a seam at most a whole-factor pixel wide, at " << x;
      }
    }
    ASSERT_EQ(runs.size(), 64u);
    const std::set<std::int32_t> widths(runs.begin(), runs.end());
    EXPECT_GE(*widths.begin(), 1);
    EXPECT_LE(*widths.rbegin(), 2);
  }

  std::vector<std::uint16_t> plain(64 * 48, 0x1234);
  scaler.Draw({plain.data(), 64, 48, 64}, out.data(), 144, Widen::wdScreen);
  for (std::uint32_t p : out) ASSERT_EQ(p, ScreenWide(0x1234));
}

TEST(PresentScale, LinearMixRoundsEveryChannel) {
  // A checkerboard of black and white: whatever the weight, a mix of the two is a grey with each
  // channel rounded the same way, in the four-column steps and in the columns and rows of a width
  // they leave over.
  constexpr std::int32_t kW = 40;
  constexpr std::int32_t kH = 30;
  std::vector<std::uint16_t> frame(kW * kH);
  for (std::int32_t i = 0; i < kW * kH; ++i) {
    frame[static_cast<std::size_t>(i)] = (i % kW + i / kW) % 2 == 0 ? 0x0000 : 0xFFFF;
  }
  std::int32_t leftOverGreys = 0;
  for (const bool wideLoops : {false, WidePresentLoopsAvailable()}) {
    presentWideLoops = wideLoops;
    for (std::int32_t ow = 89; ow <= 95; ++ow) {
      const std::int32_t oh = ow * 3 / 4;
      SCOPED_TRACE(testing::Message() << ow << "x" << oh << (wideLoops ? " wide" : ""));
      const PresentPlan plan = PlanPresent({0, 0, kW, kH}, {0, 0, kW, kH}, kW, kH, ow, oh);
      ASSERT_TRUE(plan.linearX && plan.linearY);
      std::vector<std::uint32_t> out(static_cast<std::size_t>(ow * oh), kCanary);
      PresentScaler scaler;
      scaler.Prepare(plan);
      scaler.Draw({frame.data(), kW, kH, kW}, out.data(), ow, Widen::wdScreen);
      const Rect& v = plan.visible;
      const std::int32_t stepped = (v.right - v.left) / 4 * 4;
      for (std::int32_t y = v.top; y < v.bottom; ++y) {
        for (std::int32_t x = v.left; x < v.right; ++x) {
          const std::uint32_t p = out[static_cast<std::size_t>(y * ow + x)];
          const std::uint32_t r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
          ASSERT_TRUE(r == g && g == b && p >> 24 == 0xFF) << std::hex << p << " at " << x << ", " << y;
          if (x - v.left >= stepped && r != 0 && r != 0xFF) ++leftOverGreys;
        }
      }
    }
  }
  presentWideLoops = WidePresentLoopsAvailable();
  EXPECT_GT(leftOverGreys, 0);  // the columns past the last step were mixed too
}

// The AVX2 loops (the shuffled linear columns, the row mixing) give the baseline's pixels, at
// widths that are and are not multiples of their eight pixels, growing and shrinking.
TEST(PresentScale, WideLoopsGiveTheBaselinesPixels) {
  if (!WidePresentLoopsAvailable()) GTEST_SKIP() << "no AVX2 here";
  const std::int32_t sizes[][2] = {{144, 108}, {147, 110}, {102, 77}, {200, 150}, {40, 30}, {65, 49}};
  for (const auto& [ow, oh] : sizes) {
    SCOPED_TRACE(ow);
    presentWideLoops = false;
    const Scaled baseline = Scale(64, 48, {0, 0, 64, 48}, 64, 48, ow, oh, Widen::wdScreen);
    presentWideLoops = true;
    const Scaled wide = Scale(64, 48, {0, 0, 64, 48}, 64, 48, ow, oh, Widen::wdScreen);
    EXPECT_EQ(wide.out, baseline.out);
  }
  presentWideLoops = WidePresentLoopsAvailable();
}

// A present that draws only the parts the frame history names must leave the screen as a whole
// redraw of the new frame would: every seam a changed pixel reaches, in every kind of plan.
TEST(PresentScale, ChangedPartsRedrawExactlyWhatAWholeDrawGives) {
  struct PlanCase {
    const char* name;
    std::int32_t ow, oh;
  };
  // 2.25 (2x then linear), exactly 3x, 1.6 (linear from 1x), unscaled, shrunk; a 64 x 48 frame.
  const PlanCase cases[] = {
      {"2.25", 144, 108}, {"3x", 192, 144}, {"1.6", 102, 77}, {"1x", 64, 48}, {"shrunk", 40, 30}};
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PresentPlan plan = PlanPresent({0, 0, 64, 48}, {0, 0, 64, 48}, 64, 48, c.ow, c.oh);
    const Rect& v = plan.visible;
    const std::int32_t vw = v.right - v.left;
    std::vector<std::uint16_t> frame(64 * 48);
    std::uint32_t x = 7;
    for (auto& p : frame) p = static_cast<std::uint16_t>((x = x * 1103515245u + 12345u) >> 16);
    PresentScaler partial;
    partial.Prepare(plan);
    FrameHistory history;
    std::vector<RowChange> changes;
    EXPECT_FALSE(history.Compare({frame.data(), 64, 48, 64}, plan.source, changes));
    std::vector<std::uint32_t> screen(static_cast<std::size_t>(vw * (v.bottom - v.top)));
    partial.Draw({frame.data(), 64, 48, 64}, screen.data(), vw, Widen::wdScreen);
    // Single pixels at the edges and corners, a block inside, a whole row, and nothing at all.
    const std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> edits = {
        {{0, 0}},
        {{63, 47}},
        {{63, 0}, {0, 47}},
        {{20, 10}, {21, 10}, {20, 11}, {40, 30}},
        {{5, 24}, {58, 24}},
        {}};
    for (std::size_t e = 0; e < edits.size(); ++e) {
      SCOPED_TRACE(e);
      for (const auto& [px, py] : edits[e]) frame[static_cast<std::size_t>(py * 64 + px)] ^= 0xA5A5;
      ASSERT_TRUE(history.Compare({frame.data(), 64, 48, 64}, plan.source, changes));
      std::vector<Rect> parts;
      partial.ChangedParts(changes, parts);
      EXPECT_EQ(parts.empty(), edits[e].empty());
      for (const Rect& part : parts) {
        partial.DrawPart({frame.data(), 64, 48, 64}, screen.data(), vw, Widen::wdScreen, part);
      }
      std::vector<std::uint32_t> whole(screen.size(), kCanary);
      PresentScaler fresh;
      fresh.Prepare(plan);
      fresh.Draw({frame.data(), 64, 48, 64}, whole.data(), vw, Widen::wdScreen);
      ASSERT_EQ(screen, whole);
    }
  }
}

}  // namespace
}  // namespace platform
