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

constexpr std::int32_t kChannelCount = 8;
// Any General MIDI sound font a package provides through Debian's alternative, else the one
// most systems have.
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/default-GM.sf2";
constexpr const char* kFallbackSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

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

  bool audioInit = false;
  bool audioOpen = false;
  bool mixerInit = false;
  std::vector<ChunkPtr> samples;
  MusicPtr music;
  std::vector<std::uint8_t> musicBytes;  // a checked MIDI file, read by the decoder from memory
  std::string currentMusic;
  bool musicLoop = false;
  bool playingLooped = false;
  std::vector<std::string> reportedMusic;  // files named on standard error already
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
  std::vector<std::string> reportedPictures;  // pictures named on standard error already

  int lockFd = -1;

  // Video (sdl_video.cpp).
  bool HasFocus() const;
  void ApplyConfinement();
  void Borders(int& top, int& left, int& bottom, int& right) const;
  bool CreateBackTexture(std::int32_t width, std::int32_t height);
  bool UploadFrame(const ConstPixelView16& frame);
  void SnapWindow();

  // Music (sdl_audio.cpp).
  void ReportMusic(const std::string& path, const std::string& reason);
  void CheckMusicStopped();
  void HaltMusic();

  // Pictures (sdl_picture.cpp).
  void ReportPicture(const std::string& path, const std::string& reason);

  // System text (sdl_text.cpp).
  OpenFont* FindFont(const std::string& name, std::int32_t pixelSize);
  const SDL_Surface* RenderLine(TTF_Font* font, const std::string& text, SDL_Color colour);
};

// Maps every physical key the game knows to its scancode's slot (sdl_input.cpp).
void FillKeyTable(std::array<Key, SDL_NUM_SCANCODES>& keyOfScancode);

}  // namespace platform
