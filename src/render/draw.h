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
void DirectAlphaBlendWrapper(Surface& dest, std::int32_t x, std::int32_t y,
                             std::int32_t blendType, std::int32_t alpha, Rect sourceRect,
                             const Surface& source);
void DirectBlendRectWrapper(Surface& dest, Rect rect, std::int32_t blendType, std::uint32_t rgb);

// Onto frameSurface.
void DrawSprite(const Surface& sheet, std::int32_t x, std::int32_t y, Rect sourceRect);
void DrawOpaque(const Surface& sheet, std::int32_t x, std::int32_t y, Rect sourceRect);
void DrawBlended(const Surface& sheet, std::int32_t x, std::int32_t y, std::int32_t alpha,
                 Rect sourceRect, std::int32_t blendType);
