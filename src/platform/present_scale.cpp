/*
 * Scales a 16-bit 5-6-5 frame into 32-bit output pixels, keeping the aspect ratio and redrawing
 * just the parts that changed. PlanPresent turns rectangles into a plan, with whole-factor or
 * linear scaling on each axis. PresentScaler::Prepare expands that plan into one tap per visible
 * column and row plus lookup tables, and must run before Draw, DrawPart or ChangedParts can do
 * anything. FrameHistory::Compare finds the changed span of each source row, ChangedParts maps
 * these spans to output rectangles, and DrawPart draws one of them. Drawing runs a horizontal pass
 * for each source row needed, keeps the last two passes, and blends them vertically. The AVX2
 * loops are chosen at run time through presentWideLoops and give the same pixels as the baseline
 * ones.
 */
#include "platform/present_scale.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform {

namespace {

// Division rounding towards minus infinity: a picture may start left of the back buffer.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  // C++ division truncates towards zero, so a quotient that is negative and inexact is one too
  // high: -3 / 2 gives -1 with a remainder, and the result is -2. An exact -4 / 2 stays -2.
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Edges are half-open, so rectangles that merely touch do not overlap. An empty overlap is
// returned as a default Rect instead of one with crossed edges, which keeps a second Intersect on
// the result empty too.
Rect Intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (r.right <= r.left || r.bottom <= r.top) return Rect{};
  return r;
}

// How one axis is scaled: the whole factor of the nearest pass, whether a linear pass follows, and
// how many output pixels the picture then covers.
struct AxisPlan {
  std::int32_t factor = 1;
  bool linear = false;
  std::int32_t shownLength = 0;
};

// sourceLength must be positive because it is a divisor; PlanPresent checks this first. The factor
// is the largest whole one that fits, but at least 1. Shrinking 640 to 500 gives factor 1 and
// whole 640, which exceeds 500, so the axis is linear and shows 500.
AxisPlan PlanAxis(std::int32_t sourceLength, std::int32_t targetLength) {
  AxisPlan a;
  a.factor = std::max(targetLength / sourceLength, 1);
  const std::int64_t whole = static_cast<std::int64_t>(a.factor) * sourceLength;
  // Linear is chosen when even factor 1 overflows the target, or when the whole multiple would
  // fill less than the kWholeFactorShareNum / kWholeFactorShareDen share of it. The products are
  // 64-bit and cross-multiplied, so no division rounds the comparison.
  a.linear =
      whole > targetLength ||
      whole * kWholeFactorShareDen < static_cast<std::int64_t>(targetLength) * kWholeFactorShareNum;
  // A linear axis fills the target exactly. A whole-factor axis may fall short of it, and
  // PlanPresent centres what is shown.
  a.shownLength = a.linear ? targetLength : static_cast<std::int32_t>(whole);
  return a;
}

// Where output index t of a picture shownLength long samples a source sourceLength long that the
// nearest pass made factor times longer: linear between the two nearest prescaled pixels, which
// are the same source pixel everywhere but at the seams.
template <class Tap>
Tap AxisTap(std::int64_t t, std::int32_t sourceLength, std::int32_t shownLength,
            std::int32_t factor, bool linear) {
  Tap tap;
  if (!linear) {
    // Both taps name the same source pixel, so no blend is needed: with factor 3, outputs 3 to 5
    // all take source pixel 1.
    tap.first = tap.second = static_cast<std::int32_t>(t / factor);
    return tap;
  }
  const std::int64_t prescaled = static_cast<std::int64_t>(factor) * sourceLength;
  // Centre of output pixel t in prescaled pixels, in 1/256: (t + 1/2) * prescaled / shown - 1/2.
  std::int64_t u =
      (2 * t + 1) * prescaled * 256 / (2 * static_cast<std::int64_t>(shownLength)) - 128;
  // The first output pixels can have centres left of the first prescaled centre; they are held at
  // pixel 0. With source 4, factor 2 and shown 10, t = 0 gives 102 - 128 = -26, which becomes 0.
  u = std::max<std::int64_t>(u, 0);
  std::int64_t i = u >> 8;
  std::uint32_t f = static_cast<std::uint32_t>(u & 255);
  // The last prescaled pixel has no right neighbour, so positions at or past it take it unblended.
  if (i >= prescaled - 1) {
    i = prescaled - 1;
    f = 0;
  }
  // Back from prescaled to source pixels. With source 4, factor 2 and shown 10, t = 2 gives u =
  // 384, so i = 1 and f = 128: the taps are source pixels 0 and 1, mixed half and half.
  tap.first = static_cast<std::int32_t>(i / factor);
  tap.second = std::min(static_cast<std::int32_t>((i + 1) / factor), sourceLength - 1);
  // Inside one source pixel the fraction has no effect, so it is dropped. Later code relies on
  // this: weight 0 means that the first tap alone gives the result. For t = 3 in the same example,
  // i = 2 and f = 76, but both taps are source pixel 1.
  tap.weight = tap.first == tap.second ? 0 : f;
  return tap;
}

// The loops below work on eight pixels a step in GCC's vector types (two SSE2 registers, or one
// AVX2 register where the compiler may use it); the helpers are inlined, so no vector crosses a
// call and the warning about how AVX passes them does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
using Pixels16 = std::uint16_t __attribute__((vector_size(16)));
using Channels8 = std::uint8_t __attribute__((vector_size(16)));
using Channels16 = std::uint16_t __attribute__((vector_size(32)));

