// The interface between the game and the machine it runs on. This header is the only thing the
// game sees of the window system, the sound device and the clock; the SDL backend and the
// headless backend implement it. Nothing here knows about scenes, sprites or settings.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What start-up learns of the system, for the options screen and the text and picture paths.
struct SystemInfo {
  std::string osName;
  bool isNt5OrLater = true;
};
extern SystemInfo systemInfo;

// A 16-bit 5-6-5 pixel buffer owned by the caller. pitch is in pixels.
struct PixelView16 {
  std::uint16_t* pixels = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t pitch = 0;
};

struct ConstPixelView16 {
  ConstPixelView16() = default;
  ConstPixelView16(const std::uint16_t* p, std::int32_t w, std::int32_t h, std::int32_t pitchPixels)
      : pixels(p), width(w), height(h), pitch(pitchPixels) {}
  // A writable view can always be read.
  ConstPixelView16(const PixelView16& v)  // NOLINT(google-explicit-constructor)
      : pixels(v.pixels), width(v.width), height(v.height), pitch(v.pitch) {}

  const std::uint16_t* pixels = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t pitch = 0;
};

// Rectangle with exclusive right and bottom edges.
struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

// Physical keys (positions on a US layout), independent of the keyboard's language.
enum class Key : std::uint8_t {
  unknown = 0,
  a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
  digit1, digit2, digit3, digit4, digit5, digit6, digit7, digit8, digit9, digit0,
  enter, escape, backspace, tab, space,
  minus, equals, leftBracket, rightBracket, backslash, semicolon, apostrophe, grave, comma,
  period, slash,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  insert, home, pageUp, deleteKey, end, pageDown,
  right, left, down, up,
  kpDivide, kpMultiply, kpMinus, kpPlus, kpEnter,
  kp1, kp2, kp3, kp4, kp5, kp6, kp7, kp8, kp9, kp0, kpPeriod,
  leftCtrl, leftShift, leftAlt, rightCtrl, rightShift, rightAlt,
  count
};
constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::count);
using KeyState = std::array<bool, kKeyCount>;

// Modifier state of a key event.
enum Modifier : std::uint8_t { modNone = 0, modShift = 1, modCtrl = 2, modAlt = 4 };

enum class MouseButton : std::uint8_t { left = 0, right = 1, middle = 2, fourth = 3 };

// What one poll of the mouse returns: motion counts and wheel since the previous poll.
struct MouseState {
  std::int32_t dx = 0;
  std::int32_t dy = 0;
  std::int32_t dz = 0;
  std::array<bool, 4> buttons{};
};

// The game-controller buttons the game uses; Back/Select and the rest are left free.
enum class PadButton : std::uint8_t {
  a = 0,
  b = 1,
  leftShoulder = 2,
  rightShoulder = 3,
  start = 4
};
constexpr std::size_t kPadButtonCount = 5;

// What one poll of the game controllers returns, summed over every connected one: the left
// stick (-32768..32767, right and down positive) and the d-pad (-1, 0, +1 per axis).
struct PadState {
  std::int32_t stickX = 0;
  std::int32_t stickY = 0;
  std::int32_t dpadX = 0;
  std::int32_t dpadY = 0;
};

// Window events, delivered by ProcessMessages to the game's handlers.
class EventSink {
 public:
  virtual ~EventSink() = default;
  // Game controllers; a sink that has no use for them leaves them out.
  virtual void OnPadDown(PadButton) {}
  virtual void OnPadUp(PadButton) {}
  virtual void OnKeyDown(Key key, std::uint8_t modifiers) = 0;
  virtual void OnKeyUp(Key key) = 0;
  virtual void OnMouseDown(MouseButton button) = 0;
  virtual void OnMouseUp(MouseButton button) = 0;
  virtual void OnActivate() = 0;
  virtual void OnDeactivate() = 0;
  virtual void OnQuit() = 0;
  // Text typed while text input is on (committed input-method text included), UTF-8.
  virtual void OnText(std::string_view utf8) { (void)utf8; }
};

// A decoded picture, 32-bit 0xAARRGGBB pixels, rows top-down.
struct Picture32 {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint32_t> pixels;
};

// Whole window including its border, in screen pixels.
struct WindowGeometry {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // ---- video ----
  // Opens the main window (hidden until a mode is entered) with its caption.
  virtual bool CreateMainWindow(const std::string& caption) = 0;
  // Why CreateMainWindow failed, in one line ("" when the backend cannot say).
  virtual std::string WindowFailure() const { return ""; }
  virtual std::int32_t DesktopWidth() const = 0;
  virtual std::int32_t DesktopHeight() const = 0;
  // True for every size up to the desktop's and for any size the display lists.
  virtual bool IsFullScreenSizeAvailable(std::int32_t width, std::int32_t height) const = 0;
  // Borderless desktop full screen with a virtual back buffer of width x height.
  virtual bool EnterFullScreen(std::int32_t width, std::int32_t height) = 0;
  // Resizable bordered window with a back buffer of width x height.
  virtual bool EnterWindow(std::int32_t backWidth, std::int32_t backHeight) = 0;
  virtual void SetClientSize(std::int32_t width, std::int32_t height) = 0;
  virtual void MoveWindow(std::int32_t left, std::int32_t top) = 0;
  virtual WindowGeometry GetWindowGeometry() const = 0;
  virtual void SetWindowTopMost(bool topMost) = 0;
  virtual void MinimizeWindow() = 0;
  virtual bool IsWindowMinimized() const = 0;
  // Window edge snapping while the user moves the window.
  virtual void SetScreenSnap(bool enabled, std::int32_t distance) = 0;
  // The picture the window system shows for the window (title bar, task switcher).
  virtual void SetWindowIcon(const Picture32& icon) = 0;

