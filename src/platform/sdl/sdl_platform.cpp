#include "platform/sdl/sdl_platform.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/file.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/mixer_gain.h"
#include "platform/program_directory.h"
#include "platform/sdl/backend_math.h"

namespace platform {
namespace {

struct WindowDeleter {
  void operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
};
struct RendererDeleter {
  void operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
};
struct TextureDeleter {
  void operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
};
struct SurfaceDeleter {
  void operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
};
struct ChunkDeleter {
  void operator()(Mix_Chunk* p) const { Mix_FreeChunk(p); }
};
struct MusicDeleter {
  void operator()(Mix_Music* p) const { Mix_FreeMusic(p); }
};
struct FontDeleter {
  void operator()(TTF_Font* p) const { TTF_CloseFont(p); }
};

using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
using MusicPtr = std::unique_ptr<Mix_Music, MusicDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;

constexpr std::int32_t kChannelCount = 8;
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

// Physical key positions.
constexpr std::pair<Key, SDL_Scancode> kKeyScancodes[] = {
    {Key::a, SDL_SCANCODE_A},
    {Key::b, SDL_SCANCODE_B},
    {Key::c, SDL_SCANCODE_C},
    {Key::d, SDL_SCANCODE_D},
    {Key::e, SDL_SCANCODE_E},
    {Key::f, SDL_SCANCODE_F},
    {Key::g, SDL_SCANCODE_G},
    {Key::h, SDL_SCANCODE_H},
    {Key::i, SDL_SCANCODE_I},
    {Key::j, SDL_SCANCODE_J},
    {Key::k, SDL_SCANCODE_K},
    {Key::l, SDL_SCANCODE_L},
    {Key::m, SDL_SCANCODE_M},
    {Key::n, SDL_SCANCODE_N},
    {Key::o, SDL_SCANCODE_O},
    {Key::p, SDL_SCANCODE_P},
    {Key::q, SDL_SCANCODE_Q},
    {Key::r, SDL_SCANCODE_R},
    {Key::s, SDL_SCANCODE_S},
    {Key::t, SDL_SCANCODE_T},
    {Key::u, SDL_SCANCODE_U},
    {Key::v, SDL_SCANCODE_V},
    {Key::w, SDL_SCANCODE_W},
    {Key::x, SDL_SCANCODE_X},
    {Key::y, SDL_SCANCODE_Y},
    {Key::z, SDL_SCANCODE_Z},
    {Key::digit1, SDL_SCANCODE_1},
    {Key::digit2, SDL_SCANCODE_2},
    {Key::digit3, SDL_SCANCODE_3},
    {Key::digit4, SDL_SCANCODE_4},
    {Key::digit5, SDL_SCANCODE_5},
    {Key::digit6, SDL_SCANCODE_6},
    {Key::digit7, SDL_SCANCODE_7},
    {Key::digit8, SDL_SCANCODE_8},
    {Key::digit9, SDL_SCANCODE_9},
    {Key::digit0, SDL_SCANCODE_0},
    {Key::enter, SDL_SCANCODE_RETURN},
    {Key::escape, SDL_SCANCODE_ESCAPE},
    {Key::backspace, SDL_SCANCODE_BACKSPACE},
    {Key::tab, SDL_SCANCODE_TAB},
    {Key::space, SDL_SCANCODE_SPACE},
    {Key::minus, SDL_SCANCODE_MINUS},
    {Key::equals, SDL_SCANCODE_EQUALS},
    {Key::leftBracket, SDL_SCANCODE_LEFTBRACKET},
    {Key::rightBracket, SDL_SCANCODE_RIGHTBRACKET},
    {Key::backslash, SDL_SCANCODE_BACKSLASH},
    {Key::semicolon, SDL_SCANCODE_SEMICOLON},
    {Key::apostrophe, SDL_SCANCODE_APOSTROPHE},
    {Key::grave, SDL_SCANCODE_GRAVE},
    {Key::comma, SDL_SCANCODE_COMMA},
    {Key::period, SDL_SCANCODE_PERIOD},
    {Key::slash, SDL_SCANCODE_SLASH},
    {Key::f1, SDL_SCANCODE_F1},
    {Key::f2, SDL_SCANCODE_F2},
    {Key::f3, SDL_SCANCODE_F3},
    {Key::f4, SDL_SCANCODE_F4},
    {Key::f5, SDL_SCANCODE_F5},
    {Key::f6, SDL_SCANCODE_F6},
    {Key::f7, SDL_SCANCODE_F7},
    {Key::f8, SDL_SCANCODE_F8},
    {Key::f9, SDL_SCANCODE_F9},
    {Key::f10, SDL_SCANCODE_F10},
    {Key::f11, SDL_SCANCODE_F11},
    {Key::f12, SDL_SCANCODE_F12},
    {Key::insert, SDL_SCANCODE_INSERT},
    {Key::home, SDL_SCANCODE_HOME},
    {Key::pageUp, SDL_SCANCODE_PAGEUP},
    {Key::deleteKey, SDL_SCANCODE_DELETE},
    {Key::end, SDL_SCANCODE_END},
    {Key::pageDown, SDL_SCANCODE_PAGEDOWN},
    {Key::right, SDL_SCANCODE_RIGHT},
    {Key::left, SDL_SCANCODE_LEFT},
    {Key::down, SDL_SCANCODE_DOWN},
    {Key::up, SDL_SCANCODE_UP},
    {Key::kpDivide, SDL_SCANCODE_KP_DIVIDE},
    {Key::kpMultiply, SDL_SCANCODE_KP_MULTIPLY},
    {Key::kpMinus, SDL_SCANCODE_KP_MINUS},
    {Key::kpPlus, SDL_SCANCODE_KP_PLUS},
    {Key::kpEnter, SDL_SCANCODE_KP_ENTER},
    {Key::kp1, SDL_SCANCODE_KP_1},
    {Key::kp2, SDL_SCANCODE_KP_2},
    {Key::kp3, SDL_SCANCODE_KP_3},
    {Key::kp4, SDL_SCANCODE_KP_4},
    {Key::kp5, SDL_SCANCODE_KP_5},
    {Key::kp6, SDL_SCANCODE_KP_6},
    {Key::kp7, SDL_SCANCODE_KP_7},
    {Key::kp8, SDL_SCANCODE_KP_8},
    {Key::kp9, SDL_SCANCODE_KP_9},
    {Key::kp0, SDL_SCANCODE_KP_0},
    {Key::kpPeriod, SDL_SCANCODE_KP_PERIOD},
    {Key::leftCtrl, SDL_SCANCODE_LCTRL},
    {Key::leftShift, SDL_SCANCODE_LSHIFT},
    {Key::leftAlt, SDL_SCANCODE_LALT},
    {Key::rightCtrl, SDL_SCANCODE_RCTRL},
    {Key::rightShift, SDL_SCANCODE_RSHIFT},
    {Key::rightAlt, SDL_SCANCODE_RALT},
};
static_assert(std::size(kKeyScancodes) == kKeyCount - 1, "every key but unknown has a scancode");

std::uint8_t ModifiersOf(std::uint16_t mod) {
  std::uint8_t out = modNone;
  if (mod & KMOD_SHIFT) out |= modShift;
  if (mod & KMOD_CTRL) out |= modCtrl;
  if (mod & KMOD_ALT) out |= modAlt;
  return out;
}

bool ButtonOf(std::uint8_t sdlButton, MouseButton& button) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      button = MouseButton::left;
      return true;
    case SDL_BUTTON_RIGHT:
      button = MouseButton::right;
      return true;
    case SDL_BUTTON_MIDDLE:
      button = MouseButton::middle;
      return true;
    case SDL_BUTTON_X1:
      button = MouseButton::fourth;
      return true;
    default:
      return false;
  }
}