// One pixel at a time, for the row ends that do not fill a vector. It must give the same bits as
// WidenPixels, or the last pixels of a row would differ in shade from the rest.
template <Widen kWiden>
inline std::uint32_t WidenPixel(std::uint16_t pixel) {
  const std::uint32_t p = pixel;
  const std::uint32_t r = p >> 11;
  const std::uint32_t g = (p >> 5) & 0x3F;
  const std::uint32_t b = p & 0x1F;
  if constexpr (kWiden == Widen::wdScreen) {
    // The top bits of each channel are repeated in its free low bits, so full intensity reaches
    // 255: 31 becomes 248 | 7, and green 63 becomes 252 | 3.
    return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
  } else {
    // Here the low bits stay zero, so red 31 becomes 248 and green 63 becomes 252. Each shift
    // joins the widening with the move into place, as 19 = 16 + 3 for red.
    return 0xFF000000u | (r << 19) | (g << 10) | (b << 3);
  }
}

// Eight pixels a step (sixteen in the AVX2 build): each channel is widened in 16-bit lanes, then
// blue and green, and red and the opaque alpha, are interleaved into the 32-bit pixels.
template <Widen kWiden, class V>
__attribute__((always_inline)) inline void WidenPixels(const std::uint16_t* from,
                                                       std::uint32_t* to) {
  V p;
  // Copying through memcpy allows any alignment of the row, which matters because a part can begin
  // at any column.
  std::memcpy(&p, from, sizeof p);
  V r = (p >> 8) & 0xF8;
  V g = (p >> 3) & 0xFC;
  V b = (p << 3) & 0xF8;
  // The masks above left each channel's low bits clear, so its own top bits can be or-ed in: three
  // for red and blue, two for green.
  if constexpr (kWiden == Widen::wdScreen) {
    r |= p >> 13;
    g |= (p >> 9) & 0x03;
    b |= (p >> 2) & 0x07;
  }
  // On a little-endian machine the low 16-bit half of an output pixel comes first in memory.
  // Interleaving low and high lanes therefore gives alpha, red, green, blue from the top byte
  // down.
  const V low = b | (g << 8);
  const V high = r | 0xFF00;
  if constexpr (sizeof(V) == 16) {
    const V first = __builtin_shufflevector(low, high, 0, 8, 1, 9, 2, 10, 3, 11);
    const V second = __builtin_shufflevector(low, high, 4, 12, 5, 13, 6, 14, 7, 15);
    std::memcpy(to, &first, sizeof first);
    std::memcpy(to + 4, &second, sizeof second);
  } else {
    const V first =
        __builtin_shufflevector(low, high, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    const V second = __builtin_shufflevector(low, high, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13,
                                             29, 14, 30, 15, 31);
    std::memcpy(to, &first, sizeof first);
    std::memcpy(to + 8, &second, sizeof second);
  }
}

// Whole vectors first, then single pixels, so nothing past n is read or written: for n = 10, one
// step of eight and two singles.
template <Widen kWiden>
void WidenRowBaseline(const std::uint16_t* from, std::uint32_t* to, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) WidenPixels<kWiden, Pixels16>(from + i, to + i);
  for (; i < n; ++i) to[i] = WidenPixel<kWiden>(from[i]);
}

#if defined(__x86_64__)
using WidePixels16 = std::uint16_t __attribute__((vector_size(32)));

// The target attribute lets this one function use AVX2 while the rest of the file is built for the
// baseline. It must be called only on a CPU that has AVX2; WidenRow checks presentWideLoops for
// that.
template <Widen kWiden>
__attribute__((target("avx2"))) void WidenRowAvx2(const std::uint16_t* from, std::uint32_t* to,
                                                  std::size_t n) {
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) WidenPixels<kWiden, WidePixels16>(from + i, to + i);
  for (; i < n; ++i) to[i] = WidenPixel<kWiden>(from[i]);
}

#endif

template <Widen kWiden>
void WidenRow(const std::uint16_t* from, std::uint32_t* to, std::size_t n) {
#if defined(__x86_64__)
  if (presentWideLoops) {
    WidenRowAvx2<kWiden>(from, to, n);
    return;
  }
#endif
  WidenRowBaseline<kWiden>(from, to, n);
}

// Each pixel of from kFactor times into to, from index i while whole runs fit before n; returns
// where it stopped.
template <std::size_t kFactor>
std::size_t Repeat(const std::uint32_t* from, std::uint32_t* to, std::size_t i, std::size_t n) {
  // A run that would pass n is not started; the caller finishes it. With kFactor 3, i = 2 and n =
  // 9, it fills 2 to 7 and returns 8.
  for (; i + kFactor <= n; i += kFactor, ++from) {
    for (std::size_t j = 0; j < kFactor; ++j) to[i + j] = *from;
  }
  return i;
}

