// The 16-bit software blender: fixed blends, alpha blends and solid-colour blends on 5-6-5
// pixel memory, two pixels at a time in 32-bit words. All coordinates here are surface pixels.
#pragma once

#include <cstdint>

#include "platform/platform.h"

struct Surface;

// True when the processor runs the AVX2 build of the blend loops.
bool WideLoopsAvailable();

struct BlenderState {
  // The transparent pixel of the mix blends, written into both halves of the word.
  std::uint32_t MaskColor = 0;
  // Use the AVX2 build of the blend loops (same pixels, twice the pairs a step); tests turn it off
  // to check the baseline build.
  bool wideLoops = WideLoopsAvailable();
};

extern BlenderState blender;

void ResetBlender();

// Blend types: 0 additive, 1 half (Blend) / mix (AlphaBlend), 2 subtractive, 3 mix without mask
// (AlphaBlend only). Any other type draws nothing.
enum BlendType : std::int32_t { blendAdd = 0, blendHalf = 1, blendSub = 2, blendMixNoMask = 3 };

// The pair arithmetic, exposed for the tests and benchmarks.
std::uint32_t SaturatingAdd565(std::uint32_t p, std::uint32_t q);
std::uint32_t SaturatingSub565(std::uint32_t d, std::uint32_t s);
// Every channel of the pair times about n/16 (n 1..15).
std::uint32_t ScalePair565(std::uint32_t v, std::int32_t n);
// 0xRRGGBB to a 5-6-5 pixel.
std::uint16_t PixelFromColor24(std::uint32_t rgb);

// Fixed blend of sourceRect of source onto dest at (x, y).
void DirectBlend(platform::PixelView16 dest, std::int32_t x, std::int32_t y, std::int32_t type,
                 const platform::Rect& sourceRect, platform::ConstPixelView16 source);
// Blend with alpha 0..255, of which only alpha / 16 counts; 0..15 draws nothing.
void DirectAlphaBlend(platform::PixelView16 dest, std::int32_t x, std::int32_t y, std::int32_t type,
                      std::int32_t alpha, const platform::Rect& sourceRect,
                      platform::ConstPixelView16 source);
// Blends the colour 0xRRGGBB into rect.
void DirectBlendRect(platform::PixelView16 dest, const platform::Rect& rect, std::int32_t type,
                     std::uint32_t rgb);

// The locking forms. Our surfaces are plain memory that is never lost, so these run the direct
// forms on the surface memory.
void Blend(Surface& dest, std::int32_t x, std::int32_t y, std::int32_t type,
           const platform::Rect& sourceRect, const Surface& source);
void AlphaBlend(Surface& dest, std::int32_t x, std::int32_t y, std::int32_t type,
                std::int32_t alpha, const platform::Rect& sourceRect, const Surface& source);
void BlendRect(Surface& dest, const platform::Rect& rect, std::int32_t type, std::uint32_t rgb);

// MaskColor = the pixel at (x, y) in both halves; a point outside the surface leaves it alone.
void PickMaskColor(const Surface& surface, std::int32_t x, std::int32_t y);
