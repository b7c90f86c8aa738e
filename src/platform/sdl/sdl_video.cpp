// The SDL backend: window, full screen, cursor and warnings (the present is sdl_present.cpp).

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/desktop.h"
#include "platform/sdl/backend_math.h"
#include "platform/sdl/sdl_state.h"

#if defined(PELMARIX_X11)
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace platform {

bool SdlPlatform::State::HasFocus() const {
  if (!window) return false;
  const std::uint32_t flags = SDL_GetWindowFlags(window.get());
  return (flags & SDL_WINDOW_INPUT_FOCUS) != 0 && (flags & SDL_WINDOW_MINIMIZED) == 0;
}

// Relative mode and grab only while the game has the input and the window the focus.
void SdlPlatform::State::ApplyConfinement() {
  if (!window) return;
  const bool on = confineWanted && HasFocus();
  // Motion that built up while the game did not hold the cursor (the cursor crossing the
  // window, or warped, while the focus was elsewhere) is not the player's: it is dropped.
  if (on && SDL_GetRelativeMouseMode() == SDL_FALSE) SDL_GetRelativeMouseState(nullptr, nullptr);
  SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowGrab(window.get(), on ? SDL_TRUE : SDL_FALSE);
}

void SdlPlatform::State::Borders(int& top, int& left, int& bottom, int& right) const {
  top = left = bottom = right = 0;
  if (!window || SDL_GetWindowBordersSize(window.get(), &top, &left, &bottom, &right) != 0) {
    top = left = bottom = right = 0;
  }
}

void SdlPlatform::State::SnapWindow() {
  if (!snapEnabled || !window || fullScreen) return;
  const int display = SDL_GetWindowDisplayIndex(window.get());
  SDL_Rect bounds;
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &bounds) != 0) return;
  int top, left, bottom, right;
  Borders(top, left, bottom, right);
  int x, y, w, h;
  SDL_GetWindowPosition(window.get(), &x, &y);
  SDL_GetWindowSize(window.get(), &w, &h);
  const WindowGeometry outer{x - left, y - top, w + left + right, h + top + bottom};
  const WindowGeometry snapped = SnapWindowToEdges(
      outer, Rect{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h}, snapDistance);
  if (snapped.left != outer.left || snapped.top != outer.top) {
    SDL_SetWindowPosition(window.get(), snapped.left + left, snapped.top + top);
  }
}

namespace {

// SDL's offscreen and dummy drivers open windows nobody sees: the game would run on unseen.
bool IsInvisibleDriver(std::string_view name) {
  return name == "offscreen" || name == "dummy" || name == "evdev";
}

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != '\0';
}

// Video through the driver the player names in SDL_VIDEODRIVER, or else the first real driver
// that opens; false with the reasons in one line.
bool InitVideo(std::string& failure) {
  constexpr std::uint32_t kSystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
  if (IsSet("SDL_VIDEODRIVER")) {
    if (SDL_InitSubSystem(kSystems) == 0) return true;
    failure = SDL_GetError();
    return false;
  }
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* driver = SDL_GetVideoDriver(i);
    if (driver == nullptr || IsInvisibleDriver(driver)) continue;
    if (!failure.empty()) failure += "; ";
    // Without a runtime folder the Wayland library cannot connect and prints its own complaint.
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    if (std::string_view(driver) == "wayland" && !IsSet("XDG_RUNTIME_DIR") &&
        (waylandDisplay == nullptr || waylandDisplay[0] != '/')) {
      failure += "wayland not available (XDG_RUNTIME_DIR is not set)";
      continue;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    if (SDL_InitSubSystem(kSystems) == 0) return true;
    failure += SDL_GetError();
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
  if (failure.empty()) failure = "no video driver";
  if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
    failure += " (no display: DISPLAY and WAYLAND_DISPLAY are not set)";
  }
  return false;
}

enum class WindowManager : std::uint8_t { wmUnknown, wmPresent, wmAbsent };

// Whether a window manager runs on the window's X display: one that follows the desktop
// conventions names its check window on the root window. Unknown away from X11.
WindowManager FindWindowManager(SDL_Window* window) {
#if defined(PELMARIX_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return WindowManager::wmUnknown;
  }
  Display* display = info.info.x11.display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return WindowManager::wmAbsent;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const bool read = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                       XA_WINDOW, &type, &format, &count, &after,
                                       &data) == Success;
  const bool found = read && type == XA_WINDOW && format == 32 && count == 1;
  if (data != nullptr) XFree(data);
  return found ? WindowManager::wmPresent : WindowManager::wmAbsent;
#else
  (void)window;
  return WindowManager::wmUnknown;
#endif
}

}  // namespace

std::string SdlPlatform::WindowFailure() const { return state_->windowFailure; }

bool SdlPlatform::CreateMainWindow(const std::string& caption) {
  State& s = *state_;
  if (s.window) return true;
  s.windowFailure.clear();
  if (!s.videoInit) {
    if (!InitVideo(s.windowFailure)) return false;
    s.videoInit = true;
    s.InitPads();
  }
  s.window.reset(SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  640, 480, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE));
  if (!s.window) {
    s.windowFailure = SDL_GetError();
    return false;
  }
  if (!s.ChoosePresentPath()) {
    s.windowFailure = SDL_GetError();
    s.window.reset();
    return false;
  }
  return true;
}

std::int32_t SdlPlatform::DesktopWidth() const {
  SDL_DisplayMode mode;
  return SDL_GetDesktopDisplayMode(0, &mode) == 0 ? mode.w : 0;
}

std::int32_t SdlPlatform::DesktopHeight() const {
  SDL_DisplayMode mode;
  return SDL_GetDesktopDisplayMode(0, &mode) == 0 ? mode.h : 0;
}