// a and b mixed channel by channel, b weighing w / 256, rounded.
inline std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  // The weights add up to 256, so each channel's sum is at most 255 * 256 + 128 = 65408. That fits
  // 16 bits, so red and blue can share one multiplication without carrying into each other. Mixing
  // 100 and 200 with w = 64 gives (19200 + 12800 + 128) >> 8 = 125.
  const std::uint32_t v = 256 - w;
  const std::uint32_t rb =
      (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w + 0x800080u) >> 8) & 0xFF00FFu;
  const std::uint32_t g = (((a & 0xFF00u) * v + (b & 0xFF00u) * w + 0x8000u) >> 8) & 0xFF00u;
  // Alpha is set, not mixed, so the result is opaque whatever the inputs hold.
  return 0xFF000000u | rb | g;
}

// The same for two whole rows with one weight, four pixels (sixteen channels) a step in 16-bit
// lanes; the sums stay below 65536, so the pixels equal Mix's (two opaque alphas mix to 255).
void MixRows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* to, std::size_t n,
             std::uint32_t w) {
  // w is below 256, so both weights fit a 16-bit lane, even 256 - w when w is 0.
  const auto wb = static_cast<std::uint16_t>(w);
  const auto wa = static_cast<std::uint16_t>(256 - w);
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    Channels8 ca, cb;
    std::memcpy(&ca, a + i, sizeof ca);
    std::memcpy(&cb, b + i, sizeof cb);
    const Channels16 sum = __builtin_convertvector(ca, Channels16) * wa +
                           __builtin_convertvector(cb, Channels16) * wb + 128;
    Channels8 mixed = __builtin_convertvector(sum >> 8, Channels8);
    std::memcpy(to + i, &mixed, sizeof mixed);
  }
  for (; i < n; ++i) to[i] = Mix(a[i], b[i], w);
}

#if defined(__x86_64__)
// (a * (256 - w) + b * w + 128) >> 8 for sixteen 8-bit channels in 16-bit lanes, as Mix: that
// is a + (((b - a) * w + 128) >> 8), and with (b - a) << 7 the rounding high multiply gives the
// second term in one step.
__attribute__((target("avx2"))) inline __m256i MixChannels(__m128i a, __m128i b, __m256i w) {
  const __m256i wa = _mm256_cvtepu8_epi16(a);
  // The difference lies within -255 to 255, so shifted left by 7 it stays within 32640 either way
  // and fits a signed lane. The multiply computes (x * w + 0x4000) >> 15, which for x = (b - a) <<
  // 7 equals ((b - a) * w + 128) >> 8.
  const __m256i diff = _mm256_slli_epi16(_mm256_sub_epi16(_mm256_cvtepu8_epi16(b), wa), 7);
  return _mm256_add_epi16(wa, _mm256_mulhrs_epi16(diff, w));
}

// Two mixed halves (sixteen channels each, in 16-bit lanes) back to 32 bytes in order.
__attribute__((target("avx2"))) inline __m256i PackChannels(__m256i low, __m256i high) {
  // The pack works within each 128-bit half and leaves the 64-bit quarters in the order low, high,
  // low, high. The permutation swaps the middle two; without it pixels 2 and 3 would trade places
  // with pixels 4 and 5.
  return _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8);
}

// The AVX2 counterpart of MixRows: eight pixels a step, split into two halves because sixteen
// channels fill a register once widened to 16 bits. Loads and stores are unaligned, since rows may
// begin at any column.
__attribute__((target("avx2"))) void MixRowsAvx2(const std::uint32_t* a, const std::uint32_t* b,
                                                 std::uint32_t* to, std::size_t n,
                                                 std::uint32_t w) {
  const __m256i weight = _mm256_set1_epi16(static_cast<std::int16_t>(w));
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i pa = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
    const __m256i pb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
    const __m256i low = MixChannels(_mm256_castsi256_si128(pa), _mm256_castsi256_si128(pb), weight);
    const __m256i high =
        MixChannels(_mm256_extracti128_si256(pa, 1), _mm256_extracti128_si256(pb, 1), weight);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), PackChannels(low, high));
  }
  for (; i < n; ++i) to[i] = Mix(a[i], b[i], w);
}
#endif

// Chooses the loop for the vertical blend. The result does not depend on the choice, so the flag
// affects speed alone.
void MixRowsFast(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* to,
                 std::size_t n, std::uint32_t w) {
#if defined(__x86_64__)
  if (presentWideLoops) {
    MixRowsAvx2(a, b, to, n, w);
    return;
  }
#endif
  MixRows(a, b, to, n, w);
}

}  // namespace

// Fits to the full output width first and falls back to the full height if the picture would be
// too tall. A 640x480 back buffer in 1920x1080 would need height 1440, so it becomes 1440x1080
// with left = 240. Extreme shapes can round a side down to 0, which PlanPresent has to handle.
Rect FitKeepingAspect(std::int32_t backWidth, std::int32_t backHeight, std::int32_t outWidth,
                      std::int32_t outHeight) {
  if (backWidth <= 0 || backHeight <= 0 || outWidth <= 0 || outHeight <= 0) return Rect{};
  std::int64_t width = outWidth;
  std::int64_t height = static_cast<std::int64_t>(outWidth) * backHeight / backWidth;
  if (height > outHeight) {
    height = outHeight;
    width = static_cast<std::int64_t>(outHeight) * backWidth / backHeight;
  }
  const auto left = static_cast<std::int32_t>((outWidth - width) / 2);
  const auto top = static_cast<std::int32_t>((outHeight - height) / 2);
  return Rect{left, top, left + static_cast<std::int32_t>(width),
              top + static_cast<std::int32_t>(height)};
}

