// A fresh play screen for the playfield and effect tests: default settings and game state, and
// sprite sheets filled with a position pattern (no pixel equals a key, the mask colour or the
// frame's background), so a test can tell exactly which source cell landed where.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "app/app.h"
#include "base/random.h"
#include "data/records.h"
#include "data/themes.h"
#include "game/game_mode.h"
#include "game/state.h"
#include "render/blender.h"
#include "render/draw.h"
#include "render/sheets.h"
#include "render/surface.h"
#include "settings/settings.h"

namespace playfield_test {

constexpr std::uint16_t kBackground = 0x1234;
constexpr std::uint16_t kKey = 0x0000;
constexpr std::uint16_t kMask = 0xF81F;

inline std::uint16_t PatternPixel(std::uint32_t id, std::int32_t x, std::int32_t y) {
  std::uint32_t h =
      (static_cast<std::uint32_t>(y) * 1024u + static_cast<std::uint32_t>(x)) * 2654435761u +
      id * 40503u;
  h ^= h >> 15;
  auto p = static_cast<std::uint16_t>(h);
  if (p == kKey || p == kMask || p == kBackground) p = 0x0421;
  return p;
}

inline void FillPattern(Surface& s, std::uint32_t id) {
  for (std::int32_t y = 0; y < s.height; ++y) {
    for (std::int32_t x = 0; x < s.width; ++x) s.Row(y)[x] = PatternPixel(id, x, y);
  }
  s.colorKey = kKey;
}

class PlayfieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = Settings{};
    ResetAppState();
    ResetGameState();
    ResetBlender();
    ResetRecordTables();
    ResetThemes();
    ResetGameMode();
    SeedRandom(4242);
    CreateSurfaces(0);
    FillPattern(blockSheet, 1);
    FillPattern(gaugeSheet, 2);
    FillPattern(effectSheet, 3);
    FillPattern(fontSheet, 4);
    FillPattern(hfontSheet, 5);
    FillPattern(wallSurface, 6);
    blender.MaskColor = (static_cast<std::uint32_t>(kMask) << 16) | kMask;
    ClearFrame();
    // Every field cell empty, as after a stage load with nothing in it.
    for (std::int32_t c = 0; c < kGridColumns; ++c) {
      for (std::int32_t r = 0; r < kGridRows + 2; ++r) {
        Cell& cell = GridCell(c, r);
        cell = Cell{};
        cell.x = 16 + 8 * c;
        cell.y = 16 + 8 * r;
      }
    }
    for (std::int32_t b = 1; b < kBallCount; ++b) {
      game.balls[static_cast<std::size_t>(b)] = {kParkedBallX, kParkedBallY, 0, 0};
      for (auto& p : game.ballTrails[static_cast<std::size_t>(b)]) p = {111, 240};
    }
    for (auto& beam : game.beams) beam = {0, kInactiveY};
    for (auto& coin : game.coins) coin = {0, kInactiveY};
    for (auto& p : game.beamFlash) p = {0, kInactiveY};
  }
  void TearDown() override { DestroySurfaces(); }

  static void ClearFrame() {
    for (auto& p : frameSurface.pixels) p = kBackground;
  }

  // A standing block straight into the grid.
  static Cell& Place(std::int32_t c, std::int32_t r, std::int32_t type, std::int32_t hp,
                     std::int32_t variant = 0, std::int32_t link = 0) {
    Cell& cell = GridCell(c, r);
    cell.type = type;
    cell.variant = variant;
    cell.link = link;
    cell.hp = hp;
    return cell;
  }

  // Frame pixel at logical (x, y) plus surface offset (i, j).
  static std::uint16_t FrameAt(std::int32_t x, std::int32_t y, std::int32_t i = 0,
                               std::int32_t j = 0) {
    return frameSurface.PixelAt(2 * x + i, 2 * y + j);
  }

  // Does the frame hold source rectangle src of sheet (logical) unscaled at (x, y), for the
  // part inside the frame?
  static ::testing::AssertionResult Shows(const Surface& sheet, Rect src, std::int32_t x,
                                          std::int32_t y) {
    const std::int32_t w = 2 * (src.right - src.left);
    const std::int32_t h = 2 * (src.bottom - src.top);
    for (std::int32_t j = 0; j < h; ++j) {
      for (std::int32_t i = 0; i < w; ++i) {
        const std::int32_t fx = 2 * x + i;
        const std::int32_t fy = 2 * y + j;
        if (fx < 0 || fy < 0 || fx >= 640 || fy >= 480) continue;
        const std::uint16_t want = sheet.PixelAt(2 * src.left + i, 2 * src.top + j);
        const std::uint16_t got = frameSurface.PixelAt(fx, fy);
        if (want != got) {
          return ::testing::AssertionFailure()
                 << "surface pixel (" << fx << "," << fy << ") is " << got << ", want " << want;
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  static std::int32_t ChangedPixels() {
    std::int32_t n = 0;
    for (const auto p : frameSurface.pixels) n += p != kBackground ? 1 : 0;
    return n;
  }

  // Bounding box of the changed pixels, in logical units (rounded outwards); empty when none.
  static Rect ChangedBox() {
    Rect box{640, 480, -1, -1};
    for (std::int32_t y = 0; y < 480; ++y) {
      for (std::int32_t x = 0; x < 640; ++x) {
        if (frameSurface.PixelAt(x, y) == kBackground) continue;
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
    }
    if (box.right < 0) return Rect{0, 0, 0, 0};
    return Rect{box.left / 2, box.top / 2, (box.right + 1) / 2, (box.bottom + 1) / 2};
  }
};

inline bool SameRect(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace playfield_test
