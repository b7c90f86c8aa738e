// First frames against later ones: the whole game runs headless (the title, a computer-played
// normal game through serve, play and results, then one lost through misses, the ranking and the
// name entry), and for every scene the CPU time of its very first frame is printed beside the
// median and the slowest of its later frames; every frame above 2 ms is listed. A first frame far
// above the median is work done on first use (a lazy load, a first allocation), which shows as a
// hitch on a real screen.
//   PELMARIX_GAME_DIR=build-rel/game build-rel/bench/scene_bench [FRAMES]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/events.h"
#include "app/frame_loop.h"
#include "app/game_commands.h"
#include "app/input_feed.h"
#include "app/startup.h"
#include "game/autoplay.h"
#include "platform/headless/headless_platform.h"

namespace {

// CPU time of this thread: on a shared machine wall time also counts the frames it waited.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Slow {
  std::uint64_t frame;
  std::string scene;
  double ms;
};

struct SceneTimes {
  double first = -1;  // ms
  std::vector<double> later;
};

// A player who never reaches the ball: the paddle keeps to the right wall and the left button is
// clicked every second, so the game runs through misses, the ranking and the name entry.
AutoplayInput LosingStep(std::uint64_t frame) {
  AutoplayInput in;
  in.dx = app.sceneId == scPlay || app.sceneId == scServe ? 400 : 0;
  in.pressLeft = frame % 60 == 0;
  in.releaseLeft = frame % 60 == 3;
  return in;
}

}  // namespace

int main(int argc, char** argv) {
  const char* dir = std::getenv("PELMARIX_GAME_DIR");
  if (dir == nullptr) {
    std::fprintf(stderr, "scene_bench: set PELMARIX_GAME_DIR to a built game directory\n");
    return 2;
  }
  const std::int64_t frames = argc > 1 ? std::atoll(argv[1]) : 20000;
  platform::HeadlessPlatform headless;
  headless.SetProgramDirectory(std::string(dir) + "/");
  platform::SetCurrent(&headless);
  headless.AcquireInstanceLock("scene_bench");
  headless.CreateMainWindow("scene_bench");
  StartupOptions startup;
  startup.hasSeed = true;
  startup.seed = 5;
  FormCreate();
  DDDD1Init(startup);
  if (app.startupFailed) {
    std::fprintf(stderr, "scene_bench: the game did not start from %s\n", dir);
    return 1;
  }
  SimulateWindowActivation(mainWindowEvents);
  std::map<std::string, SceneTimes> scenes;
  std::vector<std::string> order;
  std::vector<Slow> slow;  // frames above 2 ms
  auto run = [&](std::int64_t count) {
    for (std::int64_t i = 0; i < count && !app.quitRequested; ++i) {
      const std::string scene = SceneName(app.sceneId);
      const double start = ThreadCpuMs();
      AppIdle();
      const double ms = ThreadCpuMs() - start;
      if (ms > 2.0) slow.push_back({app.frameNumber, scene, ms});
      SceneTimes& t = scenes[scene];
      if (t.first < 0) {
        t.first = ms;
        order.push_back(scene);
      } else {
        t.later.push_back(ms);
      }
    }
  };
  run(120);  // the title
  SetAutoplay(AutoplayStep);
  if (!StartCommandLineGame("garden", 0)) {
    std::fprintf(stderr, "scene_bench: no theme garden\n");
    return 1;
  }
  run(frames);
  // A second game, lost.
  SetAutoplay(LosingStep);
  if (StartCommandLineGame("garden", 0)) run(6000);
  std::printf("%-16s %10s %10s %10s %8s\n", "scene", "first ms", "median ms", "max ms", "frames");
  for (const std::string& name : order) {
    SceneTimes& t = scenes[name];
    std::sort(t.later.begin(), t.later.end());
    const double median = t.later.empty() ? 0 : t.later[t.later.size() / 2];
    const double slowest = t.later.empty() ? 0 : t.later.back();
    std::printf("%-16s %10.3f %10.3f %10.3f %8zu\n", name.c_str(), t.first, median, slowest,
                t.later.size() + 1);
  }
  for (const Slow& f : slow) {
    std::printf("slow frame %llu (%s): %.3f ms\n", static_cast<unsigned long long>(f.frame),
                f.scene.c_str(), f.ms);
  }
  return 0;
}