bool WidePresentLoopsAvailable() {
#if defined(__x86_64__)
  // presentWideLoops calls this during static initialisation, so the CPU data is set up here
  // before it is queried.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
#else
  return false;
#endif
}

// The flag can be written, but it must not be true on a CPU without AVX2, or the first wide loop
// would hit an illegal instruction. Until its initialiser has run it is false, which selects the
// baseline loops.
bool presentWideLoops = WidePresentLoopsAvailable();

// Prepare skips its work when this returns true. A plan field that influences the tables has to be
// compared here, or stale tables would stay in use.
bool SamePlan(const PresentPlan& a, const PresentPlan& b) {
  return SameRect(a.source, b.source) && SameRect(a.target, b.target) &&
         SameRect(a.shown, b.shown) && SameRect(a.visible, b.visible) && a.factorX == b.factorX &&
         a.factorY == b.factorY && a.linearX == b.linearX && a.linearY == b.linearY;
}

// Maps the picture from back buffer to output coordinates, picks the scaling for each axis and
// clips the result. If there is nothing to show, it returns early with just the fields set so far.
PresentPlan PlanPresent(const Rect& source, const Rect& picture, std::int32_t backWidth,
                        std::int32_t backHeight, std::int32_t outWidth, std::int32_t outHeight) {
  PresentPlan plan;
  plan.source = source;
  const Rect fit = FitKeepingAspect(backWidth, backHeight, outWidth, outHeight);
  const std::int32_t sw = source.right - source.left;
  const std::int32_t sh = source.bottom - source.top;
  if (fit.right <= fit.left || sw <= 0 || sh <= 0 || picture.right <= picture.left ||
      picture.bottom <= picture.top) {
    return plan;
  }
  const std::int64_t fw = fit.right - fit.left;
  const std::int64_t fh = fit.bottom - fit.top;
  auto mapX = [&](std::int32_t x) {
    // Both edges of a picture go through the same rounding, so pictures that share an edge in the
    // back buffer still meet in the output without a gap or an overlap. Rounding down matters for
    // negative x, where truncation would shift the edge by one.
    return static_cast<std::int32_t>(fit.left + FloorDiv(x * fw, backWidth));
  };
  auto mapY = [&](std::int32_t y) {
    return static_cast<std::int32_t>(fit.top + FloorDiv(y * fh, backHeight));
  };
  plan.target = {mapX(picture.left), mapY(picture.top), mapX(picture.right), mapY(picture.bottom)};
  const std::int32_t tw = plan.target.right - plan.target.left;
  const std::int32_t th = plan.target.bottom - plan.target.top;
  // A small picture can round to no pixels at all; PlanAxis is not asked to plan an empty axis.
  if (tw <= 0 || th <= 0) return plan;
  AxisPlan x = PlanAxis(sw, tw);
  AxisPlan y = PlanAxis(sh, th);
  // A picture of the frame's own shape keeps it: both axes take the same road.
  const bool sameShape = std::abs(static_cast<std::int64_t>(tw) * sh -
                                  static_cast<std::int64_t>(th) * sw) <= std::max(sw, sh);
  // In that example x would get factor 1 and y factor 2, which would distort the picture. Making
  // both axes linear lets them fill the target, whatever their prescale factors.
  if (sameShape && (x.linear != y.linear || x.factor != y.factor)) {
    x.linear = y.linear = true;
    x.shownLength = tw;
    y.shownLength = th;
  }
  plan.factorX = x.factor;
  plan.factorY = y.factor;
  plan.linearX = x.linear;
  plan.linearY = y.linear;
  // A whole-factor picture smaller than its target is centred in it; a linear axis adds no offset.
  const std::int32_t left = plan.target.left + (tw - x.shownLength) / 2;
  const std::int32_t top = plan.target.top + (th - y.shownLength) / 2;
  plan.shown = {left, top, left + x.shownLength, top + y.shownLength};
  // Shown may reach outside the output, since the picture may lie partly off the back buffer. Tap
  // positions are counted from shown, while the tables cover visible.
  plan.visible = Intersect(Intersect(plan.shown, fit), Rect{0, 0, outWidth, outHeight});
  return plan;
}