bool SdlPlatform::IsFullScreenSizeAvailable(std::int32_t width, std::int32_t height) const {
  if (width <= 0 || height <= 0) return false;
  // Desktop full screen scales the back buffer, so any size up to the desktop's works.
  if (width <= DesktopWidth() && height <= DesktopHeight()) return true;
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w == width && mode.h == height) return true;
  }
  return false;
}

// SDL's full-screen request waits, in 10 ms steps and for up to 100 ms, until the window's
// place changes, both on entering and on leaving (which a window's destruction does). So the
// window is never in full screen before the request, and on a bare X server, where nobody would
// answer, the full screen is a borderless window covering the display without the request.
bool SdlPlatform::EnterFullScreen(std::int32_t width, std::int32_t height) {
  State& s = *state_;
  if (!s.window) return false;
  SDL_Window* w = s.window.get();
  if (s.windowManager == 0) {
    s.windowManager = static_cast<std::uint8_t>(FindWindowManager(w)) + 1;
  }
  const auto manager = static_cast<WindowManager>(s.windowManager - 1);
  const int display = std::max(SDL_GetWindowDisplayIndex(w), 0);
  SDL_Rect bounds;
  const bool haveBounds = SDL_GetDisplayBounds(display, &bounds) == 0;
  if (manager == WindowManager::wmAbsent) {
    if (!haveBounds) return false;
    SDL_SetWindowBordered(w, SDL_FALSE);
    SDL_SetWindowPosition(w, bounds.x, bounds.y);
    SDL_SetWindowSize(w, bounds.w, bounds.h);
    SDL_ShowWindow(w);
    SDL_RaiseWindow(w);
  } else if (manager == WindowManager::wmPresent) {
    // The window manager sizes the window itself: asked while the window is hidden, it maps it
    // in full screen at once, and SDL sees the new size and stops waiting.
    if (SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
    SDL_ShowWindow(w);
  } else {
    // Another system: the window covers the display by hand first, in case nothing answers.
    if (haveBounds) {
      SDL_SetWindowBordered(w, SDL_FALSE);
      SDL_SetWindowPosition(w, bounds.x, bounds.y);
      SDL_SetWindowSize(w, bounds.w, bounds.h);
    }
    SDL_ShowWindow(w);
    if (SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
  }
  s.fullScreen = true;
  // The full-screen flip waits for the retrace where the renderer can; the window never does.
  if (s.renderer) SDL_RenderSetVSync(s.renderer.get(), 1);
  s.SetBackBufferSize(width, height);
  return true;
}

bool SdlPlatform::EnterWindow(std::int32_t backWidth, std::int32_t backHeight) {
  State& s = *state_;
  if (!s.window) return false;
  if (SDL_SetWindowFullscreen(s.window.get(), 0) != 0) return false;
  s.fullScreen = false;
  SDL_SetWindowBordered(s.window.get(), SDL_TRUE);
  SDL_SetWindowResizable(s.window.get(), SDL_TRUE);
  SDL_ShowWindow(s.window.get());
  if (s.renderer) SDL_RenderSetVSync(s.renderer.get(), 0);
  s.SetBackBufferSize(backWidth, backHeight);
  return true;
}

void SdlPlatform::SetClientSize(std::int32_t width, std::int32_t height) {
  if (state_->window && width > 0 && height > 0) {
    SDL_SetWindowSize(state_->window.get(), width, height);
  }
}

void SdlPlatform::MoveWindow(std::int32_t left, std::int32_t top) {
  State& s = *state_;
  if (!s.window) return;
  int bt, bl, bb, br;
  s.Borders(bt, bl, bb, br);
  // left/top are of the whole window; SDL places the client area.
  SDL_SetWindowPosition(s.window.get(), left + bl, top + bt);
}

WindowGeometry SdlPlatform::GetWindowGeometry() const {
  const State& s = *state_;
  if (!s.window) return WindowGeometry{};
  int bt, bl, bb, br;
  s.Borders(bt, bl, bb, br);
  int x, y, w, h;
  SDL_GetWindowPosition(s.window.get(), &x, &y);
  SDL_GetWindowSize(s.window.get(), &w, &h);
  return WindowGeometry{x - bl, y - bt, w + bl + br, h + bt + bb};
}

void SdlPlatform::SetWindowTopMost(bool topMost) {
  if (state_->window)
    SDL_SetWindowAlwaysOnTop(state_->window.get(), topMost ? SDL_TRUE : SDL_FALSE);
}

void SdlPlatform::MinimizeWindow() {
  if (state_->window) SDL_MinimizeWindow(state_->window.get());
}

bool SdlPlatform::IsWindowMinimized() const {
  return state_->window && (SDL_GetWindowFlags(state_->window.get()) & SDL_WINDOW_MINIMIZED) != 0;
}

void SdlPlatform::SetScreenSnap(bool enabled, std::int32_t distance) {
  state_->snapEnabled = enabled;
  state_->snapDistance = distance;
}

// ---- cursor, warnings ----

void SdlPlatform::ShowSystemCursor(bool visible) {
  if (state_->videoInit) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlPlatform::ConfineCursor(bool confine, const Rect&) {
  // Relative mode holds the pointer inside the window, which covers the rectangle's purpose.
  state_->confineWanted = confine;
  state_->ApplyConfinement();
}

int RunWarningBoxProcess(const std::string& caption, const std::string& text) {
  EndBoxWithGame();
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption.c_str(), text.c_str(),
                                  nullptr) == 0
             ? 0
             : 1;
}

void SdlPlatform::ShowWarning(const std::string& caption, const std::string& text) {
  if (ShowWarningFromCopy(caption, text, kWarningBoxOption)) return;
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption.c_str(), text.c_str(),
                               state_->window.get()) != 0) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  }
}

}  // namespace platform