  // The back buffer: cleared to black, given the frame, then shown by Flip.
  virtual void ClearBackBuffer() = 0;
  // Unscaled copy of the frame's rectangle src to (x, y) of the back buffer (back-buffer pixels).
  virtual void PutFrame(const ConstPixelView16& frame, const Rect& src, std::int32_t x,
                        std::int32_t y) = 0;
  // Scaled copy of the frame's rectangle src into dst of the back buffer (back-buffer pixels).
  virtual void PutFrameStretched(const ConstPixelView16& frame, const Rect& src,
                                 const Rect& dst) = 0;
  // Shows the back buffer fitted onto the screen or the window's client area with its aspect
  // kept, black around it.
  virtual void Flip() = 0;
  // key=value lines for --dump-state about how frames reach the screen (empty when nothing to say).
  virtual std::string VideoStateText() const { return ""; }

  // ---- cursor ----
  virtual void ShowSystemCursor(bool visible) = 0;
  // Typed text (and the system's input method) on or off; off unless a screen asks for it.
  virtual void SetTextInput(bool on) { (void)on; }
  // confine: keep the pointer inside screenRect (screen pixels) and read relative motion;
  // otherwise free it.
  virtual void ConfineCursor(bool confine, const Rect& screenRect) = 0;

  virtual void ShowWarning(const std::string& caption, const std::string& text) = 0;

  // ---- events and input devices ----
  // Runs every pending window event through sink.
  virtual void ProcessMessages(EventSink& sink) = 0;
  // False when the device cannot be read (window inactive): the snapshot then stays empty.
  virtual bool ReadMouse(MouseState& state) = 0;
  virtual bool ReadKeyboard(KeyState& held) = 0;
  // False when no controller is connected or the window is inactive.
  virtual bool ReadPad(PadState& state) = 0;

  // ---- sound effects: 8 channels ----
  // frequency 0 = device default; bits 8 or 16. False when no device opens (the game runs silent).
  virtual bool OpenAudio(std::int32_t frequency, std::int32_t bits) = 0;
  // Loads a PCM wave file; returns its sample id, or -1 with a reason in error.
  virtual std::int32_t LoadWave(const std::string& path, std::string& error) = 0;
  virtual void StopChannel(std::int32_t channel) = 0;
  // Gives the channel its own copy of the sample, pan and volume in hundredths of a decibel
  // (pan: negative attenuates the right side, positive the left), then plays it once.
  virtual void PlayOnChannel(std::int32_t channel, std::int32_t sample, std::int32_t panCentibel,
                             std::int32_t volumeCentibel) = 0;
  virtual bool IsChannelPlaying(std::int32_t channel) const = 0;

  // ---- music ----
  // Starts the file at once; an empty path stops the music.
  // A file the decoder refuses (or that stops by itself while looping) is named once on standard
  // error and the music stays off.
  virtual void PlayMusic(const std::string& path) = 0;
  // False when no decoder of the player reads files with this extension (".wma").
  virtual bool CanDecodeMusic(const std::string& extension) const = 0;
  virtual std::string CurrentMusic() const = 0;
  virtual bool IsMusicPlaying() const = 0;
  virtual void StopMusic() = 0;
  virtual void SetMusicVolume(std::int32_t percent) = 0;
  virtual void SetMusicLoop(bool loop) = 0;

  // ---- system text ----
  // Draws one UTF-8 line, anti-aliased, transparent background, top-left at (x, y) in surface
  // pixels, in the named font (Japanese glyphs) at pixelSize. Does nothing when no font is found.
  virtual void DrawSystemText(PixelView16 target, std::int32_t x, std::int32_t y,
                              const std::string& utf8, const std::string& fontName,
                              std::int32_t pixelSize, std::uint8_t red, std::uint8_t green,
                              std::uint8_t blue) = 0;
  // Finds and opens the font ahead of the first DrawSystemText, so that no frame waits for it.
  virtual void PrepareSystemText(const std::string& /*fontName*/, std::int32_t /*pixelSize*/) {}

  // ---- pictures other than Windows bitmaps (PNG, JPEG, ...) ----
  virtual bool DecodePicture(const std::string& path, Picture32& out) = 0;

  // ---- system ----
  virtual std::uint32_t Milliseconds() = 0;
  // A seed for the random generator when none is given: the wall clock's milliseconds, so that
  // every start plays a different sequence.
  virtual std::uint32_t ClockSeed() = 0;
  virtual void Sleep(std::uint32_t milliseconds) = 0;
  // The current local time as the system shows it, such as "13:05:09".
  virtual std::string LocalTimeText() = 0;
  // False when another copy holds the lock.
  virtual bool AcquireInstanceLock(const std::string& name) = 0;
  virtual void ReleaseInstanceLock() = 0;
  virtual std::string OsName() const = 0;
  // Directory of the program file, with a trailing separator.
  virtual std::string ProgramDirectory() const = 0;
};

// The backend in use; set once by main before anything else runs.
Platform& Current();
void SetCurrent(Platform* backend);

}  // namespace platform