// Builds every table that drawing needs from the plan. The work depends on the plan and not on
// pixels, so calling it for each frame costs one comparison while the plan stays the same.
void PresentScaler::Prepare(const PresentPlan& plan) {
  if (prepared_ && SamePlan(plan, plan_)) return;
  plan_ = plan;
  prepared_ = true;
  const Rect& v = plan.visible;
  const Rect& s = plan.shown;
  const std::int32_t sw = plan.source.right - plan.source.left;
  const std::int32_t sh = plan.source.bottom - plan.source.top;
  columns_.clear();
  rows_.clear();
  // The taps are already cleared here, so CanDraw refuses to draw a plan with nothing visible.
  if (v.right <= v.left || sw <= 0 || sh <= 0) return;
  for (std::int32_t x = v.left; x < v.right; ++x) {
    // Index 0 is the first visible column, but the tap is computed from its offset within shown. A
    // picture cut off at the left thus starts in the middle of its source.
    columns_.push_back(AxisTap<Tap>(x - s.left, sw, s.right - s.left, plan.factorX, plan.linearX));
  }
  for (std::int32_t y = v.top; y < v.bottom; ++y) {
    rows_.push_back(AxisTap<Tap>(y - s.top, sh, s.bottom - s.top, plan.factorY, plan.linearY));
  }
  // With factor 1 and no blending, neighbouring columns read neighbouring source pixels, so a row
  // can be widened straight into its destination.
  directColumns_ = plan.factorX == 1 && !plan.linearX;
  // For each source row, the first output row that shows it unblended, or -1 if there is none.
  // CachedRow uses this to place a pass where it will be needed anyway.
  plainRow_.assign(static_cast<std::size_t>(sh), -1);
  // Going from the bottom up lets the topmost output row overwrite later ones.
  for (std::size_t y = rows_.size(); y-- > 0;) {
    if (rows_[y].weight == 0) plainRow_[static_cast<std::size_t>(rows_[y].first)] = static_cast<std::int32_t>(y);
  }
  columnWeights_.clear();
  // Each weight is stored four times, once per channel, so that four columns' weights load as one
  // vector.
  for (const Tap& t : columns_) columnWeights_.insert(columnWeights_.end(), 4, t.weight);
  const auto count = static_cast<std::int32_t>(columns_.size());
  // These tables turn a changed source span into output columns. One extra entry allows lookups at
  // the exclusive end sw. For three source pixels at factor 2, touchBegin_ becomes 0, 2, 4, 6 and
  // touchEnd_ 0, 2, 4, 6, so a change in source pixel 1 gives columns touchBegin_[1] = 2 up to
  // touchEnd_[2] = 4.
  touchBegin_.assign(static_cast<std::size_t>(sw) + 1, count);
  touchEnd_.assign(static_cast<std::size_t>(sw) + 1, 0);
  // touchBegin_[x]: the first column whose last tap is x or more (a minimum over the suffix);
  // touchEnd_[x]: one past the last column whose first tap is below x (a maximum over the prefix).
  for (std::int32_t c = count - 1; c >= 0; --c) {
    const Tap& t = columns_[static_cast<std::size_t>(c)];
    const std::int32_t last = t.weight != 0 ? std::max(t.first, t.second) : t.first;
    touchBegin_[static_cast<std::size_t>(last)] = c;
  }
  for (std::int32_t x = sw - 1; x >= 0; --x) {
    touchBegin_[static_cast<std::size_t>(x)] = std::min(
        touchBegin_[static_cast<std::size_t>(x)], touchBegin_[static_cast<std::size_t>(x) + 1]);
  }
  for (std::int32_t c = 0; c < count; ++c) {
    const Tap& t = columns_[static_cast<std::size_t>(c)];
    const std::int32_t low = t.weight != 0 ? std::min(t.first, t.second) : t.first;
    touchEnd_[static_cast<std::size_t>(low) + 1] = c + 1;
  }
  for (std::int32_t x = 1; x <= sw; ++x) {
    touchEnd_[static_cast<std::size_t>(x)] = std::max(touchEnd_[static_cast<std::size_t>(x)],
                                                      touchEnd_[static_cast<std::size_t>(x) - 1]);
  }
  columnBlocks_.clear();
  // Each block serves eight columns as two halves, and each half takes its taps from a window of
  // four source pixels beginning at its first column's first tap. Blocks are found by column / 8,
  // so they must run from column 0 without a hole; building stops at the first that does not fit.
  bool blocksFit = plan.linearX && !directColumns_;
  for (std::size_t c = 0; blocksFit && c + 8 <= columns_.size(); c += 8) {
    ColumnBlock block;
    for (std::size_t half = 0; half < 2; ++half) {
      const std::int32_t from = columns_[c + 4 * half].first;
      block.source[half] = from;
      for (std::size_t k = 0; k < 4; ++k) {
        const Tap& t = columns_[c + 4 * half + k];
        // A second tap without weight is replaced by the first, so it cannot push the block out of
        // its window.
        const std::int32_t second = t.weight != 0 ? t.second : t.first;
        if (t.first - from > 3 || second - from > 3 || t.first < from || second < from) {
          blocksFit = false;
          break;
        }
        for (std::size_t ch = 0; ch < 4; ++ch) {
          const std::size_t at = 16 * half + 4 * k + ch;
          // Byte positions for the shuffle, counted from the window's start: channel 1 of the
          // pixel two places in is byte 4 * 2 + 1 = 9.
          block.first[at] = static_cast<std::uint8_t>(4 * (t.first - from) + static_cast<std::int32_t>(ch));
          block.second[at] = static_cast<std::uint8_t>(4 * (second - from) + static_cast<std::int32_t>(ch));
          block.weight[at] = static_cast<std::uint16_t>(t.weight);
        }
      }
      if (!blocksFit) break;
    }
    // The columns from a block that does not fit on (a picture shrunk) take the gather below.
    if (blocksFit) columnBlocks_.push_back(block);
  }
  // A window of four pixels may reach past the row's last pixel: the row has room for it.
  wide_.assign(static_cast<std::size_t>(sw) + 4, 0);
  // Buffers are indexed by visible column, like output rows, so a cached pass can live in either
  // place.
  for (auto& buffer : rowBuffers_) buffer.assign(columns_.size(), 0);
}

