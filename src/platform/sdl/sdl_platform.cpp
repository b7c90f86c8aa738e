// The SDL backend: construction and shutdown, clock, sleep, single-instance lock, OS name.
#include <SDL2/SDL_image.h>

#include <array>
#include <chrono>
#include <ctime>

#include "base/system.h"
#include "platform/desktop.h"
#include "platform/sdl/sdl_state.h"

namespace platform {

SdlPlatform::SdlPlatform() : state_(std::make_unique<State>()) {
  FillKeyTable(state_->keyOfScancode);
  // Zero point for the firstFrameMs that NoteFrameShown works out, so all the time from
  // construction to the first present counts.
  state_->startTicks = SDL_GetPerformanceCounter();
}

// Objects are released before the library that made them, and the flags limit the shutdown to what
// was really started, so a backend that never opened a window or sound can be destroyed too.
SdlPlatform::~SdlPlatform() {
  State& s = *state_;
  ReleaseInstanceLock();
  for (RenderedLine& line : s.lines) line.surface.reset();
  // TTF_CloseFont needs SDL_ttf still running, so the fonts close before TTF_Quit.
  for (OpenFont& font : s.fonts) font.font.reset();
  if (s.ttfInit) TTF_Quit();
  if (s.fontconfigInit) ReleaseFontSearch();
  if (s.audioOpen) {
    // Playback stops first because the mixer reads from the samples and music freed below.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
  }
  s.music.reset();
  s.samples.clear();
  if (s.audioOpen) Mix_CloseAudio();
  if (s.mixerInit) Mix_Quit();
  if (s.audioInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (s.imageInit) IMG_Quit();
  // SDL_DestroyRenderer also frees the renderer's textures, so the texture pointers must let go
  // first or they would destroy them a second time.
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
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  // Keeps the low 32 bits of the millisecond count, which repeat after 2^32 ms, about 49.7 days.
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void SdlPlatform::Sleep(std::uint32_t milliseconds) { SDL_Delay(milliseconds); }

std::string SdlPlatform::LocalTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!sys::LocalTime(now, local)) return "";
  std::array<char, 16> text{};
  // "23:59:59" takes nine bytes with its terminator, so 16 are enough.
  if (std::strftime(text.data(), text.size(), "%H:%M:%S", &local) == 0) return "";
  return text.data();
}

bool SdlPlatform::AcquireInstanceLock(const std::string& name) {
  // Nowhere to keep a lock is no reason to refuse to run.
  return sys::AcquireInstanceLock(name, state_->instanceLock) != sys::LockResult::kTaken;
}

void SdlPlatform::ReleaseInstanceLock() { sys::ReleaseInstanceLock(state_->instanceLock); }

std::string SdlPlatform::OsName() const { return sys::OsName(); }

std::string SdlPlatform::ProgramDirectory() const { return sys::ProgramFolder(); }

}  // namespace platform
