/*
 * Turns text into 8-bit coverage with FreeType, then paints that coverage on a Canvas as
 * hard-edged pixels. PlaceText joins the two halves: it renders a line, measures its ink, narrows
 * the em until the ink fits, and passes the coverage to PaintText. Both render methods use the one
 * FT_Face and overwrite its pixel size and glyph slot, so although they are const, two calls on
 * one FontFace must not overlap in time. They also put the baseline on the same row for the same
 * pixel height.
 */
#include "glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>

namespace artgen {

// Keeps the FreeType types out of the header. A null handle means that step of opening never
// succeeded, which is how the destructor knows what to release.
struct FontFace::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

void Coverage::InkBounds(std::int32_t& left, std::int32_t& top, std::int32_t& right,
                         std::int32_t& bottom) const {
  // The bounds start inside out so that the first inked pixel sets all four. A single pixel at (3,
  // 5) gives 3, 5, 4, 6.
  left = width;
  top = height;
  right = 0;
  bottom = 0;
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x)
      if (At(x, y) != 0) {
        left = std::min(left, x);
        right = std::max(right, x + 1);
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
      }
  // Each inked pixel makes right at least 1, so 0 here means that there was no ink.
  if (right == 0) left = top = right = bottom = 0;
}

FontFace::FontFace(const std::string& path) : impl_(std::make_unique<Impl>()) {
  if (FT_Init_FreeType(&impl_->library) != 0) return;
  if (FT_New_Face(impl_->library, path.c_str(), 0, &impl_->face) != 0) return;
  ok_ = true;
}

FontFace::~FontFace() {
  // The face goes first: FT_Done_FreeType also destroys the faces of its library, so the handle
  // would be stale afterwards.
  if (impl_->face != nullptr) FT_Done_Face(impl_->face);
  if (impl_->library != nullptr) FT_Done_FreeType(impl_->library);
}

// Works in two passes, one to size the buffer and one to draw. Both skip characters that fail to
// load, so that their pen positions agree.
Coverage FontFace::RenderLine(const std::string& text, std::int32_t pxWidth, std::int32_t pxHeight,
                              std::int32_t tracking) const {
  Coverage cov;
  if (!ok_) return cov;
  FT_Face face = impl_->face;
  FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(pxWidth), static_cast<FT_UInt>(pxHeight));
  // One em height of blank space on either side takes ink that reaches left of the pen or past the
  // last advance.
  const std::int32_t margin = pxHeight;
  // First pass: advance widths.
  std::int32_t pen = margin;
  // Bytes are read as character codes 0 to 255; a signed char would turn the upper half into huge
  // codes.
  for (unsigned char ch : text) {
    if (FT_Load_Char(face, ch, FT_LOAD_DEFAULT) != 0) continue;
    // Advances are in 1/64 pixel, so 640 moves the pen by 10.
    pen += static_cast<std::int32_t>(face->glyph->advance.x >> 6) + tracking;
  }
  cov.width = pen + margin;
  cov.height = pxHeight * 2;
  // A height of 32 gives 64 rows with the baseline at row 40: 40 rows above it and 24 from it
  // down.
  cov.baseline = pxHeight + pxHeight / 4;
  cov.alpha.assign(static_cast<std::size_t>(cov.width) * cov.height, 0);
  pen = margin;
  for (unsigned char ch : text) {
    if (FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0) continue;
    // The next FT_Load_Char reuses this slot, so the bitmap must be copied out before the loop
    // goes on.
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    for (std::uint32_t row = 0; row < bm.rows; ++row)
      for (std::uint32_t col = 0; col < bm.width; ++col) {
        const std::int32_t x = pen + g->bitmap_left + static_cast<std::int32_t>(col);
        const std::int32_t y = cov.baseline - g->bitmap_top + static_cast<std::int32_t>(row);
        if (x < 0 || y < 0 || x >= cov.width || y >= cov.height) continue;
        std::uint8_t& dst = cov.alpha[static_cast<std::size_t>(y) * cov.width + x];
        // Rows are pitch bytes apart, which can be more than the bitmap's width.
        const std::uint8_t v = bm.buffer[row * static_cast<std::uint32_t>(bm.pitch) + col];
        // Where neighbouring glyphs overlap, the stronger coverage stays; plain assignment would
        // let a blank corner erase earlier ink.
        dst = std::max(dst, v);
      }
    pen += static_cast<std::int32_t>(g->advance.x >> 6) + tracking;
  }
  return cov;
}