// Scales one source row into to[begin, end), leaving other columns alone. sourceRow points at the
// plan's left source edge. The range must not be empty, since the last tap is read at end - 1;
// DrawPart rejects empty parts.
template <Widen kWiden>
void PresentScaler::HorizontalPass(const std::uint16_t* sourceRow, std::uint32_t* to,
                                   std::size_t begin, std::size_t end) {
  const Tap* taps = columns_.data();
  if (directColumns_) {
    WidenRow<kWiden>(sourceRow + taps[begin].first, to + begin, end - begin);
    return;
  }
  // Only the source pixels these columns read are widened, in their own places.
  const auto firstSource = static_cast<std::size_t>(taps[begin].first);
  // Taps do not decrease from left to right, so the last column reaches furthest.
  const auto lastSource =
      static_cast<std::size_t>(std::max(taps[end - 1].first, taps[end - 1].second));
  std::uint32_t* wide = wide_.data();
  WidenRow<kWiden>(sourceRow + firstSource, wide + firstSource, lastSource + 1 - firstSource);
  if (!plan_.linearX) {
    // Whole factor: runs of equal pixels, the first and last cut by the part's edges.
    const auto k = static_cast<std::size_t>(plan_.factorX);
    // The part or the visible edge can begin inside a run. With taps 0 0 0 1 1 1 and begin = 1,
    // two single pixels are written, and Repeat starts on the run boundary at column 3.
    std::size_t i = begin;
    while (i < end && taps[i].first == taps[begin].first) to[i++] = wide[taps[begin].first];
    const std::size_t from = i < end ? static_cast<std::size_t>(taps[i].first) : 0;
    switch (k) {
      case 2:
        i = Repeat<2>(wide + from, to, i, end);
        break;
      case 3:
        i = Repeat<3>(wide + from, to, i, end);
        break;
      case 4:
        i = Repeat<4>(wide + from, to, i, end);
        break;
      default:
        for (std::size_t f = from; i + k <= end; i += k, ++f) {
          for (std::size_t j = 0; j < k; ++j) to[i + j] = wide[f];
        }
    }
    for (; i < end; ++i) to[i] = wide[taps[i].first];
    return;
  }
  std::size_t i = begin;
#if defined(__x86_64__)
  if (presentWideLoops && !columnBlocks_.empty()) {
    // Single columns up to the next multiple of eight, because blocks begin there and a part can
    // start anywhere. What the blocks leave over goes on to the gather loop.
    for (; i < end && i % 8 != 0; ++i) to[i] = Mix(wide[taps[i].first], wide[taps[i].second], taps[i].weight);
    i = LinearColumnsAvx2(wide, to, i, end);
  }
#endif
  // Four columns a step: their two taps gathered, then mixed in 16-bit lanes by their own
  // weights (columnWeights_ holds each column's weight for its four channels).
  const std::uint16_t* weights = columnWeights_.data();
  for (; i + 4 <= end; i += 4) {
    const std::uint32_t a[4] = {wide[taps[i].first], wide[taps[i + 1].first],
                                wide[taps[i + 2].first], wide[taps[i + 3].first]};
    const std::uint32_t b[4] = {wide[taps[i].second], wide[taps[i + 1].second],
                                wide[taps[i + 2].second], wide[taps[i + 3].second]};
    Channels8 ca, cb;
    std::memcpy(&ca, a, sizeof ca);
    std::memcpy(&cb, b, sizeof cb);
    Channels16 wb;
    std::memcpy(&wb, weights + 4 * i, sizeof wb);
    const Channels16 sum = __builtin_convertvector(ca, Channels16) * (256 - wb) +
                           __builtin_convertvector(cb, Channels16) * wb + 128;
    const Channels8 mixed = __builtin_convertvector(sum >> 8, Channels8);
    std::memcpy(to + i, &mixed, sizeof mixed);
  }
  for (; i < end; ++i) {
    const Tap& t = taps[i];
    to[i] = Mix(wide[t.first], wide[t.second], t.weight);
  }
}

#if defined(__x86_64__)
// Mixes whole blocks and returns the first column not done, either because fewer than eight remain
// or because the blocks ran out.
__attribute__((target("avx2"))) std::size_t PresentScaler::LinearColumnsAvx2(
    const std::uint32_t* wide, std::uint32_t* to, std::size_t i, std::size_t end) const {
  // i is a multiple of eight: block i / 8 gives columns i to i + 7.
  for (; i + 8 <= end && i / 8 < columnBlocks_.size(); i += 8) {
    const ColumnBlock& block = columnBlocks_[i / 8];
    // The window may include pixels that this pass did not widen; they are loaded but not
    // selected, as the shuffle picks just the columns' own taps.
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(wide + block.source[0]));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(wide + block.source[1]));
    const __m256i pixels = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
    // This shuffle cannot move bytes between the two 128-bit halves, which is why each half has
    // its own window and its own byte positions.
    const __m256i a = _mm256_shuffle_epi8(
        pixels, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block.first.data())));
    const __m256i b = _mm256_shuffle_epi8(
        pixels, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block.second.data())));
    const __m256i w0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block.weight.data()));
    const __m256i w1 =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block.weight.data() + 16));
    const __m256i mixedLow =
        MixChannels(_mm256_castsi256_si128(a), _mm256_castsi256_si128(b), w0);
    const __m256i mixedHigh =
        MixChannels(_mm256_extracti128_si256(a, 1), _mm256_extracti128_si256(b, 1), w1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), PackChannels(mixedLow, mixedHigh));
  }
  return i;
}
#endif

