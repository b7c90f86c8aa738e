// Pixel layer speed, each case over one 640 x 480 frame, reported as a multiple of a plain memcpy
// of one 16-bit frame measured in the same run. The present upload is measured by the backend's
// own benchmark.
#include <benchmark/benchmark.h>

#include <cstring>

#include "ratio_reporter.h"
#include "render/blender.h"
#include "render/draw.h"
#include "render/surface.h"
#include "settings/settings.h"

namespace {

constexpr std::int32_t kW = 640;
constexpr std::int32_t kH = 480;

// A sheet-like picture: varied colours, every seventh pixel the key.
Surface MakeSource() {
  Surface s;
  s.Create(kW, kH);
  s.colorKey = 0xF81F;
  std::uint32_t x = 12345;
  for (std::size_t i = 0; i < s.pixels.size(); ++i) {
    x = x * 1103515245u + 12345u;
    s.pixels[i] = i % 7 == 0 ? 0xF81F : static_cast<std::uint16_t>(x >> 16);
  }
  return s;
}

struct Fixture {
  Surface source = MakeSource();
  Surface dest = MakeSource();
};

// Benchmarks are registered as plain functions; one fixture serves them all.
Fixture shared;

void SetBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kW * kH * 2);
}

void BM_FrameMemcpy(benchmark::State& state) {
  Fixture& f = shared;
  for (auto _ : state) {
    std::memcpy(f.dest.pixels.data(), f.source.pixels.data(), f.source.pixels.size() * 2);
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}

void BM_FrameClear(benchmark::State& state) {
  Fixture& f = shared;
  for (auto _ : state) {
    FillRectWrapper(f.dest, {0, 0, 320, 240}, 0x0010);
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}

// The frame filled as 16 x 8 unit tiles, as a playfield of blocks would be.
void BM_FillTiles(benchmark::State& state) {
  Fixture& f = shared;
  for (auto _ : state) {
    for (std::int32_t y = 0; y < 240; y += 8) {
      for (std::int32_t x = 0; x < 320; x += 16) FillRectWrapper(f.dest, {x, y, x + 16, y + 8}, 1);
    }
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}

void BM_CopyOpaque(benchmark::State& state) {
  Fixture& f = shared;
  for (auto _ : state) {
    BltFastWrapper(f.dest, f.source, 0, 0, {0, 0, 320, 240}, bltNoKey);
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}

void BM_CopyKeyed(benchmark::State& state) {
  Fixture& f = shared;
  for (auto _ : state) {
    BltFastWrapper(f.dest, f.source, 0, 0, {0, 0, 320, 240}, bltSourceKey);
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}

void BM_CopyKeyedTiles(benchmark::State& state) {
  Fixture& f = shared;
  for (auto _ : state) {
    for (std::int32_t y = 0; y < 240; y += 8) {
      for (std::int32_t x = 0; x < 320; x += 16) {
        BltFastWrapper(f.dest, f.source, x, y, {x, y, x + 16, y + 8}, bltSourceKey);
      }
    }
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}

void BM_StretchKeyed(benchmark::State& state) {
  Fixture& f = shared;
  for (auto _ : state) {
    BltWrapper(f.dest, f.source, {0, 0, 160, 120}, {0, 0, 320, 240});
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}

// The break zoom's sizes are seldom whole multiples: 2.2 times.
void BM_StretchKeyedUneven(benchmark::State& state) {
  Fixture& f = shared;
  for (auto _ : state) {
    BltWrapper(f.dest, f.source, {0, 0, 145, 109}, {0, 0, 320, 240});
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}

void BM_DirectBlend(benchmark::State& state) {
  Fixture& f = shared;
  const auto type = static_cast<std::int32_t>(state.range(0));
  blender.MaskColor = 0xF81Fu * 0x10001u;
  for (auto _ : state) {
    DirectBlend(f.dest.View(), 0, 0, type, {0, 0, kW, kH}, f.source.View());
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}

void BM_DirectAlphaBlend(benchmark::State& state) {
  Fixture& f = shared;
  const auto type = static_cast<std::int32_t>(state.range(0));
  const auto alpha = static_cast<std::int32_t>(state.range(1));
  blender.MaskColor = 0xF81Fu * 0x10001u;
  for (auto _ : state) {
    DirectAlphaBlend(f.dest.View(), 0, 0, type, alpha, {0, 0, kW, kH}, f.source.View());
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}

// The same blends in the baseline build of the loops, as on a processor without AVX2.
void BM_DirectBlendBaseline(benchmark::State& state) {
  blender.wideLoops = false;
  BM_DirectBlend(state);
  blender.wideLoops = WideLoopsAvailable();
}

void BM_DirectAlphaBlendBaseline(benchmark::State& state) {
  blender.wideLoops = false;
  BM_DirectAlphaBlend(state);
  blender.wideLoops = WideLoopsAvailable();
}

void BM_DirectBlendRect(benchmark::State& state) {
  Fixture& f = shared;
  const auto type = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    DirectBlendRect(f.dest.View(), {0, 0, kW, kH}, type, 0x3060A0u);
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}

BENCHMARK(BM_FrameMemcpy);
BENCHMARK(BM_FrameClear);
BENCHMARK(BM_FillTiles);
BENCHMARK(BM_CopyOpaque);
BENCHMARK(BM_CopyKeyed);
BENCHMARK(BM_CopyKeyedTiles);
BENCHMARK(BM_StretchKeyed);
BENCHMARK(BM_StretchKeyedUneven);
BENCHMARK(BM_DirectBlend)->DenseRange(0, 2);
BENCHMARK(BM_DirectAlphaBlend)->ArgsProduct({{0, 1, 2, 3}, {16, 128, 200, 255}});
BENCHMARK(BM_DirectBlendRect)->DenseRange(0, 2);
BENCHMARK(BM_DirectBlendBaseline)->DenseRange(0, 2);
BENCHMARK(BM_DirectAlphaBlendBaseline)->ArgsProduct({{0, 2}, {128}});

}  // namespace

int main(int argc, char** argv) { return bench::RunWithRatios(argc, argv); }
