// The drawing layer: every operation takes logical coordinates (320 x 240) and doubles them
// before it touches a surface.
#pragma once

#include <cstdint>

#include "render/surface.h"

enum BltFlags : std::int32_t { bltNoKey = 16, bltSourceKey = 17 };

void FillRectWrapper(Surface& dest, Rect rect, std::uint16_t pixel);
void BltFastWrapper(Surface& dest, const Surface& source, std::int32_t x, std::int32_t y,
                    Rect sourceRect, std::int32_t flags);
// Scaled keyed copy of sourceRect into destRect.
void BltWrapper(Surface& dest, const Surface& source, Rect sourceRect, Rect destRect);
void BlendWrapper(Surface& dest, std::int32_t x, std::int32_t y, const Surface& source,
                  Rect sourceRect, std::int32_t blendType);
void AlphaBlendWrapper(Surface& dest, std::int32_t x, std::int32_t y, const Surface& source,
                       Rect sourceRect, std::int32_t alpha, std::int32_t blendType);
void BlendRectWrapper(Surface& dest, Rect rect, std::int32_t blendType, std::uint32_t rgb);
void DirectBlendWrapper(Surface& dest, std::int32_t x, std::int32_t y, std::int32_t blendType,
                        Rect sourceRect, const Surface& source);
void DirectAlphaBlendWrapper(Surface& dest, std::int32_t x, std::int32_t y, std::int32_t blendType,
                             std::int32_t alpha, Rect sourceRect, const Surface& source);
void DirectBlendRectWrapper(Surface& dest, Rect rect, std::int32_t blendType, std::uint32_t rgb);

// To the back buffer of the display (the frame is the source), no key.
void PutFastWrapper(const Surface& source, std::int32_t x, std::int32_t y, Rect sourceRect);
void PutWrapper(const Surface& source, Rect destRect, Rect sourceRect);

// Onto frameSurface.
void DrawSprite(const Surface& sheet, std::int32_t x, std::int32_t y, Rect sourceRect);
void DrawOpaque(const Surface& sheet, std::int32_t x, std::int32_t y, Rect sourceRect);
void DrawBlended(const Surface& sheet, std::int32_t x, std::int32_t y, std::int32_t alpha,
                 Rect sourceRect, std::int32_t blendType);

// ---- the same operations in surface pixels, without doubling ----

// Clipping of an unscaled copy to (0, 0, width, height): adjusts x, y and source; false when
// nothing is left.
bool ClipUnscaledCopy(std::int32_t width, std::int32_t height, std::int32_t& x, std::int32_t& y,
                      Rect& source);
// Clipping of a scaled copy (and of a fill, with the same rectangle as both): the source edges
// move in proportion, products before the truncating division.
bool ClipScaledCopy(std::int32_t width, std::int32_t height, Rect& dest, Rect& source);

void FillSurfaceRect(Surface& dest, Rect rect, std::uint16_t pixel);
// keyed: pixels equal to source.colorKey are skipped.
void CopySurfaceRect(Surface& dest, const Surface& source, std::int32_t x, std::int32_t y,
                     Rect sourceRect, bool keyed);
// Nearest-sample scaled copy.
void StretchSurfaceRect(Surface& dest, const Surface& source, Rect sourceRect, Rect destRect,
                        bool keyed);
