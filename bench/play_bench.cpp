// Speed of one play frame: the drawing at High quality with every effect slot live (DrawNum 575),
// and one frame of game logic with 25 balls, beams and coins in flight. Both are reported as a
// multiple of a plain memcpy of one 640 x 480 16-bit frame measured in the same run.
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DPELMARIX_BENCH=ON
//   PELMARIX_GAME_DIR=build-bench/game build-bench/bench/play_bench
// The real sprite sheets are used when PELMARIX_GAME_DIR names a built game directory; otherwise
// sheets with a generated pattern stand in.
#include <benchmark/benchmark.h>

#include "ratio_reporter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "base/random.h"
#include "data/records.h"
#include "data/themes.h"
#include "game/collision.h"
#include "game/game_mode.h"
#include "game/items.h"
#include "game/paddle_ball.h"
#include "game/play_step.h"
#include "game/stage_start.h"
#include "game/state.h"
#include "input/input.h"
#include "platform/headless/headless_platform.h"
#include "render/blender.h"
#include "render/draw.h"
#include "render/effects.h"
#include "render/playfield.h"
#include "render/sheets.h"
#include "render/surface.h"
#include "settings/settings.h"

namespace {

platform::HeadlessPlatform headless;

void FillPattern(Surface& s, std::uint32_t seed) {
  std::uint32_t x = seed;
  for (std::size_t i = 0; i < s.pixels.size(); ++i) {
    x = x * 1103515245u + 12345u;
    // About one pixel in five is the key, as in real cells with transparent corners.
    s.pixels[i] = (x >> 13) % 5 == 0 ? 0 : static_cast<std::uint16_t>(x >> 16);
  }
  s.colorKey = 0;
}

void LoadSheets() {
  CreateSurfaces(0);
  const char* dir = std::getenv("PELMARIX_GAME_DIR");
  const std::string data = dir != nullptr ? std::string(dir) + "/data/" : std::string();
  if (dir == nullptr || !LoadFontSheet(data + "150font.bmp") || !LoadOtherSheets(data)) {
    std::fprintf(stderr, "bench_play: pattern sheets (set PELMARIX_GAME_DIR for the real art)\n");
    FillPattern(fontSheet, 1);
    FillPattern(blockSheet, 2);
    FillPattern(gaugeSheet, 3);
    FillPattern(effectSheet, 4);
    FillPattern(hfontSheet, 5);
    frameSurface.colorKey = 0;
    blender.MaskColor = 0;
  }
  PrepareWallpaperSurface();
}

void ResetAll() {
  platform::SetCurrent(&headless);
  settings = Settings{};
  settings.enableSE = false;  // the headless mixer would record every play call
  ResetAppState();
  ResetInput();
  ResetGameState();
  ResetThemes();
  ResetRecordTables();
  ResetGameMode();
  SeedRandom(99);
}

// A stage of mixed blocks in the upper half, with gaps so that many blocks cast shadows.
void FillStage() {
  for (std::int32_t c = 0; c < 24; ++c) {
    for (std::int32_t r = 0; r < 24; ++r) {
      const bool block = r < 12 && (c + r) % 5 != 0;
      const std::int32_t type = block ? (c * 7 + r * 3) % 9 : -1;
      SetStageCell(themes.stageData, stageLayerType, 0, c, r, static_cast<std::int8_t>(type));
      SetStageCell(themes.stageData, stageLayerVariant, 0, c, r,
                   static_cast<std::int8_t>(block ? (c + r) % 5 : 0));
      SetStageCell(themes.stageData, stageLayerLink, 0, c, r, 0);
    }
  }
  game.stageIndex = 0;
  LoadStageGrid();
  ResetStage();
  StartGame();
}

// 25 balls, 12 beams and 39 coins in flight.
void LaunchEverything() {
  for (std::int32_t b = 0; b < kBallCount; ++b) {
    auto& ball = game.balls[static_cast<std::size_t>(b)];
    ball = {2000 + 700 * b, 12000 + 250 * (b % 10), b % 2 == 0 ? 180 : -170, -320 + 10 * (b % 5)};
    for (auto& p : game.ballTrails[static_cast<std::size_t>(b)]) {
      p = {RoundHu(ball.x), RoundHu(ball.y) + 3};
    }
  }
  for (std::int32_t i = 0; i < kBeamSlots; ++i) {
    game.beams[static_cast<std::size_t>(i)] = {30 + 15 * i, 200 - 5 * i};
  }
  for (std::int32_t i = 0; i < kCoinSlots; ++i) {
    game.coins[static_cast<std::size_t>(i)] = {20 + 4 * i, 120 + 2 * i};
  }
  game.beamFlashTimer = 5;
  game.beamFlash = {{PixelPoint{90, 216}, PixelPoint{130, 216}}};
  game.itemTimer = {400, 0, 300, 300, 0, 300, 0};
  game.paddleHalf = 6;
  game.paddleTrail = {{PixelPoint{108, 220}, PixelPoint{106, 220}, PixelPoint{104, 220}}};
}

// Every slot of both rings live, spread over the ages and styles.
void FillEffectRings() {
  for (std::int32_t s = 0; s < kSparkRingSize; ++s) {
    Spark& spark = game.sparks[static_cast<std::size_t>(s)];
    spark.x = 16 + (s * 37) % 176;
    spark.y = 16 + (s * 53) % 180;
    for (std::size_t i = 0; i < 4; ++i) {
      spark.dx[i] = static_cast<std::int32_t>((s * 131 + 97 * i) % 1600) - 800;
      spark.dy[i] = static_cast<std::int32_t>((s * 71 + 193 * i) % 1600) - 800;
    }
    spark.age = 1 + s % 16;
    spark.style = s % 3;
    app.scorePopups[static_cast<std::size_t>(s)] = {50 + 100 * (s % 12), s % 24, s % 24,
                                                    1 + s % 60};
  }
  game.hitChain = 37;
  game.hitChainTimer = 56;
  game.lastBrokenType = 3;
  game.itemGetTimer = 20;
  game.itemGetKind = 2;
  game.itemSelectTimer = 30;
  game.itemStock = {1, 2, 3, 1, 2, 3, 1};
  game.gaugeBonusTimer = 8;
  game.gaugeBonusKind = 3;
  app.sceneTimer = 21;
  gameMode = modeNormalGame;
}

void BM_FrameMemcpy(benchmark::State& state) {
  std::vector<std::uint16_t> a(640 * 480, 0x1234);
  std::vector<std::uint16_t> b(640 * 480, 0);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * sizeof(std::uint16_t));
    benchmark::ClobberMemory();
  }
}

