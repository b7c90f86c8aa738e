// The SDL backend: window, full screen, present, cursor and warnings.
#include <algorithm>

#include "platform/sdl/backend_math.h"
#include "platform/sdl/sdl_state.h"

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

bool SdlPlatform::State::CreateBackTexture(std::int32_t width, std::int32_t height) {
  if (!renderer || width <= 0 || height <= 0) return false;
  backTexture.reset(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_TARGET, width, height));
  if (!backTexture) return false;
  backWidth = width;
  backHeight = height;
  SDL_SetRenderTarget(renderer.get(), backTexture.get());
  SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer.get());
  return true;
}

// Uploads the frame into the streaming texture, (re)made when the frame size changes.
bool SdlPlatform::State::UploadFrame(const ConstPixelView16& frame) {
  if (!renderer || !backTexture || frame.pixels == nullptr || frame.width <= 0 ||
      frame.height <= 0) {
    return false;
  }
  if (!frameTexture || frameWidth != frame.width || frameHeight != frame.height) {
    frameTexture.reset(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_RGB565,
                                         SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height));
    if (!frameTexture) return false;
    frameWidth = frame.width;
    frameHeight = frame.height;
  }
  if (SDL_UpdateTexture(frameTexture.get(), nullptr, frame.pixels,
                        frame.pitch * static_cast<int>(sizeof(std::uint16_t))) != 0) {
    return false;
  }
  return SDL_SetRenderTarget(renderer.get(), backTexture.get()) == 0;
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

bool SdlPlatform::CreateMainWindow(const std::string& caption) {
  State& s = *state_;
  if (s.window) return true;
  if (!s.videoInit) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    s.videoInit = true;
    s.InitPads();
  }
  // Nearest sampling keeps the doubled pixels sharp.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  s.window.reset(SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  640, 480, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE));
  if (!s.window) return false;
  s.renderer.reset(SDL_CreateRenderer(s.window.get(), -1,
                                      SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
  if (!s.renderer) {
    s.renderer.reset(
        SDL_CreateRenderer(s.window.get(), -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE));
  }
  if (!s.renderer) {
    s.window.reset();
    return false;
  }
  return s.CreateBackTexture(640, 480);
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

bool SdlPlatform::EnterFullScreen(std::int32_t width, std::int32_t height) {
  State& s = *state_;
  if (!s.window) return false;
  // Cover the display by hand first: without a window manager (a bare X server) the full-screen
  // request alone leaves the window at its old size.
  const int display = std::max(SDL_GetWindowDisplayIndex(s.window.get()), 0);
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(display, &bounds) == 0) {
    SDL_SetWindowBordered(s.window.get(), SDL_FALSE);
    SDL_SetWindowPosition(s.window.get(), bounds.x, bounds.y);
    SDL_SetWindowSize(s.window.get(), bounds.w, bounds.h);
  }
  SDL_ShowWindow(s.window.get());
  if (SDL_SetWindowFullscreen(s.window.get(), SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
  s.fullScreen = true;
  // The full-screen flip waits for the retrace; the window never does.
  SDL_RenderSetVSync(s.renderer.get(), 1);
  return s.CreateBackTexture(width, height);
}

bool SdlPlatform::EnterWindow(std::int32_t backWidth, std::int32_t backHeight) {
  State& s = *state_;
  if (!s.window) return false;
  if (SDL_SetWindowFullscreen(s.window.get(), 0) != 0) return false;
  s.fullScreen = false;
  SDL_SetWindowBordered(s.window.get(), SDL_TRUE);
  SDL_SetWindowResizable(s.window.get(), SDL_TRUE);
  SDL_ShowWindow(s.window.get());
  SDL_RenderSetVSync(s.renderer.get(), 0);
  return s.CreateBackTexture(backWidth, backHeight);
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

void SdlPlatform::ClearBackBuffer() {
  State& s = *state_;
  if (!s.renderer || !s.backTexture) return;
  SDL_SetRenderTarget(s.renderer.get(), s.backTexture.get());
  SDL_SetRenderDrawColor(s.renderer.get(), 0, 0, 0, 255);
  SDL_RenderClear(s.renderer.get());
}

void SdlPlatform::PutFrame(const ConstPixelView16& frame, const Rect& src, std::int32_t x,
                           std::int32_t y) {
  State& s = *state_;
  if (!s.UploadFrame(frame)) return;
  // Clip the source to the frame; the renderer clips the destination.
  const std::int32_t left = std::max(src.left, 0);
  const std::int32_t top = std::max(src.top, 0);
  const std::int32_t right = std::min(src.right, frame.width);
  const std::int32_t bottom = std::min(src.bottom, frame.height);
  if (right <= left || bottom <= top) return;
  const SDL_Rect from{left, top, right - left, bottom - top};
  const SDL_Rect to{x + (left - src.left), y + (top - src.top), from.w, from.h};
  SDL_RenderCopy(s.renderer.get(), s.frameTexture.get(), &from, &to);
}

void SdlPlatform::PutFrameStretched(const ConstPixelView16& frame, const Rect& src,
                                    const Rect& dst) {
  State& s = *state_;
  if (src.right <= src.left || src.bottom <= src.top || dst.right <= dst.left ||
      dst.bottom <= dst.top || !s.UploadFrame(frame)) {
    return;
  }
  const SDL_Rect from{src.left, src.top, src.right - src.left, src.bottom - src.top};
  const SDL_Rect to{dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top};
  SDL_RenderCopy(s.renderer.get(), s.frameTexture.get(), &from, &to);
}

void SdlPlatform::Flip() {
  State& s = *state_;
  if (!s.renderer || !s.backTexture) return;
  SDL_SetRenderTarget(s.renderer.get(), nullptr);
  SDL_SetRenderDrawColor(s.renderer.get(), 0, 0, 0, 255);
  SDL_RenderClear(s.renderer.get());
  int outWidth = 0;
  int outHeight = 0;
  SDL_GetRendererOutputSize(s.renderer.get(), &outWidth, &outHeight);
  // Full screen keeps the aspect on the desktop; a window is covered whatever its size.
  const Rect fit = s.fullScreen ? FitKeepingAspect(s.backWidth, s.backHeight, outWidth, outHeight)
                                : Rect{0, 0, outWidth, outHeight};
  const SDL_Rect to{fit.left, fit.top, fit.right - fit.left, fit.bottom - fit.top};
  SDL_RenderCopy(s.renderer.get(), s.backTexture.get(), nullptr, &to);
  SDL_RenderPresent(s.renderer.get());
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

void SdlPlatform::ShowWarning(const std::string& caption, const std::string& text) {
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption.c_str(), text.c_str(),
                               state_->window.get()) != 0) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  }
}

}  // namespace platform
