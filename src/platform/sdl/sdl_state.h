// The SDL backend's own state, shared by its source files (video, input, audio, text, pictures,
// system). Nothing outside src/platform/sdl includes this header.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/sdl_platform.h"

namespace platform {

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
struct ControllerDeleter {
  void operator()(SDL_GameController* p) const { SDL_GameControllerClose(p); }
};
using ControllerPtr = std::unique_ptr<SDL_GameController, ControllerDeleter>;

constexpr std::int32_t kChannelCount = 8;
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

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

  bool padInit = false;
  // Set by a focus loss, cleared by the return: a window that never had the focus (a driver
  // without one) still reads its pads, as SDL delivers their events only to a focused one.
  bool focusLost = false;
  static constexpr std::size_t kPadSlots = 4;
  std::array<ControllerPtr, kPadSlots> pads;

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

  // Video (sdl_video.cpp).
  bool HasFocus() const;
  void ApplyConfinement();
  void Borders(int& top, int& left, int& bottom, int& right) const;
  bool CreateBackTexture(std::int32_t width, std::int32_t height);
  bool UploadFrame(const ConstPixelView16& frame);
  void SnapWindow();

  // Game controllers (sdl_pad.cpp).
  void InitPads();
  void QuitPads();
  // Hot-plug and button events; true when the event was a controller's.
  bool HandlePadEvent(const SDL_Event& event, EventSink& sink);

  // System text (sdl_text.cpp).
  OpenFont* FindFont(const std::string& name, std::int32_t pixelSize);
  const SDL_Surface* RenderLine(TTF_Font* font, const std::string& text, SDL_Color colour);
};

// Maps every physical key the game knows to its scancode's slot (sdl_input.cpp).
void FillKeyTable(std::array<Key, SDL_NUM_SCANCODES>& keyOfScancode);

}  // namespace platform
