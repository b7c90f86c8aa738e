// The SDL backend's own state, shared by its source files (video, input, audio, text, pictures,
// system). Nothing outside src/platform/sdl includes this header.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/system.h"
#include "platform/present_scale.h"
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

struct OpenFont {
  std::string name;
  std::int32_t pixelSize = 0;
  FontPtr font;  // null when the name found no usable file
  bool coversJapanese = false;  // otherwise only the ASCII part of a line is drawn
};

struct RenderedLine {
  std::string text;
  const TTF_Font* font = nullptr;
  std::uint32_t colour = 0;
  SurfacePtr surface;  // ARGB8888
};

struct SdlPlatform::State {
  bool videoInit = false;
  std::string windowFailure;
  WindowPtr window;
  bool fullScreen = false;
  std::uint8_t windowManager = 0;  // 0 not asked yet, else 1 + sdl_video.cpp's WindowManager

  // The present (sdl_present.cpp). The back buffer is never drawn: the put is remembered and Flip
  // draws the frame straight onto the screen in one pass, so only its size is kept.
  enum class PresentPath : std::uint8_t { ppSurface, ppRenderer };
  PresentPath presentPath = PresentPath::ppSurface;
  std::string presentReason;  // why the path was chosen
  std::int32_t backWidth = 640;
  std::int32_t backHeight = 480;
  bool putPending = false;
  ConstPixelView16 putFrame;
  Rect putSource;
  Rect putPicture;        // back-buffer pixels
  PresentPlan shownPlan;  // what the screen shows now
  bool shownValid = false;
  const SDL_Surface* shownSurface = nullptr;
  PresentScaler scaler;
  std::vector<std::uint32_t> convertBuffer;  // window surfaces not in 0xRRGGBB order
  // What changed since the last present, and the rectangles sent for it.
  FrameHistory shownFrame;
  std::vector<RowChange> rowChanges;
  std::vector<Rect> changedParts;
  std::vector<SDL_Rect> sentRects;
  bool exposeWatch = false;  // WatchWindowPixels is registered
  // The renderer path: one streaming texture, and the whole-factor picture for a linear pass.
  RendererPtr renderer;
  TexturePtr frameTexture;
  std::int32_t frameWidth = 0;
  std::int32_t frameHeight = 0;
  TexturePtr prescaleTexture;
  std::int32_t prescaleWidth = 0;
  std::int32_t prescaleHeight = 0;
  std::uint64_t startTicks = 0;        // SDL_GetPerformanceCounter at the backend's creation
  double firstFrameMs = -1;            // from then to the first frame shown
  std::int64_t firstFrameEpochUs = 0;  // wall clock of the first frame shown

  bool snapEnabled = false;
  std::int32_t snapDistance = 0;
  bool confineWanted = false;
  std::int32_t wheelSum = 0;

  std::array<Key, SDL_NUM_SCANCODES> keyOfScancode{};
  // SDL starts with text input on; the game turns it off until a screen asks for typed text, so
  // no input method stands between the keys and the game.
  bool textInputSettled = false;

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
  std::vector<std::uint8_t> musicBytes;  // a checked MIDI file, read by the decoder from memory
  std::string currentMusic;
  bool musicLoop = false;
  bool playingLooped = false;
  std::vector<std::string> reportedMusic;  // files named on standard error already
  std::vector<std::string> failedMusic;    // looping tracks that stopped by themselves
  bool nativeMidi = false;                 // through the system's synthesizer
  std::optional<bool> midiOutput;          // whether it has an output, once asked
  std::vector<std::string> walkedMp3;      // MP3 files looked through for damage
  std::int32_t musicVolume = 128;

  bool ttfInit = false;
  bool fontconfigInit = false;
  bool noJapaneseFontReported = false;
  static constexpr std::size_t kFontCacheSize = 4;
  static constexpr std::size_t kLineCacheSize = 16;
  std::array<OpenFont, kFontCacheSize> fonts;
  std::size_t nextFont = 0;
  std::array<RenderedLine, kLineCacheSize> lines;
  std::size_t nextLine = 0;

  bool imageInit = false;
  std::vector<std::string> reportedPictures;  // pictures named on standard error already

  sys::InstanceLock instanceLock;

  // Video (sdl_video.cpp).
  bool HasFocus() const;
  void ApplyConfinement();
  void Borders(int& top, int& left, int& bottom, int& right) const;
  void SnapWindow();

  // Present (sdl_present.cpp).
  bool ChoosePresentPath();
  void SetBackBufferSize(std::int32_t width, std::int32_t height);
  void FlipSurface();
  void FlipRenderer();
  void NoteFrameShown();

  // Music (sdl_audio.cpp).
  void ReportMusic(const std::string& path, const std::string& reason);
  void CheckMusicStopped();
  void HaltMusic();

  // Pictures (sdl_picture.cpp).
  void ReportPicture(const std::string& path, const std::string& reason);

  // Game controllers (sdl_pad.cpp).
  void InitPads();
  void QuitPads();
  // Hot-plug and button events; true when the event was a controller's.
  bool HandlePadEvent(const SDL_Event& event, EventSink& sink);

  // System text (sdl_text.cpp).
  OpenFont* FindFont(const std::string& name, std::int32_t pixelSize);
  const SDL_Surface* RenderLine(const OpenFont& font, const std::string& text, SDL_Color colour);
};

// Maps every physical key the game knows to its scancode's slot (sdl_input.cpp).
void FillKeyTable(std::array<Key, SDL_NUM_SCANCODES>& keyOfScancode);

}  // namespace platform
