// The SDL backend's present: the frame goes to the screen in one pass, through the window surface
// (our own scaler, one conversion into the window's pixels) or, where a graphics card draws,
// through SDL's renderer (one texture upload, one copy). The back buffer of the game's geometry is
// never drawn: the put is remembered and Flip draws the frame where the back buffer would show it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/desktop.h"
#include "platform/sdl/sdl_state.h"

namespace platform {

namespace {

// The OpenGL renderer string of the renderer's context ("llvmpipe (LLVM 15.0.6, 256 bits)").
std::string GlRendererName() {
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return "";
  const unsigned char* name = getString(kGlRenderer);
  return name == nullptr ? "" : reinterpret_cast<const char*>(name);
}

bool IsSoftwareRasteriser(const std::string& glName) {
  for (const char* word : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (glName.find(word) != std::string::npos) return true;
  }
  return false;
}

SDL_Rect ToSdl(const Rect& r) {
  return SDL_Rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// An event watch: runs as SDL queues each event, so the next present already knows.
int WatchWindowPixels(void* state, SDL_Event* event) {
  if (event->type != SDL_WINDOWEVENT) return 0;
  switch (event->window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      static_cast<SdlPlatform::State*>(state)->shownValid = false;
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace

// PELMARIX_PRESENT=surface or renderer forces a path. Otherwise the renderer is used only where
// it is a graphics card's: without a graphics device, or when OpenGL turns out to be a software
// rasteriser, its four-pass present costs a whole core where the window surface costs a few
// percent.
bool SdlPlatform::State::ChoosePresentPath() {
  const char* forced = std::getenv("PELMARIX_PRESENT");
  const std::string force = forced != nullptr ? forced : "";
  presentPath = PresentPath::ppSurface;
  if (force == "surface") {
    presentReason = "PELMARIX_PRESENT";
  } else if (force != "renderer" && !HasGraphicsDevice()) {
    presentReason = "no graphics device";
  } else {
    renderer.reset(SDL_CreateRenderer(window.get(), -1,
                                      SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
    if (!renderer && force == "renderer") {
      renderer.reset(
          SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE));
    }
    SDL_RendererInfo info{};
    if (renderer && SDL_GetRendererInfo(renderer.get(), &info) == 0) {
      const std::string name = info.name != nullptr ? info.name : "";
      const std::string gl = name.rfind("opengl", 0) == 0 ? GlRendererName() : "";
      presentReason = gl.empty() ? name : name + ": " + gl;
      const bool software = (info.flags & SDL_RENDERER_ACCELERATED) == 0 || name == "software" ||
                            IsSoftwareRasteriser(gl);
      if (force == "renderer" || !software) {
        presentPath = PresentPath::ppRenderer;
      } else {
        renderer.reset();
      }
    } else {
      renderer.reset();
      if (presentReason.empty()) presentReason = "no renderer";
    }
    if (force == "renderer") presentReason += ", PELMARIX_PRESENT";
  }
  if (presentPath == PresentPath::ppSurface) {
    // The present sends only what changed: whatever makes the X server forget the window's
    // pixels sends the whole picture again.
    if (!exposeWatch) {
      SDL_AddEventWatch(WatchWindowPixels, this);
      exposeWatch = true;
    }
    // SDL's own framebuffer choice would open an OpenGL context to decide; X11 shared memory is
    // what the surface path is for (the player's environment variable still wins).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_GetWindowSurface(window.get()) != nullptr;
  }
  return true;
}

void SdlPlatform::State::SetBackBufferSize(std::int32_t width, std::int32_t height) {
  backWidth = std::max(width, 1);
  backHeight = std::max(height, 1);
  shownValid = false;
}

void SdlPlatform::State::NoteFrameShown() {
  if (firstFrameMs >= 0) return;
  firstFrameMs = static_cast<double>(SDL_GetPerformanceCounter() - startTicks) * 1000.0 /
                 static_cast<double>(SDL_GetPerformanceFrequency());
  firstFrameEpochUs = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
}

// Only what changed since the last present is drawn and sent: the frame is compared with the one
// shown, and the window gets the rectangles of the changed rows (the X server copies just those).
// The bars and the whole picture go out again only when the screen may have lost them: a new
// window surface or geometry, or the window exposed.
void SdlPlatform::State::FlipSurface() {
  SDL_Surface* surface = SDL_GetWindowSurface(window.get());
  if (surface == nullptr) return;
  const PresentPlan plan =
      putPending ? PlanPresent(putSource, putPicture, backWidth, backHeight, surface->w, surface->h)
                 : PresentPlan{};
  const Rect& v = plan.visible;
  const bool drawn = v.right > v.left && v.bottom > v.top;
  bool whole = !shownValid || surface != shownSurface || !SamePlan(plan, shownPlan);
  if (whole) {
    if (!drawn) {
      SDL_FillRect(surface, nullptr, 0);
    } else {
      const SDL_Rect bars[] = {{0, 0, surface->w, v.top},
                               {0, v.bottom, surface->w, surface->h - v.bottom},
                               {0, v.top, v.left, v.bottom - v.top},
                               {v.right, v.top, surface->w - v.right, v.bottom - v.top}};
      for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, 0);
      }
    }
    shownPlan = plan;
    shownSurface = surface;
    shownValid = true;
  }
  sentRects.clear();
  if (drawn) {
    scaler.Prepare(plan);
    // The comparison also keeps this frame for the next one, so it runs on every present.
    if (!shownFrame.Compare(putFrame, plan.source, rowChanges)) whole = true;
    if (whole) {
      changedParts.assign(1, Rect{0, 0, v.right - v.left, v.bottom - v.top});
    } else {
      scaler.ChangedParts(rowChanges, changedParts);
    }
    if (!changedParts.empty()) {
      if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
      const std::uint32_t format = surface->format->format;
      auto* origin = static_cast<std::uint8_t*>(surface->pixels) +
                     static_cast<std::ptrdiff_t>(v.top) * surface->pitch +
                     static_cast<std::ptrdiff_t>(v.left) * surface->format->BytesPerPixel;
      const bool direct = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
      for (const Rect& part : changedParts) {
        if (direct) {
          scaler.DrawPart(putFrame, reinterpret_cast<std::uint32_t*>(origin), surface->pitch / 4,
                          Widen::wdScreen, part);
        } else {
          // A window in another pixel order (a 16-bit X server): one more pass through SDL.
          const std::int32_t w = v.right - v.left;
          convertBuffer.resize(static_cast<std::size_t>(w) *
                               static_cast<std::size_t>(v.bottom - v.top));
          scaler.DrawPart(putFrame, convertBuffer.data(), w, Widen::wdScreen, part);
          SDL_ConvertPixels(
              part.right - part.left, part.bottom - part.top, SDL_PIXELFORMAT_ARGB8888,
              convertBuffer.data() + static_cast<std::ptrdiff_t>(part.top) * w + part.left, w * 4,
              format,
              origin + static_cast<std::ptrdiff_t>(part.top) * surface->pitch +
                  static_cast<std::ptrdiff_t>(part.left) * surface->format->BytesPerPixel,
              surface->pitch);
        }
        if (!whole) {
          sentRects.push_back(SDL_Rect{v.left + part.left, v.top + part.top, part.right - part.left,
                                       part.bottom - part.top});
        }
      }
      if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    }
  } else {
    shownFrame.Forget();
  }
  int sent = 0;
  if (whole) {
    sent = SDL_UpdateWindowSurface(window.get());
  } else if (!sentRects.empty()) {
    sent = SDL_UpdateWindowSurfaceRects(window.get(), sentRects.data(),
                                        static_cast<int>(sentRects.size()));
  }
  if (sent == 0 && drawn) NoteFrameShown();
}

void SdlPlatform::State::FlipRenderer() {
  SDL_Renderer* r = renderer.get();
  int outWidth = 0;
  int outHeight = 0;
  SDL_GetRendererOutputSize(r, &outWidth, &outHeight);
  const PresentPlan plan =
      putPending ? PlanPresent(putSource, putPicture, backWidth, backHeight, outWidth, outHeight)
                 : PresentPlan{};
  const Rect& v = plan.visible;
  const bool drawn = v.right > v.left && v.bottom > v.top;
  const std::int32_t sw = plan.source.right - plan.source.left;
  const std::int32_t sh = plan.source.bottom - plan.source.top;
  bool ok = drawn;
  if (ok && (!frameTexture || frameWidth != sw || frameHeight != sh)) {
    frameTexture.reset(
        SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, sw, sh));
    frameWidth = frameTexture ? sw : 0;
    frameHeight = frameTexture ? sh : 0;
    ok = frameTexture != nullptr;
  }
  if (ok) {
    const std::uint16_t* first = putFrame.pixels +
                                 static_cast<std::ptrdiff_t>(plan.source.top) * putFrame.pitch +
                                 plan.source.left;
    ok = SDL_UpdateTexture(frameTexture.get(), nullptr, first,
                           putFrame.pitch * static_cast<int>(sizeof(std::uint16_t))) == 0;
  }
  SDL_Texture* picture = frameTexture.get();
  if (ok && (plan.linearX || plan.linearY)) {
    // The whole-factor picture, then one linear copy to the final size.
    const std::int32_t pw = sw * plan.factorX;
    const std::int32_t ph = sh * plan.factorY;
    if (!prescaleTexture || prescaleWidth != pw || prescaleHeight != ph) {
      prescaleTexture.reset(
          SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, pw, ph));
      prescaleWidth = prescaleTexture ? pw : 0;
      prescaleHeight = prescaleTexture ? ph : 0;
      if (prescaleTexture) SDL_SetTextureScaleMode(prescaleTexture.get(), SDL_ScaleModeLinear);
    }
    if (prescaleTexture && SDL_SetRenderTarget(r, prescaleTexture.get()) == 0) {
      SDL_RenderCopy(r, frameTexture.get(), nullptr, nullptr);
      SDL_SetRenderTarget(r, nullptr);
      picture = prescaleTexture.get();
    }
  }
  // A drawn picture covers its rectangle; only bars need the clear.
  if (!ok || !SameRect(v, Rect{0, 0, outWidth, outHeight})) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
  }
  if (ok) {
    const SDL_Rect clip = ToSdl(v);
    const SDL_Rect to = ToSdl(plan.shown);
    const bool clipped = !SameRect(v, plan.shown);
    if (clipped) SDL_RenderSetClipRect(r, &clip);
    SDL_RenderCopy(r, picture, nullptr, &to);
    if (clipped) SDL_RenderSetClipRect(r, nullptr);
  }
  SDL_RenderPresent(r);
  if (ok) NoteFrameShown();
}

void SdlPlatform::ClearBackBuffer() { state_->putPending = false; }

void SdlPlatform::PutFrame(const ConstPixelView16& frame, const Rect& src, std::int32_t x,
                           std::int32_t y) {
  State& s = *state_;
  // Clip the source to the frame; the plan cuts the picture to the back buffer.
  const std::int32_t left = std::max(src.left, 0);
  const std::int32_t top = std::max(src.top, 0);
  const std::int32_t right = std::min(src.right, frame.width);
  const std::int32_t bottom = std::min(src.bottom, frame.height);
  if (frame.pixels == nullptr || right <= left || bottom <= top) return;
  const std::int32_t px = x + (left - src.left);
  const std::int32_t py = y + (top - src.top);
  s.putFrame = frame;
  s.putSource = {left, top, right, bottom};
  s.putPicture = {px, py, px + (right - left), py + (bottom - top)};
  s.putPending = true;
}

void SdlPlatform::PutFrameStretched(const ConstPixelView16& frame, const Rect& src,
                                    const Rect& dst) {
  State& s = *state_;
  if (frame.pixels == nullptr || src.left < 0 || src.top < 0 || src.right > frame.width ||
      src.bottom > frame.height || src.right <= src.left || src.bottom <= src.top ||
      dst.right <= dst.left || dst.bottom <= dst.top) {
    return;
  }
  s.putFrame = frame;
  s.putSource = src;
  s.putPicture = dst;
  s.putPending = true;
}

void SdlPlatform::Flip() {
  State& s = *state_;
  if (!s.window) return;
  if (s.presentPath == State::PresentPath::ppRenderer) {
    if (s.renderer) s.FlipRenderer();
  } else {
    s.FlipSurface();
  }
}

std::string SdlPlatform::VideoStateText() const {
  const State& s = *state_;
  if (!s.window) return "";
  std::string text = std::string("present=") +
                     (s.presentPath == State::PresentPath::ppRenderer ? "renderer" : "surface") +
                     "\npresentReason=" + s.presentReason + "\n";
  if (s.firstFrameMs >= 0) {
    char line[96];
    std::snprintf(line, sizeof line, "firstFrameMs=%.1f\nfirstFrameEpochUs=%lld\n", s.firstFrameMs,
                  static_cast<long long>(s.firstFrameEpochUs));
    text += line;
  }
  return text;
}

}  // namespace platform