void BM_PlayFrameHigh(benchmark::State& state) {
  ResetAll();
  LoadSheets();
  settings.quality = 2;
  settings.visualEffect = true;
  settings.shadow = true;
  settings.afterBroken = 3;
  settings.drawNum = static_cast<std::int32_t>(state.range(0));
  settings.backWall = 2;
  settings.wallpaperType = 0;
  FillStage();
  LaunchEverything();
  FillEffectRings();
  // A few breaks in progress for the zoom.
  for (std::int32_t c = 0; c < 24; c += 3) {
    Cell& cell = GridCell(c, 12);
    cell.type = 1;
    cell.variant = 1;
    cell.hp = 0;
    cell.flash = 1 + c % 6;
  }
  for (auto _ : state) {
    FillRectWrapper(frameSurface, {0, 0, 320, 240}, 0);
    DrawPlayScreen();
    benchmark::ClobberMemory();
  }
  DestroySurfaces();
}

// The logic of one play frame (the play scene without its drawing), 60 frames per iteration from
// the same start so that balls stay in play; the reset is not timed. The ratio table shows the
// 60 frames; per_frame is one.
void BM_SimulationFrame(benchmark::State& state) {
  ResetAll();
  FillStage();
  LaunchEverything();
  const GameState start = game;
  const SceneState sceneStart = scene;
  constexpr std::int32_t kFrames = 60;
  for (auto _ : state) {
    state.PauseTiming();
    game = start;
    scene = sceneStart;
    state.ResumeTiming();
    for (std::int32_t f = 0; f < kFrames; ++f) StepPlay();
    benchmark::DoNotOptimize(game.score);
  }
  // Seconds per simulated frame.
  state.counters["per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrames,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_FrameMemcpy);
// Every slot live (575), and the default ring of 16 slots.
BENCHMARK(BM_PlayFrameHigh)->Arg(575)->Arg(15);
BENCHMARK(BM_SimulationFrame);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithRatios(argc, argv); }