// Returns the horizontal pass of a source row, reusing one of two slots if it is there. The result
// is indexed by visible column and valid in [begin, end). It stays usable until its slot is
// replaced.
template <Widen kWiden>
const std::uint32_t* PresentScaler::CachedRow(ConstPixelView16 frame, std::int32_t row,
                                              std::size_t begin, std::size_t end,
                                              std::uint32_t* out, std::int32_t pitch,
                                              std::int32_t y, std::int32_t bottom) {
  for (std::int32_t slot = 0; slot < 2; ++slot) {
    if (cachedRow_[slot] == row) {
      // Marking a hit as newest protects it: when a blend asks for its second row, the other slot
      // is replaced and the first pointer stays good.
      newestSlot_ = slot;
      return cachedPixels_[slot];
    }
  }
  const std::int32_t slot = 1 - newestSlot_;
  const std::int32_t plain = plainRow_[static_cast<std::size_t>(row)];
  // If a later output row of this part shows the source row unblended, the pass is written there
  // at once and saves a copy. The row must lie below y, and before bottom, because rows outside
  // the part must not be touched. Blends then read this row back from the output.
  std::uint32_t* to = plain > y && plain < bottom
                          ? out + static_cast<std::ptrdiff_t>(plain) * pitch
                          : rowBuffers_[slot].data();
  HorizontalPass<kWiden>(frame.pixels +
                             static_cast<std::ptrdiff_t>(plan_.source.top + row) * frame.pitch +
                             plan_.source.left,
                         to, begin, end);
  cachedRow_[slot] = row;
  cachedPixels_[slot] = to;
  newestSlot_ = slot;
  return to;
}

// Rows and columns of part (from the visible rectangle's top left); the cached passes hold only
// the part's columns, so they last for one part.
template <Widen kWiden>
void PresentScaler::DrawRows(ConstPixelView16 frame, std::uint32_t* out, std::int32_t pitch,
                             const Rect& part) {
  const auto begin = static_cast<std::size_t>(part.left);
  const auto end = static_cast<std::size_t>(part.right);
  const std::size_t bytes = (end - begin) * sizeof(std::uint32_t);
  // Passes from an earlier call may belong to another frame, output or column range, so both slots
  // start empty.
  cachedRow_ = {-1, -1};
  const std::uint32_t* previous = nullptr;
  Tap previousTap{-1, -1, 0};
  for (std::int32_t y = part.top; y < part.bottom; ++y) {
    const Tap& r = rows_[static_cast<std::size_t>(y)];
    std::uint32_t* to = out + static_cast<std::ptrdiff_t>(y) * pitch;
    if (r.weight == 0) {
      // With whole-factor rows the same source row repeats, and the finished row above is copied.
      // At factor 3 this makes two of three rows plain copies.
      if (previous != nullptr && previousTap.weight == 0 && previousTap.first == r.first) {
        std::memcpy(to + begin, previous + begin, bytes);
      } else if (cachedRow_[0] == r.first || cachedRow_[1] == r.first) {
        // Passed into this very row already when a blend above needed it.
        const std::uint32_t* cached =
            CachedRow<kWiden>(frame, r.first, begin, end, out, pitch, y, part.bottom);
        // When the pass was placed in this row, it is already complete, and copying it onto itself
        // would break memcpy's rule against overlap.
        if (cached != to) std::memcpy(to + begin, cached + begin, bytes);
      } else {
        // Drawn straight into the output, which then serves as the cached pass of that row.
        HorizontalPass<kWiden>(
            frame.pixels + static_cast<std::ptrdiff_t>(plan_.source.top + r.first) * frame.pitch +
                plan_.source.left,
            to, begin, end);
        const std::int32_t slot = 1 - newestSlot_;
        cachedRow_[slot] = r.first;
        cachedPixels_[slot] = to;
        newestSlot_ = slot;
      }
    } else {
      // Moving down, one blend's second row often becomes the next one's first, so usually a
      // single new pass is needed at most. Neither pointer can be the row being written, as passes
      // are placed strictly below y.
      const std::uint32_t* a = CachedRow<kWiden>(frame, r.first, begin, end, out, pitch, y, part.bottom);
      const std::uint32_t* b =
          CachedRow<kWiden>(frame, r.second, begin, end, out, pitch, y, part.bottom);
      MixRowsFast(a + begin, b + begin, to + begin, end - begin, r.weight);
    }
    previous = to;
    previousTap = r;
  }
}

// Tables from Prepare must exist and the planned source must lie inside this frame, which may
// differ from the one planned for. The size of the output is not known here; out and pitch must
// cover the visible rectangle.
bool PresentScaler::CanDraw(ConstPixelView16 frame, const std::uint32_t* out) const {
  if (!prepared_ || columns_.empty() || rows_.empty() || frame.pixels == nullptr ||
      out == nullptr) {
    return false;
  }
  const Rect& s = plan_.source;
  return s.left >= 0 && s.top >= 0 && s.right <= frame.width && s.bottom <= frame.height;
}

// out addresses the top left pixel of the visible rectangle, not of the whole output, and pitch
// counts pixels.
void PresentScaler::Draw(ConstPixelView16 frame, std::uint32_t* out, std::int32_t pitch,
                         Widen widen) {
  DrawPart(frame, out, pitch, widen,
           Rect{0, 0, static_cast<std::int32_t>(columns_.size()),
                static_cast<std::int32_t>(rows_.size())});
}

