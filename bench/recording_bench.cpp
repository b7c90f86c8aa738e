// What recording every game costs a frame: a whole frame of the loop (in a scene without a
// handler, the mouse moving every frame as in play) with the session recorded and without,
// and the recorder's own part alone (the state hash and the frame's lines).
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DPELMARIX_BENCH=ON
//   cmake --build build-bench --target recording_bench && build-bench/bench/recording_bench
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "app/display.h"
#include "app/frame_loop.h"
#include "input/input.h"
#include "app/input_feed.h"
#include "app/state_text.h"
#include "game/state.h"
#include "platform/headless/headless_platform.h"
#include "render/surface.h"
#include "settings/settings.h"

namespace {

platform::HeadlessPlatform headless;

AutoplayInput Wiggle(std::uint64_t frame) {
  AutoplayInput in;
  in.dx = frame % 2 == 0 ? 7 : -5;
  return in;
}

void StartRun(bool record) {
  headless.Reset();
  platform::SetCurrent(&headless);
  ResetAppState();
  ResetInput();
  ResetInputFeed();
  ResetFrameLoop();
  ResetDisplay();
  ResetGameState();
  settings = Settings{};
  frameSurface.Create(640, 480);
  app.sceneId = scNone8;
  app.awaitingFirstActivation = false;
  app.displayReady = true;
  SetAutoplay(Wiggle);
  if (record) StartSessionRecording(ReplayHeader{});
}

void Frames(benchmark::State& state, bool record) {
  StartRun(record);
  for (auto _ : state) {
    AppIdle();
    // An hour of frames at most in one buffer, as a long session would hold.
    if (app.frameNumber % 225000 == 0) StartRun(record);
  }
  state.counters["bytes/frame"] =
      record ? static_cast<double>(RecordedBytes()) / static_cast<double>(app.frameNumber) : 0.0;
}

void BM_FrameWithoutRecording(benchmark::State& state) { Frames(state, false); }
void BM_FrameRecorded(benchmark::State& state) { Frames(state, true); }

// The state hash and its line, as every recorded frame writes them.
void BM_RecorderPartOfAFrame(benchmark::State& state) {
  StartRun(true);
  for (auto _ : state) {
    benchmark::DoNotOptimize(CheckFrameHash(app.frameNumber, StateHash()));
    app.frameNumber += 1;
    if (app.frameNumber % 225000 == 0) StartRun(true);
  }
}

// The hash as it was before every game was recorded: over the state text built each frame.
void BM_HashOverTheStateText(benchmark::State& state) {
  StartRun(false);
  for (auto _ : state) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (char c : ModuleStateText()) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    benchmark::DoNotOptimize(h);
  }
}

BENCHMARK(BM_FrameWithoutRecording);
BENCHMARK(BM_FrameRecorded);
BENCHMARK(BM_RecorderPartOfAFrame);
BENCHMARK(BM_HashOverTheStateText);

}  // namespace

BENCHMARK_MAIN();
