// How the finished frame reaches a screen of any size: where the back buffer's picture lands on
// the output, and the scaler that draws it there in 32-bit pixels. A whole factor is drawn by
// nearest neighbour, so every frame pixel is equally wide; only where the largest whole factor
// that fits would leave more border than kWholeFactorShare allows does a linear pass follow it to
// the final size ("sharp bilinear": the blend touches only the seams between frame pixels). The
// SDL backend draws the window with it and the screenshots build their picture with it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/platform.h"

namespace platform {

inline bool SameRect(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The largest rectangle with the back buffer's aspect that fits the output, centred (letterbox or
// pillarbox). Integer arithmetic, truncating.
Rect FitKeepingAspect(std::int32_t backWidth, std::int32_t backHeight, std::int32_t outWidth,
                      std::int32_t outHeight);

// A whole factor is kept while it fills at least 15/16 of the picture's place on each axis: a
// border of up to 1/32 of the size on each side reads as a frame, a larger one as a picture of
// the wrong size, while the linear pass blurs only one seam column per frame pixel.
constexpr std::int32_t kWholeFactorShareNum = 15;
constexpr std::int32_t kWholeFactorShareDen = 16;

struct PresentPlan {
  Rect source;   // the frame's rectangle that is shown
  Rect target;   // the picture's place on the output: the back buffer's geometry, fitted
  Rect shown;    // where it is drawn: target, or the whole-factor picture centred in it
  Rect visible;  // shown, cut to the back buffer's place on the output and to the output
  std::int32_t factorX = 1;  // the nearest pass's whole factors
  std::int32_t factorY = 1;
  bool linearX = false;  // a linear pass from the whole factor to shown follows
  bool linearY = false;
};

bool SamePlan(const PresentPlan& a, const PresentPlan& b);

// True when the processor runs the AVX2 build of the widening loop (sixteen pixels a step; the
// pixels are the same). presentWideLoops picks the build; tests turn it off to check the other.
bool WidePresentLoopsAvailable();
extern bool presentWideLoops;

// source: the frame rectangle put; picture: where the put placed it on the back buffer
// (back-buffer pixels, may reach past it); the back buffer is fitted onto the output keeping its
// aspect.
PresentPlan PlanPresent(const Rect& source, const Rect& picture, std::int32_t backWidth,
                        std::int32_t backHeight, std::int32_t outWidth, std::int32_t outHeight);

// How 5-6-5 channels become 8-bit ones: kScreen repeats the high bits, as a graphics card samples
// a 5-6-5 texture (31 becomes 255); kFile leaves the low bits zero, as the screenshot format does.
enum class Widen : std::uint8_t { wdScreen, wdFile };

// The pixels of one source row that changed since the last present: columns [begin, end) from
// the source's left edge; begin == end when none did.
struct RowChange {
  std::int32_t begin = 0;
  std::int32_t end = 0;
};

// The frame last presented, kept to tell what the next one changed: a screen that shows the same
// picture as before needs only the changed part drawn and sent.
class FrameHistory {
 public:
  // Compares source's rectangle of frame with the copy, one entry per row into changes, and keeps
  // the new frame. False when there was no copy of that size (then everything counts as changed).
  bool Compare(ConstPixelView16 frame, const Rect& source, std::vector<RowChange>& changes);
  void Forget() { width_ = height_ = 0; }

 private:
  std::vector<std::uint16_t> pixels_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
};

// Draws a plan's picture. Its tables are rebuilt only when the plan changes, so a present
// allocates nothing once the size is known.
class PresentScaler {
 public:
  void Prepare(const PresentPlan& plan);
  // Writes the plan's visible rectangle as 0xFFRRGGBB pixels; out points to its top-left pixel,
  // pitch in pixels. frame must hold plan.source.
  void Draw(ConstPixelView16 frame, std::uint32_t* out, std::int32_t pitch, Widen widen);
  // The parts of the visible rectangle (from its top left) whose pixels read a changed source
  // pixel, one band of neighbouring rows each; changes holds an entry per source row.
  void ChangedParts(std::span<const RowChange> changes, std::vector<Rect>& parts) const;
  // Draws one part of the visible rectangle (from its top left) as Draw draws all of it, with the
  // same pixels; out points to the visible rectangle's top-left pixel.
  void DrawPart(ConstPixelView16 frame, std::uint32_t* out, std::int32_t pitch, Widen widen,
                const Rect& part);

 private:
  // Output column or row from source index first, blended with second by weight / 256.
  struct Tap {
    std::int32_t first = 0;
    std::int32_t second = 0;
    std::uint32_t weight = 0;
  };
  bool CanDraw(ConstPixelView16 frame, const std::uint32_t* out) const;
  template <Widen kWiden>
  void DrawRows(ConstPixelView16 frame, std::uint32_t* out, std::int32_t pitch, const Rect& part);
  // Columns [begin, end) of the visible rectangle from one source row, written to to[begin, end).
  template <Widen kWiden>
  void HorizontalPass(const std::uint16_t* sourceRow, std::uint32_t* to, std::size_t begin,
                      std::size_t end);
  // The AVX2 linear columns from i (a multiple of eight) while whole blocks fit before end;
  // returns where it stopped.
  std::size_t LinearColumnsAvx2(const std::uint32_t* wide, std::uint32_t* to, std::size_t i,
                                std::size_t end) const;
  // The pass of a source row, from the two kept: a new one goes straight into the first output
  // row of the part that shows that row alone, when there is one below y (saving its copy).
  template <Widen kWiden>
  const std::uint32_t* CachedRow(ConstPixelView16 frame, std::int32_t row, std::size_t begin,
                                 std::size_t end, std::uint32_t* out, std::int32_t pitch,
                                 std::int32_t y, std::int32_t bottom);

  PresentPlan plan_{};
  bool prepared_ = false;
  bool directColumns_ = false;  // factor 1, no linear pass: columns map one to one
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  std::vector<std::int32_t> plainRow_;  // per source row: the first output row showing it alone
  std::vector<std::uint16_t> columnWeights_;  // each column's weight, four times (its channels)
  // The AVX2 build of the linear columns: eight output columns at a time from two windows of
  // four source pixels (one for each four columns), each pixel picked by a byte shuffle. Built
  // where every four neighbouring columns read at most four neighbouring source pixels.
  struct ColumnBlock {
    std::array<std::int32_t, 2> source{};  // the first source pixel of each window
    std::array<std::uint8_t, 32> first{};  // byte shuffles giving each column's two taps
    std::array<std::uint8_t, 32> second{};
    std::array<std::uint16_t, 32> weight{};  // each column's weight for its four channels
  };
  std::vector<ColumnBlock> columnBlocks_;
  // For source column x, the first visible column reading x or a column right of it, and the
  // first reading only columns from x on: a change in [b, e) shows in [touchBegin_[b],
  // touchEnd_[e]).
  std::vector<std::int32_t> touchBegin_;
  std::vector<std::int32_t> touchEnd_;
  std::vector<std::uint32_t> wide_;  // one source row, widened
  // The two source rows passed horizontally most recently (for the rows that blend two).
  std::array<std::vector<std::uint32_t>, 2> rowBuffers_;
  std::array<std::int32_t, 2> cachedRow_{-1, -1};
  std::array<const std::uint32_t*, 2> cachedPixels_{};
  std::int32_t newestSlot_ = 0;
};

}  // namespace platform
