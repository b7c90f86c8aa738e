// The present of the real backend, per path (window surface, SDL renderer) and per picture size,
// beside the frame memcpy: ClearBackBuffer, put, Flip, as the game does every frame. The CPU
// column is the whole process's CPU time per present (all threads, so a renderer's helper threads
// count), the time column wall time.
//
// Runs on SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise. On X11, in its own X
// server (the 1920 x 1080 cases need a screen that large):
//   mkfifo d; Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>d & read n <d; rm d
//   DISPLAY=:$n SDL_VIDEODRIVER=x11 build-rel/bench/present_bench; kill %1
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/sdl/sdl_platform.h"
#include "ratio_reporter.h"

namespace {

class NoEvents final : public platform::EventSink {
 public:
  void OnKeyDown(platform::Key, std::uint8_t) override {}
  void OnKeyUp(platform::Key) override {}
  void OnMouseDown(platform::MouseButton) override {}
  void OnMouseUp(platform::MouseButton) override {}
  void OnActivate() override {}
  void OnDeactivate() override {}
  void OnQuit() override {}
};

// One backend per path, each with its own window.
std::unique_ptr<platform::SdlPlatform> backends[2];
bool tried[2] = {false, false};
std::vector<std::uint16_t> frame(640 * 480);

platform::SdlPlatform* OpenBackend(int path) {
  if (tried[path]) return backends[path].get();
  tried[path] = true;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("PELMARIX_PRESENT", path == 0 ? "surface" : "renderer", 1);
  auto backend = std::make_unique<platform::SdlPlatform>();
  if (backend->CreateMainWindow("present")) backends[path] = std::move(backend);
  unsetenv("PELMARIX_PRESENT");
  for (std::size_t i = 0; i < frame.size(); ++i) {
    frame[i] = static_cast<std::uint16_t>(i * 2654435761u >> 16);
  }
  return backends[path].get();
}

void BM_FrameMemcpy(benchmark::State& state) { bench::FrameMemcpy(state); }

// One memcpy of a whole 1920 x 1080 32-bit screen: what a full-screen present is weighed by.
void BM_ScreenMemcpy(benchmark::State& state) {
  std::vector<std::uint32_t> from(1920 * 1080, 0x123456);
  std::vector<std::uint32_t> to(1920 * 1080);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::ClobberMemory();
  }
}

struct Case {
  std::int32_t window, windowHeight;  // client area
  std::int32_t back, backHeight;      // back buffer
  platform::Rect picture;             // where the game's geometry puts the frame on it
};

// 0: the default 640 x 480 window, one to one; 1: a 1280 x 960 window of a 640 x 480 back
// buffer, exactly doubled; 2: 1920 x 1080 with its own back buffer and the fitted 4:3 picture,
// 2.25 times (whole factor 2, then linear).
const Case kCases[] = {
    {640, 480, 640, 480, {0, 0, 640, 480}},
    {1280, 960, 640, 480, {0, 0, 640, 480}},
    {1920, 1080, 1920, 1080, {240, 0, 1680, 1080}},
};

// Args: path (0 window surface, 1 renderer), case, and whether every present brings a new frame
// (1: each row changes from end to end, so the window surface redraws the whole picture; 0: the
// same frame again, which it sends nothing of).
void BM_Present(benchmark::State& state) {
  const int path = static_cast<int>(state.range(0));
  platform::SdlPlatform* backend = OpenBackend(path);
  if (backend == nullptr) {
    state.SkipWithError("no SDL video for this path");
    return;
  }
  const Case& c = kCases[state.range(1)];
  backend->EnterWindow(c.back, c.backHeight);
  backend->SetClientSize(c.window, c.windowHeight);
  NoEvents events;
  // Let the window manager's answer to the resize arrive before the timing starts.
  for (int i = 0; i < 20; ++i) {
    backend->ProcessMessages(events);
    backend->ClearBackBuffer();
    backend->Flip();
  }
  const platform::ConstPixelView16 view{frame.data(), 640, 480, 640};
  const platform::Rect whole{0, 0, 640, 480};
  const bool changing = state.range(2) != 0;
  for (auto _ : state) {
    if (changing) {
      for (std::size_t row = 0; row < 480; ++row) {
        frame[row * 640] ^= 1;
        frame[row * 640 + 639] ^= 1;
      }
    }
    backend->ClearBackBuffer();
    if (c.picture.right - c.picture.left == 640 && c.picture.bottom - c.picture.top == 480) {
      backend->PutFrame(view, whole, c.picture.left, c.picture.top);
    } else {
      backend->PutFrameStretched(view, whole, c.picture);
    }
    backend->Flip();
  }
  state.SetLabel(path == 0 ? "surface" : "renderer");
}

BENCHMARK(BM_FrameMemcpy);
BENCHMARK(BM_ScreenMemcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Present)
    ->ArgsProduct({{0, 1}, {0, 1, 2}, {1, 0}})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  const int result = bench::RunWithRatios(argc, argv);
  for (auto& backend : backends) backend.reset();
  return result;
}