// The part is in rows and columns of the visible rectangle, as ChangedParts returns it, and is
// clamped to the tables. Pixels outside it keep what they held.
void PresentScaler::DrawPart(ConstPixelView16 frame, std::uint32_t* out, std::int32_t pitch,
                             Widen widen, const Rect& part) {
  if (!CanDraw(frame, out)) return;
  const Rect p{std::max(part.left, 0), std::max(part.top, 0),
               std::min(part.right, static_cast<std::int32_t>(columns_.size())),
               std::min(part.bottom, static_cast<std::int32_t>(rows_.size()))};
  if (p.right <= p.left || p.bottom <= p.top) return;
  if (widen == Widen::wdScreen) {
    DrawRows<Widen::wdScreen>(frame, out, pitch, p);
  } else {
    DrawRows<Widen::wdFile>(frame, out, pitch, p);
  }
}

// Walks the output rows from top to bottom and joins neighbouring affected rows into bands, each
// as wide as the widest reach of its rows. The bands do not overlap and come in order, ready for
// DrawPart.
void PresentScaler::ChangedParts(std::span<const RowChange> changes,
                                 std::vector<Rect>& parts) const {
  parts.clear();
  const auto sourceRows = static_cast<std::size_t>(plan_.source.bottom - plan_.source.top);
  if (!prepared_ || columns_.empty() || changes.size() < sourceRows) return;
  const auto sw = static_cast<std::int32_t>(touchBegin_.size()) - 1;
  Rect band{};
  bool open = false;
  for (std::size_t y = 0; y < rows_.size(); ++y) {
    const Tap& r = rows_[y];
    RowChange c = changes[static_cast<std::size_t>(r.first)];
    if (r.weight != 0) {
      const RowChange& d = changes[static_cast<std::size_t>(r.second)];
      // Empty spans must be kept out of the union: joining {0, 0} with {40, 50} would widen it to
      // {0, 50}.
      if (c.begin == c.end) {
        c = d;
      } else if (d.begin != d.end) {
        c = {std::min(c.begin, d.begin), std::max(c.end, d.end)};
      }
    }
    std::int32_t left = 0;
    std::int32_t right = 0;
    if (c.begin < c.end) {
      left = touchBegin_[static_cast<std::size_t>(std::clamp(c.begin, 0, sw))];
      right = touchEnd_[static_cast<std::size_t>(std::clamp(c.end, 0, sw))];
    }
    const auto row = static_cast<std::int32_t>(y);
    // An unaffected row ends the band, so changes far apart vertically do not cause the rows
    // between them to be redrawn.
    if (left >= right) {
      if (open) parts.push_back(band);
      open = false;
    } else if (open) {
      band = {std::min(band.left, left), band.top, std::max(band.right, right), row + 1};
    } else {
      band = {left, row, right, row + 1};
      open = true;
    }
  }
  if (open) parts.push_back(band);
}

// Compares the source area with the copy kept from the last call and updates that copy. Returns
// true if the spans come from a real comparison; otherwise each row is reported as changed in
// full. Only the size of the area has to match, so a source that moved is simply compared pixel by
// pixel.
bool FrameHistory::Compare(ConstPixelView16 frame, const Rect& source,
                           std::vector<RowChange>& changes) {
  const std::int32_t w = source.right - source.left;
  const std::int32_t h = source.bottom - source.top;
  changes.assign(static_cast<std::size_t>(std::max(h, 0)), RowChange{0, std::max(w, 0)});
  if (w <= 0 || h <= 0 || frame.pixels == nullptr || source.left < 0 || source.top < 0 ||
      source.right > frame.width || source.bottom > frame.height) {
    Forget();
    return false;
  }
  // Taken before the stored size is overwritten below. With an unchanged size the resize keeps the
  // old pixels, which the comparison needs.
  const bool known = w == width_ && h == height_;
  pixels_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  width_ = w;
  height_ = h;
  for (std::int32_t y = 0; y < h; ++y) {
    const std::uint16_t* now =
        frame.pixels + static_cast<std::ptrdiff_t>(source.top + y) * frame.pitch + source.left;
    std::uint16_t* kept = pixels_.data() + static_cast<std::ptrdiff_t>(y) * w;
    const std::size_t bytes = static_cast<std::size_t>(w) * sizeof(std::uint16_t);
    RowChange& c = changes[static_cast<std::size_t>(y)];
    if (known) {
      if (std::memcmp(now, kept, bytes) == 0) {
        // An equal row gets an empty span, and its kept copy is already right.
        c = {};
        continue;
      }
      // Trims the equal pixels at both ends. If a row ten wide differs at 3 and 6, the span is {3,
      // 7}, including the equal pixels between them.
      std::int32_t b = 0;
      std::int32_t e = w;
      while (now[b] == kept[b]) ++b;  // the rows differ, so both stop inside
      while (now[e - 1] == kept[e - 1]) --e;
      c = {b, e};
    }
    // Runs after the comparison, since it overwrites the old row. On a first or resized frame it
    // fills the copy for the next call.
    std::memcpy(kept, now, bytes);
  }
  return known;
}

}  // namespace platform
