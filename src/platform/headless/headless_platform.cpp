/*
 * Stands in for a real display, input and sound system: it draws into a 16-bit back buffer in
 * memory and writes down the calls it receives in `record`. Mode changes size that buffer, and the
 * two put calls clip or scale a game frame into it. Input comes from queued events and stored
 * device states that the read calls copy out. Sound makes no noise: a sample is just a length in
 * milliseconds, and a channel counts as playing while `clockMs_` is within that length of its
 * start. Samples can be loaded or played only after OpenAudio has succeeded.
 */
#include "platform/headless/headless_platform.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "base/file_read.h"
#include "base/system.h"
#include "platform/mixer_gain.h"

namespace platform {
namespace {

// Keeps the first kMaxLogEntries entries and drops later ones, so a long run cannot grow the lists
// without bound. Where a counter stands beside a list, as playCount does beside plays, it goes on
// counting past the limit.
template <typename T>
void Log(std::vector<T>& list, T entry) {
  if (list.size() < HeadlessRecord::kMaxLogEntries) list.push_back(std::move(entry));
}

}  // namespace

HeadlessPlatform::HeadlessPlatform() { Reset(); }

// The constructor runs this too, so a reset object starts out like a new one. Sample numbers begin
// at 0 again, so numbers from earlier LoadWave calls no longer hold.
void HeadlessPlatform::Reset() {
  record = HeadlessRecord{};
  clockMs_ = 0;
  sampleMs_.clear();
  channelStartMs_.fill(0);
  channelLengthMs_.fill(0);
  // Negative means that a channel plays for its sample's own length; see PlayOnChannel.
  channelPlayMs_ = -1;
  audioAvailable_ = true;
  events_.clear();
  mouse_ = MouseState{};
  heldKeys_ = KeyState{};
  pad_ = PadState{};
  padConnected_ = false;
  programDirectory_ = sys::ProgramFolder();
  // A fixed name, whatever system the program runs on.
  osName_ = "Linux";
  pictures_.clear();
  // Must come after `record` is replaced, because the buffer's size is kept in the record.
  ResizeBackBuffer(640, 480);
}

// The view points into the buffer itself, so the next mode change or Reset may leave it dangling.
// Its pitch is the width, in pixels.
ConstPixelView16 HeadlessPlatform::BackBuffer() const {
  return ConstPixelView16{backBuffer_.data(), record.backWidth, record.backHeight,
                          record.backWidth};
}

// A path added twice keeps giving its first picture, since DecodePicture searches from the front.
void HeadlessPlatform::AddPicture(const std::string& path, const Picture32& picture) {
  pictures_.emplace_back(path, picture);
}

// Negative sizes become 0, which gives an empty buffer. The pixels are cleared to 0 even when the
// size stays the same.
void HeadlessPlatform::ResizeBackBuffer(std::int32_t width, std::int32_t height) {
  record.backWidth = std::max<std::int32_t>(width, 0);
  record.backHeight = std::max<std::int32_t>(height, 0);
  backBuffer_.assign(
      static_cast<std::size_t>(record.backWidth) * static_cast<std::size_t>(record.backHeight), 0);
}

// ---- video ----

bool HeadlessPlatform::CreateMainWindow(const std::string& caption) {
  record.windowCreated = true;
  record.caption = caption;
  return true;
}

// Only answers the question: EnterFullScreen does not check against the desktop size itself.
bool HeadlessPlatform::IsFullScreenSizeAvailable(std::int32_t width, std::int32_t height) const {
  return width > 0 && height > 0 && width <= kDesktopWidth && height <= kDesktopHeight;
}

bool HeadlessPlatform::EnterFullScreen(std::int32_t width, std::int32_t height) {
  // A refused size changes nothing, so modeChanges counts successful switches and the old picture
  // stays.
  if (width <= 0 || height <= 0) return false;
  record.fullScreen = true;
  ++record.modeChanges;
  ResizeBackBuffer(width, height);
  return true;
}

bool HeadlessPlatform::EnterWindow(std::int32_t backWidth, std::int32_t backHeight) {
  if (backWidth <= 0 || backHeight <= 0) return false;
  record.fullScreen = false;
  ++record.modeChanges;
  // Sets the back buffer alone; the window's client size is recorded separately by SetClientSize.
  ResizeBackBuffer(backWidth, backHeight);
  return true;
}

void HeadlessPlatform::SetClientSize(std::int32_t width, std::int32_t height) {
  record.window.width = width;
  record.window.height = height;
}

void HeadlessPlatform::MoveWindow(std::int32_t left, std::int32_t top) {
  record.window.left = left;
  record.window.top = top;
}

void HeadlessPlatform::SetScreenSnap(bool enabled, std::int32_t distance) {
  record.snapEnabled = enabled;
  record.snapDistance = distance;
}

void HeadlessPlatform::ClearBackBuffer() {
  ++record.clearCount;
  std::fill(backBuffer_.begin(), backBuffer_.end(), std::uint16_t{0});
}

void HeadlessPlatform::PutFrame(const ConstPixelView16& frame, const Rect& src, std::int32_t x,
                                std::int32_t y) {
  // Recorded before any clipping or early return, so a put that draws nothing still counts.
  // lastDst keeps its value from an earlier stretched put; lastPutKind tells which fields are
  // current.
  ++record.putCount;
  record.lastPutKind = PresentKind::pkUnscaled;
  record.lastSrc = src;
  record.lastX = x;
  record.lastY = y;
  if (frame.pixels == nullptr) return;
  // Clip the source to the frame, then the destination to the back buffer.
  std::int32_t sl = std::max(src.left, 0);
  std::int32_t st = std::max(src.top, 0);
  std::int32_t sr = std::min(src.right, frame.width);
  std::int32_t sb = std::min(src.bottom, frame.height);
  // Source pixels cut off at the left or top shift the destination by as much: with src.left -10
  // and x 5, sl is 0 and dx is 15.
  std::int32_t dx = x + (sl - src.left);
  std::int32_t dy = y + (st - src.top);
  // A destination left of the buffer skips source columns instead: dx -20 moves sl from 0 to 20.
  if (dx < 0) {
    sl -= dx;
    dx = 0;
  }
  if (dy < 0) {
    st -= dy;
    dy = 0;
  }
  // Needs the final sl and dx, so it follows the left and top clipping. A 320-pixel row put at x
  // 400 in a 640-pixel buffer ends at source column 240.
  sr = std::min(sr, sl + (record.backWidth - dx));
  sb = std::min(sb, st + (record.backHeight - dy));
  if (sr <= sl || sb <= st) return;
  const std::size_t rowBytes = static_cast<std::size_t>(sr - sl) * sizeof(std::uint16_t);
  for (std::int32_t row = st; row < sb; ++row) {
    // Both pitches count pixels, not bytes; only rowBytes is in bytes.
    std::memcpy(&backBuffer_[static_cast<std::size_t>(dy + row - st) * record.backWidth + dx],
                frame.pixels + static_cast<std::ptrdiff_t>(row) * frame.pitch + sl, rowBytes);
  }
}

void HeadlessPlatform::PutFrameStretched(const ConstPixelView16& frame, const Rect& src,
                                         const Rect& dst) {
  ++record.putCount;
  record.lastPutKind = PresentKind::pkStretched;
  record.lastSrc = src;
  record.lastDst = dst;
  const std::int64_t srcW = src.right - src.left;
  const std::int64_t srcH = src.bottom - src.top;
  const std::int64_t dstW = dst.right - dst.left;
  const std::int64_t dstH = dst.bottom - dst.top;
  if (frame.pixels == nullptr || srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0) return;
  const std::int32_t x0 = std::max(dst.left, 0);
  const std::int32_t y0 = std::max(dst.top, 0);
  const std::int32_t x1 = std::min(dst.right, record.backWidth);
  const std::int32_t y1 = std::min(dst.bottom, record.backHeight);
  if (x1 <= x0 || y1 <= y0) return;
  // Nearest sample: the source pixel under the centre of each destination pixel. The column map
  // is kept between calls so a present allocates nothing once the size is known.
  columnMap_.resize(static_cast<std::size_t>(x1 - x0));
  for (std::int32_t x = x0; x < x1; ++x) {
    // Doubling both sides keeps the half-pixel centre in whole numbers. From 320 to 640 pixels,
    // destination columns 0 and 1 give 320/1280 and 960/1280, both source column 0, and column 2
    // gives 1600/1280, column 1. A column outside the frame is marked -1 and not drawn.
    const std::int64_t sx = src.left + ((2 * (x - dst.left) + 1) * srcW) / (2 * dstW);
    columnMap_[static_cast<std::size_t>(x - x0)] =
        sx < 0 || sx >= frame.width ? -1 : static_cast<std::int32_t>(sx);
  }
  // No drawn row has a negative sy, so the first one cannot match and previousOut is set before it
  // is read.
  std::int64_t previousSy = -1;
  const std::uint16_t* previousOut = nullptr;
  for (std::int32_t y = y0; y < y1; ++y) {
    const std::int64_t sy = src.top + ((2 * (y - dst.top) + 1) * srcH) / (2 * dstH);
    if (sy < 0 || sy >= frame.height) continue;
    std::uint16_t* out = &backBuffer_[static_cast<std::size_t>(y) * record.backWidth + x0];
    if (sy == previousSy) {  // an enlarged row repeats the one above it
      std::memcpy(out, previousOut, columnMap_.size() * sizeof(std::uint16_t));
      continue;
    }
    previousSy = sy;
    previousOut = out;
    const std::uint16_t* srcRow = frame.pixels + sy * frame.pitch;
    for (std::size_t i = 0; i < columnMap_.size(); ++i) {
      if (columnMap_[i] >= 0) out[i] = srcRow[columnMap_[i]];
    }
  }
}

// ---- cursor, warnings ----

void HeadlessPlatform::ShowSystemCursor(bool visible) {
  ++record.cursorShowCalls;
  record.cursorVisible = visible;
}

void HeadlessPlatform::ConfineCursor(bool confine, const Rect& screenRect) {
  ++record.cursorConfineCalls;
  record.cursorConfined = confine;
  // Emptied on release, so an old rectangle is not mistaken for one in force.
  record.confineRect = confine ? screenRect : Rect{};
}

void HeadlessPlatform::ShowWarning(const std::string& caption, const std::string& text) {
  // No boxes without a display: the text goes to standard error as well.
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  Log(record.warnings, HeadlessWarning{caption, text});
}

// ---- input ----

void HeadlessPlatform::ProcessMessages(EventSink& sink) {
  // Taken out first: a handler may queue more for the next call.
  std::vector<std::function<void(EventSink&)>> pending;
  // The swap also keeps the loop below valid: adding to the vector being walked could move its
  // elements.
  pending.swap(events_);
  for (const auto& event : pending) event(sink);
}

bool HeadlessPlatform::ReadMouse(MouseState& state) {
  state = mouse_;
  mouse_.dx = mouse_.dy = mouse_.dz = 0;  // motion is read once; buttons stay
  return true;
}

bool HeadlessPlatform::ReadKeyboard(KeyState& held) {
  held = heldKeys_;
  return true;
}

bool HeadlessPlatform::ReadPad(PadState& state) {
  // An unplugged pad reads as centred with nothing pressed; pad_ itself keeps its values.
  state = padConnected_ ? pad_ : PadState{};
  return padConnected_;
}

// ---- sound ----

bool HeadlessPlatform::OpenAudio(std::int32_t frequency, std::int32_t bits) {
  ++record.openAudioCalls;
  record.audioFrequency = frequency;
  record.audioBits = bits;
  // LoadWave and PlayOnChannel test this flag, so a failed opening leaves the game running
  // silently.
  record.audioOpen = audioAvailable_;
  return record.audioOpen;
}

std::int32_t HeadlessPlatform::LoadWave(const std::string& path, std::string& error) {
  if (!record.audioOpen) return -1;  // silent: no device, no samples, no message
  std::uint32_t lengthMs = kDefaultSampleMs;
  // A file that cannot be opened still gives a sample (tests need no files); one that opens but
  // is no PCM wave is refused as the real mixer refuses it.
  if (IsFileToRead(path)) {
    WaveInfo info;
    if (!ReadWaveFileInfo(path, info, error)) return -1;
    lengthMs = WaveDurationMs(info);
    // A length of 0 would make the channel count as finished the moment it starts.
    if (lengthMs == 0) lengthMs = kDefaultSampleMs;
  }
  // Not cut off by Log: this list grows in step with sampleMs_, so the returned number is the
  // index into both.
  record.loadedWaves.push_back(path);
  sampleMs_.push_back(lengthMs);
  return static_cast<std::int32_t>(sampleMs_.size() - 1);
}

void HeadlessPlatform::StopChannel(std::int32_t channel) {
  ++record.stopCount;
  Log(record.stops, channel);
  // Length 0 is how a channel is marked silent; a channel out of range is still counted and
  // logged.
  if (ChannelInRange(channel)) channelLengthMs_[static_cast<std::size_t>(channel)] = 0;
}

void HeadlessPlatform::PlayOnChannel(std::int32_t channel, std::int32_t sample,
                                     std::int32_t panCentibel, std::int32_t volumeCentibel) {
  if (!record.audioOpen) return;
  ++record.playCount;
  Log(record.plays, HeadlessPlayCall{channel, sample, panCentibel, volumeCentibel, clockMs_});
  // An unknown channel or sample has been logged by now but starts nothing.
  if (!ChannelInRange(channel) || sample < 0 ||
      static_cast<std::size_t>(sample) >= sampleMs_.size()) {
    return;
  }
  const auto index = static_cast<std::size_t>(channel);
  channelStartMs_[index] = clockMs_;
  // A channelPlayMs_ of 0 or more replaces the sample's length; 0 ends the sound at once.
  channelLengthMs_[index] = channelPlayMs_ >= 0 ? static_cast<std::uint32_t>(channelPlayMs_)
                                                : sampleMs_[static_cast<std::size_t>(sample)];
}

// With a start at 4294967290 and the clock wrapped round to 10, the difference is 16, so a 100 ms
// sound is still playing.
bool HeadlessPlatform::IsChannelPlaying(std::int32_t channel) const {
  if (!ChannelInRange(channel)) return false;
  const auto index = static_cast<std::size_t>(channel);
  // Unsigned difference: correct across a wrap of the 32-bit clock.
  return clockMs_ - channelStartMs_[index] < channelLengthMs_[index];
}

// ---- music ----

void HeadlessPlatform::PlayMusic(const std::string& path) {
  // An empty path is a stop, and is counted in musicStops.
  if (path.empty()) {
    StopMusic();
    return;
  }
  // The file is not opened or checked: a path that does not exist is recorded as playing too.
  Log(record.musicPlays, path);
  record.currentMusic = path;
  record.musicPlaying = true;
}

// Extensions are compared exactly, case included; with an empty list each one can be decoded.
bool HeadlessPlatform::CanDecodeMusic(const std::string& extension) const {
  const std::vector<std::string>& missing = record.musicWithoutDecoder;
  return std::find(missing.begin(), missing.end(), extension) == missing.end();
}

void HeadlessPlatform::StopMusic() {
  ++record.musicStops;
  record.currentMusic.clear();
  record.musicPlaying = false;
}

// ---- text, pictures ----

void HeadlessPlatform::DrawSystemText(PixelView16, std::int32_t x, std::int32_t y,
                                      const std::string& utf8, const std::string& fontName,
                                      std::int32_t pixelSize, std::uint8_t red, std::uint8_t green,
                                      std::uint8_t blue) {
  ++record.textCount;
  // Tested here rather than through Log, so no strings are copied once the list is full.
  if (record.texts.size() < HeadlessRecord::kMaxLogEntries) {
    record.texts.push_back(HeadlessTextCall{utf8, x, y, fontName, pixelSize, red, green, blue});
  }
}

bool HeadlessPlatform::DecodePicture(const std::string& path, Picture32& out) {
  for (const auto& [name, picture] : pictures_) {
    if (name == path) {
      out = picture;
      return true;
    }
  }
  // `out` is left as it was when no picture was added under this path.
  return false;
}

// ---- system ----

std::string HeadlessPlatform::LocalTimeText() {
  // The time of day follows the simulated clock, so it is repeatable: 3661000 ms gives 01:01:01,
  // and after 24 hours it starts again at 00:00:00.
  const std::uint32_t seconds = clockMs_ / 1000u;
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "%02u:%02u:%02u", (seconds / 3600u) % 24u,
                (seconds / 60u) % 60u, seconds % 60u);
  return text.data();
}

bool HeadlessPlatform::AcquireInstanceLock(const std::string& name) {
  // Tests run many copies at once: the lock never refuses.
  record.lockName = name;
  record.lockHeld = true;
  return true;
}

}  // namespace platform