Coverage FontFace::RenderGlyph(std::uint32_t code, std::int32_t pxWidth, std::int32_t pxHeight,
                               std::int32_t boldX64, std::int32_t boldY64) const {
  Coverage cov;
  if (!ok_) return cov;
  FT_Face face = impl_->face;
  FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(pxWidth), static_cast<FT_UInt>(pxHeight));
  cov.width = pxWidth * 2;
  cov.height = pxHeight * 2;
  cov.baseline = pxHeight + pxHeight / 4;
  cov.alpha.assign(static_cast<std::size_t>(cov.width) * cov.height, 0);
  // Embedded bitmaps are refused because only an outline can be thickened. From here on a failure
  // returns a blank buffer of full size, not an empty one.
  if (FT_Load_Char(face, code, FT_LOAD_NO_BITMAP) != 0) return cov;
  const FT_GlyphSlot g = face->glyph;
  if (g->format != FT_GLYPH_FORMAT_OUTLINE) return cov;
  // Must come before FT_Render_Glyph, which turns the slot from an outline into a bitmap.
  if (boldX64 > 0 || boldY64 > 0) FT_Outline_EmboldenXY(&g->outline, boldX64, boldY64);
  if (FT_Render_Glyph(g, FT_RENDER_MODE_NORMAL) != 0) return cov;
  const FT_Bitmap& bm = g->bitmap;
  // Ink starts a quarter em in, so the outline and the shadow always fit.
  const std::int32_t left = pxWidth / 4;
  for (std::uint32_t row = 0; row < bm.rows; ++row)
    for (std::uint32_t col = 0; col < bm.width; ++col) {
      const std::int32_t x = left + g->bitmap_left + static_cast<std::int32_t>(col);
      const std::int32_t y = cov.baseline - g->bitmap_top + static_cast<std::int32_t>(row);
      if (x < 0 || y < 0 || x >= cov.width || y >= cov.height) continue;
      cov.alpha[static_cast<std::size_t>(y) * cov.width + x] =
          bm.buffer[row * static_cast<std::uint32_t>(bm.pitch) + col];
    }
  return cov;
}

namespace {

// Blends in two halves with weights from 0 to 256. With top 4 and bottom 28 the middle is row 16,
// and row 10 gets 6 * 256 / 12 = 128, half way from top to middle. Rows outside the range take the
// nearest end colour.
Rgb FillAt(const TextStyle& s, std::int32_t y, std::int32_t top, std::int32_t bottom) {
  if (bottom <= top) return s.top;
  const std::int32_t mid = (top + bottom) / 2;
  if (y <= mid)
    return Mix(s.top, s.middle, (std::clamp(y, top, mid) - top) * 256 / std::max(1, mid - top));
  return Mix(s.middle, s.bottom,
             (std::clamp(y, mid, bottom) - mid) * 256 / std::max(1, bottom - mid));
}

bool InClip(const ClipRect& c, std::int32_t x, std::int32_t y) {
  return x >= c.x && y >= c.y && x < c.x + c.w && y < c.y + c.h;
}

}  // namespace

