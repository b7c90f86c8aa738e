// The SDL backend: construction and shutdown, clock, sleep, single-instance lock, OS name.
#include <SDL2/SDL_image.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/file.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>

#include "platform/program_directory.h"
#include "platform/sdl/sdl_state.h"

namespace platform {

SdlPlatform::SdlPlatform() : state_(std::make_unique<State>()) {
  FillKeyTable(state_->keyOfScancode);
  state_->startTicks = SDL_GetPerformanceCounter();
}

// The order matters: what a library handed out is released before that library is shut down, and
// the flags in the state limit each shutdown to what was started.
SdlPlatform::~SdlPlatform() {
  State& s = *state_;
  ReleaseInstanceLock();
  // Fonts must be closed while SDL_ttf is still running, so this comes before TTF_Quit.
  for (RenderedLine& line : s.lines) line.surface.reset();
  for (OpenFont& font : s.fonts) font.font.reset();
  if (s.ttfInit) TTF_Quit();
  if (s.fontconfigInit) FcFini();
  if (s.audioOpen) {
    // Channel -1 means all of them. Playback stops first because the mixer would otherwise still
    // be reading the samples freed below.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
  }
  s.music.reset();
  s.samples.clear();
  if (s.audioOpen) Mix_CloseAudio();
  if (s.mixerInit) Mix_Quit();
  if (s.audioInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (s.imageInit) IMG_Quit();
  // Destroying a renderer also destroys its textures, so the textures go first, then the renderer,
  // then its window.
  s.frameTexture.reset();
  s.prescaleTexture.reset();
  s.renderer.reset();
  s.window.reset();
  s.QuitPads();
  if (s.videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  // The last user of SDL also frees what the subsystems leave behind.
  if ((s.videoInit || s.audioInit) && SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

std::uint32_t SdlPlatform::Milliseconds() { return SDL_GetTicks(); }

std::uint32_t SdlPlatform::ClockSeed() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const std::uint64_t ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                           static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}

void SdlPlatform::Sleep(std::uint32_t milliseconds) { SDL_Delay(milliseconds); }

std::string SdlPlatform::LocalTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return "";
  // The text takes 8 characters and a terminating zero, so 16 are enough.
  std::array<char, 16> text{};
  if (std::strftime(text.data(), text.size(), "%H:%M:%S", &local) == 0) return "";
  return text.data();
}

// False means only that the lock is held elsewhere. Asking again while this object holds it gives
// true.
bool SdlPlatform::AcquireInstanceLock(const std::string& name) {
  State& s = *state_;
  if (s.lockFd >= 0) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string path = runtime != nullptr && runtime[0] != '\0' ? runtime : "/tmp";
  std::string file = name;
  // A slash in the name would point into a directory: "a/b" becomes "a_b".
  std::replace(file.begin(), file.end(), '/', '_');
  path += "/" + file + ".lock";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;  // nowhere to keep a lock: do not refuse to run for that
  // LOCK_NB makes this fail at once instead of waiting. The system drops the lock when the process
  // ends, so a file left behind by a crash does not block the next start.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  s.lockFd = fd;
  return true;
}

// The file itself stays; only the lock goes. The destructor calls this too, so a second call must
// do nothing.
void SdlPlatform::ReleaseInstanceLock() {
  State& s = *state_;
  if (s.lockFd < 0) return;
  flock(s.lockFd, LOCK_UN);
  close(s.lockFd);
  s.lockFd = -1;
}

std::string SdlPlatform::OsName() const {
  utsname names{};
  if (uname(&names) != 0) return "Linux";
  // "6.1.0-18-amd64" becomes "6.1.0".
  std::string release = names.release;
  const std::size_t end = release.find_first_not_of("0123456789.");
  // A release made only of digits and dots has nothing to cut and is kept whole.
  if (end != std::string::npos) release.resize(end);
  return std::string(names.sysname) + " " + release;
}

std::string SdlPlatform::ProgramDirectory() const { return ExecutableDirectory(); }

}  // namespace platform
