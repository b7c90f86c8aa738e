// The present of the real backend: the frame handed to SDL once (texture upload), copied to the
// back buffer and shown, in window mode and in a stretched full screen, beside the frame memcpy.
// Runs on SDL's offscreen video driver unless SDL_VIDEODRIVER says otherwise.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/sdl/sdl_platform.h"
#include "ratio_reporter.h"

namespace {

std::unique_ptr<platform::SdlPlatform> backend;
std::vector<std::uint16_t> frame(640 * 480);

bool OpenBackend() {
  if (backend) return true;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  backend = std::make_unique<platform::SdlPlatform>();
  if (!backend->CreateMainWindow("present")) {
    backend.reset();
    return false;
  }
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint16_t>(i * 2654435761u >> 16);
  return true;
}

void BM_FrameMemcpy(benchmark::State& state) { bench::FrameMemcpy(state); }

// Arg 0: window mode, unscaled 640 x 480 back buffer; 1: full screen 1280 x 960, stretched.
void BM_Present(benchmark::State& state) {
  if (!OpenBackend()) {
    state.SkipWithError("no SDL video driver");
    return;
  }
  const bool stretched = state.range(0) == 1;
  if (stretched) {
    backend->EnterWindow(1280, 960);
  } else {
    backend->EnterWindow(640, 480);
  }
  const platform::ConstPixelView16 view{frame.data(), 640, 480, 640};
  for (auto _ : state) {
    backend->ClearBackBuffer();
    if (stretched) {
      backend->PutFrameStretched(view, {0, 0, 640, 480}, {0, 0, 1280, 960});
    } else {
      backend->PutFrame(view, {0, 0, 640, 480}, 0, 0);
    }
    backend->Flip();
  }
}

BENCHMARK(BM_FrameMemcpy);
BENCHMARK(BM_Present)->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
  const int result = bench::RunWithRatios(argc, argv);
  backend.reset();
  return result;
}