void PaintText(Canvas& canvas, const Coverage& cov, std::int32_t x, std::int32_t y,
               std::int32_t gradTop, std::int32_t gradBottom, const TextStyle& style,
               const ClipRect& clip) {
  const std::int32_t r = style.outlineRadius;
  // At gives 0 outside the buffer, so the threshold must be at least 1 or everything around the
  // text would count as ink.
  auto ink = [&](std::int32_t cx, std::int32_t cy) { return cov.At(cx, cy) >= style.threshold; };
  auto edge = [&](std::int32_t cx, std::int32_t cy) {
    for (std::int32_t dy = -r; dy <= r; ++dy)
      for (std::int32_t dx = -r; dx <= r; ++dx) {
        // For radius 2 the limit is 5, so offset (2, 1) stays and only the four corners (2, 2)
        // drop out.
        if (r >= 2 && dx * dx + dy * dy > r * r + 1) continue;
        if (ink(cx + dx, cy + dy)) return true;
      }
    return false;
  };
  // Shadow, outline, then the fill mixed only against the outline colour.
  if (style.shadowOn) {
    // The extra 2 pixels on each side cover shadow offsets of up to 2 in full. This pass runs
    // first so that the outline and fill overwrite it.
    for (std::int32_t cy = -r - 2; cy < cov.height + r + 2; ++cy)
      for (std::int32_t cx = -r - 2; cx < cov.width + r + 2; ++cx) {
        if (!edge(cx - style.shadowDx, cy - style.shadowDy)) continue;
        const std::int32_t px = x + cx;
        const std::int32_t py = y + cy;
        if (InClip(clip, px, py)) canvas.Set(px, py, style.shadow);
      }
  }
  for (std::int32_t cy = -r; cy < cov.height + r; ++cy)
    for (std::int32_t cx = -r; cx < cov.width + r; ++cx) {
      if (!edge(cx, cy)) continue;
      const std::int32_t px = x + cx;
      const std::int32_t py = y + cy;
      if (!InClip(clip, px, py)) continue;
      const std::uint8_t a = cov.At(cx, cy);
      Rgb c = style.outline;
      if (a >= style.threshold) {
        Rgb fill = FillAt(style, py, gradTop, gradBottom);
        // With a gradient from 4 to 28 this is row 12.
        if (style.glossLine && py == gradTop + (gradBottom - gradTop) / 3)
          fill = Lighten(fill, 140);
        // The + 1 makes full coverage 255 a weight of 256, which is pure fill.
        c = Mix(style.outline, fill, a + 1);
      }
      canvas.Set(px, py, c);
    }
}

void PlaceText(Canvas& canvas, const FontFace& face, const std::string& text, const ClipRect& box,
               std::int32_t baselineY, std::int32_t pxWidth, std::int32_t pxHeight,
               std::int32_t gradTop, std::int32_t gradBottom, const TextStyle& style,
               std::int32_t tracking, Align align) {
  // Width needed besides the ink: the outline on both sides and the shadow's reach to the right.
  const std::int32_t pad = style.outlineRadius * 2 + (style.shadowOn ? style.shadowDx : 0);
  Coverage cov;
  std::int32_t l = 0, t = 0, rgt = 0, b = 0;
  // Only the width shrinks, one pixel at a time, so the letters keep their height. If even a third
  // of pxWidth is too wide, that last rendering is used and the clip cuts it.
  for (std::int32_t w = pxWidth; w >= pxWidth / 3; --w) {
    cov = face.RenderLine(text, w, pxHeight, tracking);
    cov.InkBounds(l, t, rgt, b);
    if (rgt - l + pad <= box.w) break;
  }
  const std::int32_t inkW = rgt - l;
  // For ink 20 wide in a box of 32 at x 0, with outline 2 and shadow 2, pad is 6 and left is 3 + 2
  // = 5. Outline and shadow then span columns 3 to 28, with 3 free on each side.
  std::int32_t left = box.x + (box.w - inkW - pad) / 2 + style.outlineRadius;
  if (align == kAlignLeft) left = box.x + style.outlineRadius;
  if (align == kAlignRight) left = box.x + box.w - inkW - pad + style.outlineRadius;
  // Subtracting l drops the blank columns before the ink, so left is where the ink itself begins.
  PaintText(canvas, cov, left - l, baselineY - cov.baseline, gradTop, gradBottom, style, box);
}

}  // namespace artgen