struct OpenFont {
  std::string name;
  std::int32_t pixelSize = 0;
  FontPtr font;  // null when the name found no usable file
};

struct RenderedLine {
  std::string text;
  const TTF_Font* font = nullptr;
  std::uint32_t colour = 0;
  SurfacePtr surface;  // ARGB8888
};

}  // namespace

struct SdlPlatform::State {
  bool videoInit = false;
  WindowPtr window;
  RendererPtr renderer;
  TexturePtr frameTexture;
  std::int32_t frameWidth = 0;
  std::int32_t frameHeight = 0;
  TexturePtr backTexture;
  std::int32_t backWidth = 0;
  std::int32_t backHeight = 0;
  bool fullScreen = false;

  bool snapEnabled = false;
  std::int32_t snapDistance = 0;
  bool confineWanted = false;
  std::int32_t wheelSum = 0;

  std::array<Key, SDL_NUM_SCANCODES> keyOfScancode{};

  bool audioInit = false;
  bool audioOpen = false;
  bool mixerInit = false;
  std::vector<ChunkPtr> samples;
  MusicPtr music;
  std::string currentMusic;
  bool musicLoop = false;
  std::int32_t musicVolume = 128;

  bool ttfInit = false;
  bool fontconfigInit = false;
  static constexpr std::size_t kFontCacheSize = 4;
  static constexpr std::size_t kLineCacheSize = 16;
  std::array<OpenFont, kFontCacheSize> fonts;
  std::size_t nextFont = 0;
  std::array<RenderedLine, kLineCacheSize> lines;
  std::size_t nextLine = 0;

  bool imageInit = false;

  int lockFd = -1;

  bool HasFocus() const {
    if (!window) return false;
    const std::uint32_t flags = SDL_GetWindowFlags(window.get());
    return (flags & SDL_WINDOW_INPUT_FOCUS) != 0 && (flags & SDL_WINDOW_MINIMIZED) == 0;
  }

  // Relative mode and grab only while the game has the input and the window the focus.
  void ApplyConfinement() {
    if (!window) return;
    const bool on = confineWanted && HasFocus();
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowGrab(window.get(), on ? SDL_TRUE : SDL_FALSE);
  }

  void Borders(int& top, int& left, int& bottom, int& right) const {
    top = left = bottom = right = 0;
    if (!window || SDL_GetWindowBordersSize(window.get(), &top, &left, &bottom, &right) != 0) {
      top = left = bottom = right = 0;
    }
  }

  bool CreateBackTexture(std::int32_t width, std::int32_t height) {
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
  bool UploadFrame(const ConstPixelView16& frame) {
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

  void SnapWindow() {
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

  OpenFont* FindFont(const std::string& name, std::int32_t pixelSize) {
    for (OpenFont& entry : fonts) {
      if (entry.pixelSize == pixelSize && entry.name == name) return &entry;
    }
    if (!ttfInit) {
      if (TTF_Init() != 0) return nullptr;
      ttfInit = true;
    }
    OpenFont& entry = fonts[nextFont];
    nextFont = (nextFont + 1) % fonts.size();
    // Lines rendered with the font that is replaced go with it.
    for (RenderedLine& line : lines) {
      if (entry.font && line.font == entry.font.get()) {
        line.surface.reset();
        line.font = nullptr;
        line.text.clear();
      }
    }
    entry.name = name;
    entry.pixelSize = pixelSize;
    entry.font.reset();
    const std::string file = FindFontFile(name);
    fontconfigInit = true;
    // Size in pixels: pixelSize points at 72 dots per inch.
    if (!file.empty()) entry.font.reset(TTF_OpenFontDPI(file.c_str(), pixelSize, 72, 72));
    return &entry;
  }

  const SDL_Surface* RenderLine(TTF_Font* font, const std::string& text, SDL_Color colour) {
    const std::uint32_t key = (static_cast<std::uint32_t>(colour.r) << 16) |
                              (static_cast<std::uint32_t>(colour.g) << 8) | colour.b;
    for (const RenderedLine& line : lines) {
      if (line.font == font && line.colour == key && line.surface && line.text == text) {
        return line.surface.get();
      }
    }
    SurfacePtr rendered(TTF_RenderUTF8_Blended(font, text.c_str(), colour));
    if (!rendered) return nullptr;
    SurfacePtr argb(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) return nullptr;
    RenderedLine& slot = lines[nextLine];
    nextLine = (nextLine + 1) % lines.size();
    slot.text = text;
    slot.font = font;
    slot.colour = key;
    slot.surface = std::move(argb);
    return slot.surface.get();
  }
};

std::string FindFontFile(const std::string& familyName) {
  if (FcInit() == FcFalse) return "";
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return "";
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyName.c_str()));
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string file;
  if (match != nullptr) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
      file = reinterpret_cast<const char*>(path);
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return file;
}

SdlPlatform::SdlPlatform() : state_(std::make_unique<State>()) {
  state_->keyOfScancode.fill(Key::unknown);
  for (const auto& [key, scancode] : kKeyScancodes) state_->keyOfScancode[scancode] = key;
}

SdlPlatform::~SdlPlatform() {
  State& s = *state_;
  ReleaseInstanceLock();
  for (RenderedLine& line : s.lines) line.surface.reset();
  for (OpenFont& font : s.fonts) font.font.reset();
  if (s.ttfInit) TTF_Quit();
  if (s.fontconfigInit) FcFini();
  if (s.audioOpen) {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
  }
  s.music.reset();
  s.samples.clear();
  if (s.audioOpen) Mix_CloseAudio();
  if (s.mixerInit) Mix_Quit();
  if (s.audioInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (s.imageInit) IMG_Quit();
  s.frameTexture.reset();
  s.backTexture.reset();
  s.renderer.reset();
  s.window.reset();
  if (s.videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  // The last user of SDL also frees what the subsystems leave behind.
  if ((s.videoInit || s.audioInit) && SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// ---- video ----

bool SdlPlatform::CreateMainWindow(const std::string& caption) {
  State& s = *state_;
  if (s.window) return true;
  if (!s.videoInit) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    s.videoInit = true;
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

// ---- events and input ----

void SdlPlatform::ProcessMessages(EventSink& sink) {
  State& s = *state_;
  if (!s.videoInit) return;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_KEYDOWN: {
        const Key key = s.keyOfScancode[event.key.keysym.scancode];
        if (key != Key::unknown) sink.OnKeyDown(key, ModifiersOf(event.key.keysym.mod));
        break;
      }
      case SDL_KEYUP: {
        const Key key = s.keyOfScancode[event.key.keysym.scancode];
        if (key != Key::unknown) sink.OnKeyUp(key);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        MouseButton button;
        if (!ButtonOf(event.button.button, button)) break;
        if (event.type == SDL_MOUSEBUTTONDOWN) {
          sink.OnMouseDown(button);
        } else {
          sink.OnMouseUp(button);
        }
        break;
      }
      case SDL_MOUSEWHEEL: {
        const std::int32_t notches =
            event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        s.wheelSum += notches * 120;
        break;
      }
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            s.ApplyConfinement();
            sink.OnActivate();
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            s.ApplyConfinement();
            sink.OnDeactivate();
            break;
          case SDL_WINDOWEVENT_MOVED:
            s.SnapWindow();
            break;
          default:
            break;
        }
        break;
      case SDL_QUIT:  // closing the only window also ends here
        sink.OnQuit();
        break;
      default:
        break;
    }
  }
}

bool SdlPlatform::ReadMouse(MouseState& state) {
  State& s = *state_;
  state = MouseState{};
  if (!s.videoInit) return false;
  int dx = 0;
  int dy = 0;
  // Always drained, so that motion made while inactive does not arrive later.
  SDL_GetRelativeMouseState(&dx, &dy);
  const std::int32_t wheel = s.wheelSum;
  s.wheelSum = 0;
  if (!s.HasFocus()) return false;
  state.dx = dx;
  state.dy = dy;
  state.dz = wheel;
  const std::uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
  state.buttons[0] = (buttons & SDL_BUTTON_LMASK) != 0;
  state.buttons[1] = (buttons & SDL_BUTTON_RMASK) != 0;
  state.buttons[2] = (buttons & SDL_BUTTON_MMASK) != 0;
  state.buttons[3] = (buttons & SDL_BUTTON_X1MASK) != 0;
  return true;
}

bool SdlPlatform::ReadKeyboard(KeyState& held) {
  held.fill(false);
  if (!state_->videoInit || !state_->HasFocus()) return false;
  int count = 0;
  const std::uint8_t* keys = SDL_GetKeyboardState(&count);
  for (const auto& [key, scancode] : kKeyScancodes) {
    if (scancode < count && keys[scancode] != 0) held[static_cast<std::size_t>(key)] = true;
  }
  return true;
}

// ---- sound ----

bool SdlPlatform::OpenAudio(std::int32_t frequency, std::int32_t bits) {
  State& s = *state_;
  if (s.audioOpen) return true;
  if (!s.audioInit) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    s.audioInit = true;
  }
  // MIDI goes through fluidsynth, which needs a General MIDI sound font.
  if (std::getenv("SDL_SOUNDFONTS") == nullptr && access(kSoundFont, R_OK) == 0) {
    setenv("SDL_SOUNDFONTS", kSoundFont, 0);
  }
  if (!s.mixerInit) {
    Mix_Init(MIX_INIT_MID | MIX_INIT_MP3 | MIX_INIT_OGG);  // a missing decoder only mutes its files
    s.mixerInit = true;
  }
  const int rate = frequency > 0 ? frequency : 44100;
  const std::uint16_t format = bits == 8 ? AUDIO_U8 : AUDIO_S16SYS;
  if (Mix_OpenAudio(rate, format, 2, 1024) != 0) return false;
  s.audioOpen = true;
  Mix_AllocateChannels(kChannelCount);
  Mix_VolumeMusic(s.musicVolume);
  return true;
}

std::int32_t SdlPlatform::LoadWave(const std::string& path, std::string& error) {
  State& s = *state_;
  if (!s.audioOpen) return -1;
  WaveInfo info;
  if (!ReadWaveFileInfo(path, info, error)) return -1;
  ChunkPtr chunk(Mix_LoadWAV(path.c_str()));
  if (!chunk) {
    error = path + ": " + Mix_GetError();
    return -1;
  }
  s.samples.push_back(std::move(chunk));
  return static_cast<std::int32_t>(s.samples.size() - 1);
}

void SdlPlatform::StopChannel(std::int32_t channel) {
  if (state_->audioOpen && channel >= 0 && channel < kChannelCount) Mix_HaltChannel(channel);
}

void SdlPlatform::PlayOnChannel(std::int32_t channel, std::int32_t sample, std::int32_t panCentibel,
                                std::int32_t volumeCentibel) {
  State& s = *state_;
  if (!s.audioOpen || channel < 0 || channel >= kChannelCount || sample < 0 ||
      static_cast<std::size_t>(sample) >= s.samples.size()) {
    return;
  }
  Mix_HaltChannel(channel);
  Mix_Volume(channel, VolumeToMixerGain(volumeCentibel));
  // Halting drops the channel's effects, so the pan is set again for every start.
  const PanGains pan = PanToMixerGains(panCentibel);
  Mix_SetPanning(channel, pan.left, pan.right);
  Mix_PlayChannel(channel, s.samples[static_cast<std::size_t>(sample)].get(), 0);
}

bool SdlPlatform::IsChannelPlaying(std::int32_t channel) const {
  if (!state_->audioOpen || channel < 0 || channel >= kChannelCount) return false;
  return Mix_Playing(channel) != 0;
}

// ---- music ----

void SdlPlatform::PlayMusic(const std::string& path) {
  State& s = *state_;
  if (path.empty()) {
    StopMusic();
    return;
  }
  s.currentMusic = path;
  if (!s.audioOpen) return;
  Mix_HaltMusic();
  s.music.reset(Mix_LoadMUS(path.c_str()));
  if (!s.music) return;  // an unplayable file leaves the music off
  Mix_VolumeMusic(s.musicVolume);
  // loops: -1 repeats forever; 1 plays once.
  Mix_PlayMusic(s.music.get(), s.musicLoop ? -1 : 1);
}

std::string SdlPlatform::CurrentMusic() const { return state_->currentMusic; }

bool SdlPlatform::IsMusicPlaying() const {
  return state_->audioOpen && state_->music && Mix_PlayingMusic() != 0;
}

void SdlPlatform::StopMusic() {
  State& s = *state_;
  if (s.audioOpen) Mix_HaltMusic();
  s.music.reset();
  s.currentMusic.clear();
}

void SdlPlatform::SetMusicVolume(std::int32_t percent) {
  State& s = *state_;
  s.musicVolume = std::clamp(percent, 0, 100) * MIX_MAX_VOLUME / 100;
  if (s.audioOpen) Mix_VolumeMusic(s.musicVolume);
}

void SdlPlatform::SetMusicLoop(bool loop) { state_->musicLoop = loop; }

// ---- system text ----

void SdlPlatform::DrawSystemText(PixelView16 target, std::int32_t x, std::int32_t y,
                                 const std::string& utf8, const std::string& fontName,
                                 std::int32_t pixelSize, std::uint8_t red, std::uint8_t green,
                                 std::uint8_t blue) {
  State& s = *state_;
  if (utf8.empty() || pixelSize <= 0 || target.pixels == nullptr) return;
  OpenFont* font = s.FindFont(fontName, pixelSize);
  if (font == nullptr || !font->font) return;
  const SDL_Surface* line = s.RenderLine(font->font.get(), utf8, SDL_Color{red, green, blue, 255});
  if (line == nullptr) return;
  BlendArgbBlock(target, x, y, static_cast<const std::uint32_t*>(line->pixels), line->w, line->h,
                 line->pitch / static_cast<int>(sizeof(std::uint32_t)));
}

// ---- pictures ----

bool SdlPlatform::DecodePicture(const std::string& path, Picture32& out) {
  State& s = *state_;
  if (!s.imageInit) {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    s.imageInit = true;
  }
  SurfacePtr loaded(IMG_Load(path.c_str()));
  if (!loaded) return false;
  SurfacePtr argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb || argb->w <= 0 || argb->h <= 0) return false;
  out.width = argb->w;
  out.height = argb->h;
  out.pixels.resize(static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h));
  if (SDL_LockSurface(argb.get()) != 0) return false;
  const auto* base = static_cast<const std::uint8_t*>(argb->pixels);
  for (int row = 0; row < argb->h; ++row) {
    const auto* in = reinterpret_cast<const std::uint32_t*>(base + row * argb->pitch);
    std::copy(in, in + argb->w, out.pixels.begin() + static_cast<std::ptrdiff_t>(row) * argb->w);
  }
  SDL_UnlockSurface(argb.get());
  return true;
}

// ---- system ----

std::uint32_t SdlPlatform::Milliseconds() { return SDL_GetTicks(); }

void SdlPlatform::Sleep(std::uint32_t milliseconds) { SDL_Delay(milliseconds); }

std::string SdlPlatform::LocalTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return "";
  std::array<char, 16> text{};
  if (std::strftime(text.data(), text.size(), "%H:%M:%S", &local) == 0) return "";
  return text.data();
}

bool SdlPlatform::AcquireInstanceLock(const std::string& name) {
  State& s = *state_;
  if (s.lockFd >= 0) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string path = runtime != nullptr && runtime[0] != '\0' ? runtime : "/tmp";
  std::string file = name;
  std::replace(file.begin(), file.end(), '/', '_');
  path += "/" + file + ".lock";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;  // nowhere to keep a lock: do not refuse to run for that
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  s.lockFd = fd;
  return true;
}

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
  if (end != std::string::npos) release.resize(end);
  return std::string(names.sysname) + " " + release;
}

std::string SdlPlatform::ProgramDirectory() const { return ExecutableDirectory(); }

}  // namespace platform
