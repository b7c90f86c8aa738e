#include "app/input_feed.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <span>
#include <sstream>

#include "app/recording_log.h"
#include "app/replay_watch.h"
#include "base/file_read.h"
#include "base/line_reader.h"
#include "base/safe_file.h"
#include "data/records.h"
#include "input/forwarding_sink.h"
#include "input/pad.h"
#include "input/taps.h"
#include "settings/ini_file.h"
#include "version.h"

namespace {

using platform::Key;
using platform::KeyState;
using platform::MouseState;

// Holds what a replay knows about one frame. Frames without lines in the file keep these defaults,
// so the Read flags and hasHash tell "nothing recorded" apart from a recorded zero.
struct FrameRecord {
  std::vector<InputEvent> startEvents;  // delivered before the frame's poll
  std::vector<InputEvent> sceneEvents;  // messages a scene processed itself
  std::vector<InputEvent> waitEvents;   // delivered in the frame wait
  MouseState mouse;
  bool mouseRead = false;
  std::vector<Key> keys;
  bool keysRead = false;
  PadPoll pad;
  // Zero is a valid recorded rate, so "unchanged" needs a value outside 0..1000.
  std::int32_t fps = -1;  // -1: as the frame before
  std::uint64_t hash = 0;
  bool hasHash = false;
  bool shortHash = false;  // format 2: the low 32 bits
};

// One parsed script line. The kind decides which fields count: a and b are the motion for move, a
// alone is the wheel, button serves press and release, key serves keyDown and keyUp, and modifiers
// matter to keyDown only.
struct ScriptAction {
  enum Kind : std::uint8_t { move, wheel, press, release, keyDown, keyUp, typed } kind = move;
  std::int32_t a = 0;
  std::int32_t b = 0;
  Key key = Key::unknown;
  std::uint8_t modifiers = 0;
  platform::MouseButton button = platform::MouseButton::left;
  std::string text;  // typed text (UTF-8)
};

// One read of the record file during the recorded game. present is false when the game found no
// file, and bytes is then empty.
struct RecordFileRead {
  bool present = false;
  std::vector<std::uint8_t> bytes;
};

// The settings text the recorded game read, with the frame it was read in; an absent file is kept
// as empty text.
struct SettingsFileRead {
  std::uint64_t frame = 0;
  std::string text;
};

// Where the game is when window messages are processed; a replay hands each recorded event
// back at the same point.
enum MessagePhase : std::uint8_t { phStartup, phScene, phWait };

struct InputFeedState {
  // --input
  std::map<std::uint64_t, std::vector<ScriptAction>> script;
  MouseState scriptMouse;  // motion for the next poll, buttons held across frames
  KeyState scriptKeys{};
  // --replay
  bool replaying = false;
  std::vector<FrameRecord> replay;
  std::vector<InputEvent> startupEvents;  // window messages of the start-up, before frame 0
  std::uint64_t replayLastFrame = 0;
  std::int64_t mismatchFrame = -1;
  std::uint64_t framesCompared = 0;  // frames 0 .. framesCompared - 1 had their hash compared
  bool sceneEventsDelivered = false;
  std::int32_t replayFps = 0;
  std::vector<RecordFileRead> replayRecordFiles;
  std::size_t nextRecordFile = 0;
  std::vector<SettingsFileRead> replaySettingsFiles;  // in frame order
  // block.ini as start-up read it, for the start of the recording
  std::string startupSettingsText;
  bool startupSettingsRead = false;
  // recording
  bool recording = false;
  std::int32_t recordedFps = 0;
  std::string recordPath;  // --record
  ReplayHeader recordHeader;
  RecordingLog log;  // the frames recorded
  // The files as last read, for a kept game that begins after them.
  std::string lastSettingsText;
  bool settingsRead = false;
  std::vector<std::uint8_t> lastRecordBytes;
  bool lastRecordPresent = false;
  bool recordFileRead = false;
  // --autoplay
  AutoplayHook autoplay = nullptr;
  // current frame
  std::uint64_t frame = 0;
  // Stays phStartup until the first BeginInputFrame, so messages processed before that are
  // recorded as start-up events.
  MessagePhase phase = phStartup;
};

// The single instance used by every function here; there is no locking, so all calls belong on one
// thread.
InputFeedState feed;

// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// plain char above 127 can have.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Takes 64 bits so that callers can add two 32-bit counts first without overflow; the result lies
// within kMouseCountLimit on either side of zero.
std::int32_t ClampCount(std::int64_t value) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(value, -kMouseCountLimit, kMouseCountLimit));
}

// ReadReplay refuses counts outside this range, which is why the live and scripted paths clamp
// before they record.
bool IsMouseCount(std::int32_t value) {
  return value >= -kMouseCountLimit && value <= kMouseCountLimit;
}

bool IsPadPoll(const PadPoll& poll) {
  const platform::PadState& p = poll.state;
  auto within = [](std::int32_t v, std::int32_t low, std::int32_t high) {
    return v >= low && v <= high;
  };
  return within(p.stickX, kPadStickMin, kPadStickMax) &&
         within(p.stickY, kPadStickMin, kPadStickMax) && within(p.dpadX, -1, 1) &&
         within(p.dpadY, -1, 1) && within(poll.itemSteps, -kPadItemStepLimit, kPadItemStepLimit);
}

// Ignores case; out is left untouched when the word names no button.
bool ParseButton(const std::string& word, platform::MouseButton& out) {
  const std::string w = Lower(word);
  if (w == "left") out = platform::MouseButton::left;
  else if (w == "right") out = platform::MouseButton::right;
  else if (w == "middle") out = platform::MouseButton::middle;
  else return false;
  return true;
}

// Turns a stored event back into the matching sink call. Replay and live recording both come
// through here, so an event reaches the game in the same form either way.
void Deliver(const InputEvent& e, platform::EventSink& sink) {
  switch (e.kind) {
    case InputEvent::keyDown: sink.OnKeyDown(e.key, e.modifiers); break;
    case InputEvent::keyUp: sink.OnKeyUp(e.key); break;
    case InputEvent::mouseDown: sink.OnMouseDown(e.button); break;
    case InputEvent::mouseUp: sink.OnMouseUp(e.button); break;
    case InputEvent::activate: sink.OnActivate(); break;
    case InputEvent::deactivate: sink.OnDeactivate(); break;
    case InputEvent::quit: sink.OnQuit(); break;
  }
}

// Gives the letter that ReadReplay sorts events by: i goes to the start-up list, m to sceneEvents,
// w to waitEvents. The fourth letter, s, has no phase of its own; BeginInputFrame passes it
// directly for events delivered before the poll.
char PhaseLetter(MessagePhase phase) {
  switch (phase) {
    case phStartup:
      return 'i';
    case phScene:
      return 'm';
    case phWait:
      return 'w';
  }
  return 'w';
}

void RecordEvent(char phase, const InputEvent& e) {
  if (feed.recording) feed.log.Event(feed.frame, phase, e);
}

// Forwards events to the game and writes them into the recording.
class RecordingSink final : public ForwardingSink {
 public:
  RecordingSink(platform::EventSink& target, char phase) : ForwardingSink(target), phase_(phase) {}
  void OnKeyDown(Key key, std::uint8_t modifiers) override {
    Pass({InputEvent::keyDown, key, modifiers, platform::MouseButton::left});
  }
  void OnKeyUp(Key key) override { Pass({InputEvent::keyUp, key, 0, platform::MouseButton::left}); }
  void OnMouseDown(platform::MouseButton b) override {
    Pass({InputEvent::mouseDown, Key::unknown, 0, b});
  }
  void OnMouseUp(platform::MouseButton b) override {
    Pass({InputEvent::mouseUp, Key::unknown, 0, b});
  }
  void OnActivate() override { Pass({InputEvent::activate}); }
  void OnDeactivate() override { Pass({InputEvent::deactivate}); }
  void OnQuit() override { Pass({InputEvent::quit}); }
  // Typed text reaches only the editor, which is never recorded: it goes on unrecorded.

 private:
  void Pass(const InputEvent& e) {
    RecordEvent(phase_, e);
    Deliver(e, target_);
  }
  char phase_;
};

// Grows the list on demand while a recording is parsed: a line for frame 5 in an empty list
// creates records 0 to 5. The caller must check frame against a limit first, since the number
// comes from the file, and must not hold the reference across another call, which may move the
// records.
FrameRecord& ReplayFrame(std::uint64_t frame) {
  if (frame >= feed.replay.size()) feed.replay.resize(frame + 1);
  return feed.replay[frame];
}

// Returns null once the game runs past the last recorded frame; callers then deliver no events and
// report no input.
const FrameRecord* CurrentReplayFrame() {
  return feed.frame < feed.replay.size() ? &feed.replay[feed.frame] : nullptr;
}

}  // namespace

// Also drops the autoplay hook, the script and a recording not yet finished, so any of these must
// be set up after this call.
void ResetInputFeed() {
  feed = InputFeedState{};
  ResetTaps();
  ResetPadFeed();
}

void SetAutoplay(AutoplayHook hook) { feed.autoplay = hook; }

bool LoadInputScript(const std::string& path, std::string& error) {
  std::ifstream in;
  OpenStreamToRead(in, path);
  if (!in) {
    error = "cannot open input script " + path;
    return false;
  }
  return ReadInputScript(in, path, error);
}

bool ReadInputScript(std::istream& in, const std::string& path, std::string& error) {
  std::string line;
  std::int32_t lineNumber = 0;
  // A script line is a frame, an action and a key name or a few words of typed text.
  constexpr std::size_t kScriptLineLimit = 4096;
  for (LineRead got; (got = ReadLimitedLine(in, line, kScriptLineLimit)) != lrNone;) {
    ++lineNumber;
    if (got == lrTooLong) {
      error = path + ":" + std::to_string(lineNumber) + ": a line longer than a script needs";
      return false;
    }
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::uint64_t frame = 0;
    std::string action;
    if (!(words >> frame)) {
      std::string rest;
      if (std::istringstream(line) >> rest) {
        error = path + ":" + std::to_string(lineNumber) + ": expected a frame number";
        return false;
      }
      continue;  // blank or comment line
    }
    words >> action;
    action = Lower(action);
    ScriptAction a;
    bool ok = true;
    if (action == "move") {
      a.kind = ScriptAction::move;
      ok = static_cast<bool>(words >> a.a >> a.b);
      a.a = ClampCount(a.a);  // no more than a mouse reports
      a.b = ClampCount(a.b);
    } else if (action == "wheel") {
      a.kind = ScriptAction::wheel;
      ok = static_cast<bool>(words >> a.a);
      a.a = ClampCount(a.a);
    } else if (action == "press" || action == "release") {
      a.kind = action == "press" ? ScriptAction::press : ScriptAction::release;
      std::string b;
      ok = (words >> b) && ParseButton(b, a.button);
    } else if (action == "text") {
      // The rest of the line, as typed.
      a.kind = ScriptAction::typed;
      std::getline(words >> std::ws, a.text);
      ok = !a.text.empty();
    } else if (action == "keydown" || action == "keyup") {
      a.kind = action == "keydown" ? ScriptAction::keyDown : ScriptAction::keyUp;
      // Key names may contain a space ("Keypad 8"): modifiers are the trailing words.
      std::vector<std::string> rest;
      for (std::string w; words >> w;) rest.push_back(w);
      while (!rest.empty()) {
        const std::string m = Lower(rest.back());
        if (m == "alt") a.modifiers |= platform::modAlt;
        else if (m == "ctrl") a.modifiers |= platform::modCtrl;
        else if (m == "shift") a.modifiers |= platform::modShift;
        else break;
        rest.pop_back();
      }
      std::string name;
      for (const auto& w : rest) name += (name.empty() ? "" : " ") + w;
      a.key = KeyFromName(name);
      ok = a.key != Key::unknown;
    } else {
      ok = false;
    }
    if (!ok) {
      error = path + ":" + std::to_string(lineNumber) + ": cannot read \"" + QuotedText(line) + "\"";
      return false;
    }
    feed.script[frame].push_back(a);
  }
  return true;
}

namespace {

// "FRAME WHAT HEX", or "FRAME WHAT -" for no file.
void RecordFileLine(const char* what, std::span<const std::uint8_t> bytes, bool present) {
  feed.log.File(feed.frame, what, bytes, present);
}

// A view into the string, not a copy; it is valid only while text lives unchanged.
std::span<const std::uint8_t> BytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Reads the HEX of a file line ("-": none) into bytes; false when it is not one.
bool ReadHexBytes(const std::string& hex, std::size_t limit, bool& present,
                  std::vector<std::uint8_t>& bytes) {
  // "-" is a valid answer meaning no file: the function succeeds with present false and adds no
  // bytes.
  present = hex != "-";
  if (!present) return true;
  // The limit counts bytes and each takes two digits, so a limit of 100 admits 200 characters.
  // Upper-case digits are refused, since the recorder writes lower case.
  if (hex.empty() || hex.size() % 2 != 0 || hex.size() > 2 * limit ||
      hex.find_first_not_of("0123456789abcdef") != std::string::npos) {
    return false;
  }
  // With length and digits checked above, each pair parses fully: "0aff" gives 10, then 255.
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    std::uint8_t byte = 0;
    std::from_chars(hex.data() + i, hex.data() + i + 2, byte, 16);
    bytes.push_back(byte);
  }
  return true;
}

}  // namespace

// Builds the lines before the first frame line, in the form ReadReplay parses. extra is inserted
// as it stands, so its lines must bring their own line ends; arguments and settings text must hold
// no line breaks, or the rest would be read as separate lines.
std::string ReplayHeaderText(const ReplayHeader& header, const std::string& extra) {
  std::string text = "pelmarix-replay " + std::to_string(kReplayFormat) + "\n";
  text += "version " PELMARIX_VERSION " " + std::to_string(kReplayFormat) + "\n";
  text += extra;
  text += "seed " + std::to_string(header.seed) + "\n";
  for (const auto& arg : header.arguments) text += "arg " + arg + "\n";
  text += "settings " + header.settingsText + "\n";
  text += "data " + header.dataHash + "\n";
  return text;
}

void StartSessionRecording(const ReplayHeader& header) {
  if (feed.recording) return;
  feed.recording = true;
  feed.recordHeader = header;
  feed.log.Clear();
  if (feed.startupSettingsRead) {
    RecordFileLine("ini", BytesOf(feed.startupSettingsText), !feed.startupSettingsText.empty());
  }
}

// Gives the recording in memory a file to end up in, starting it first if necessary. When the test
// write fails the path is cleared, but the recording itself goes on in memory.
bool StartRecording(const std::string& path, const ReplayHeader& header, std::string& error) {
  StartSessionRecording(header);
  feed.recordPath = path;
  // Nothing is written until the game ends; a test write now tells the player early.
  if (!WriteFileSafely(path, ReplayHeaderText(header, {}), error)) {
    feed.recordPath.clear();
    return false;
  }
  return true;
}

std::string RecordedFrameText() {
  std::string text;
  feed.log.AppendText({}, 0, text);
  return text;
}

void AppendRecordedFrames(const RecordingMark& from, std::uint64_t base, std::string& text) {
  feed.log.AppendText(from, base, text);
}

RecordingMark RecordedFramesEnd() { return feed.log.Mark(); }

std::size_t RecordedBytes() { return feed.log.Bytes(); }

void ForgetRecordedFrames() {
  if (feed.recordPath.empty()) feed.log.Clear();
}

const ReplayHeader& RecordingHeader() { return feed.recordHeader; }

void AppendGameStartLines(std::string& text) {
  RecordingLog files;
  if (feed.settingsRead) {
    files.File(0, "ini", BytesOf(feed.lastSettingsText), !feed.lastSettingsText.empty());
  }
  if (feed.recordFileRead) files.File(0, "records", feed.lastRecordBytes, feed.lastRecordPresent);
  // The figure the game shows, which a replay otherwise takes as 0 until it next changes.
  if (feed.recordedFps != 0) files.Fps(0, feed.recordedFps);
  files.AppendText({}, 0, text);
}

void RecordRecordFile(std::span<const std::uint8_t> bytes, bool present) {
  if (!feed.recording) return;
  RecordFileLine("records", bytes, present);
  feed.lastRecordBytes.assign(bytes.begin(), bytes.end());
  feed.lastRecordPresent = present;
  feed.recordFileRead = true;
}

void RecordSettingsFile(const std::string& text) {
  feed.lastSettingsText = text;
  feed.settingsRead = true;
  if (!feed.recording) {
    feed.startupSettingsText = text;
    feed.startupSettingsRead = true;
    return;
  }
  RecordFileLine("ini", BytesOf(text), !text.empty());
}

// Finds the latest recorded read that is not after the current frame. With reads at frames 0 and
// 120, frame 50 gets the first and frame 120 the second. The early break relies on the list being
// in frame order, which ReadReplay enforces.
bool ReplayedSettingsFile(std::string& text) {
  const SettingsFileRead* last = nullptr;
  for (const SettingsFileRead& read : feed.replaySettingsFiles) {
    if (read.frame > feed.frame) break;
    last = &read;
  }
  if (last == nullptr) return false;
  text = last->text;
  return true;
}

// Hands the recorded reads back strictly in sequence, whatever the frame, so a replay must read
// the record file as often and in the same order as the recorded game did. Once the list is used
// up the answer is the same as for an absent file: false and no bytes.
bool ReplayedRecordFile(std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  if (feed.nextRecordFile >= feed.replayRecordFiles.size()) return false;
  const RecordFileRead& read = feed.replayRecordFiles[feed.nextRecordFile++];
  bytes = read.bytes;
  return read.present;
}

bool LoadReplay(const std::string& path, ReplayHeader& header, std::string& error) {
  std::ifstream in;
  OpenStreamToRead(in, path, std::ios::binary | std::ios::ate);
  const std::streamoff fileSize = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  if (!in || fileSize < 0) {
    error = path + " is not a recording of this version";
    return false;
  }
  in.seekg(0);
  return ReadReplay(in, static_cast<std::uint64_t>(fileSize), path, header, error);
}

bool ReadReplay(std::istream& in, std::uint64_t fileSize, const std::string& path,
                ReplayHeader& header, std::string& error) {
  std::string line;
  constexpr std::string_view kMagic = "pelmarix-replay ";
  if (ReadLimitedLine(in, line, 64) != lrLine || !line.starts_with(kMagic)) {
    error = path + " is not a recording of this game";
    return false;
  }
  if (line.ends_with('\r')) {
    error = path + " has CRLF line ends (edited on another system?): recordings end their lines "
                   "with LF alone";
    return false;
  }
  const std::string formatText = line.substr(kMagic.size());
  if (formatText == "1" || formatText == "2") {
    header.format = formatText[0] - '0';
  } else {
    error = path + " is a recording in format " + QuotedText(formatText, 20) +
            "; this version of the game (" + PELMARIX_VERSION + ") reads formats 1 and 2";
    return false;
  }
  // Every frame of a recording writes at least its hash line: "N hash 0123456789abcdef" in
  // format 1, "N h 01234567" in format 2.
  const std::uint64_t shortestFrame = header.format >= 2 ? kShortestFrameLine : 24;
  const std::uint64_t frameLimit = fileSize / shortestFrame;
  feed.replaying = true;
  feed.replay.clear();
  feed.replayRecordFiles.clear();
  feed.nextRecordFile = 0;
  feed.replaySettingsFiles.clear();
  feed.framesCompared = 0;
  bool ended = false;
  std::int32_t lineNumber = 1;
  // The recorder writes the frames in order, each frame's hash as its last line: a frame's lines
  // after its hash, a frame coming back, a frame without its hash or a second hash for it were
  // written by someone else.
  std::int64_t hashedThrough = -1;  // the last frame whose hash has been read
  auto fail = [&](const std::string& what) {
    error = path + ":" + std::to_string(lineNumber) + ": " + what;
    feed.replaying = false;
    feed.replay.clear();
    feed.startupEvents.clear();
    feed.replayRecordFiles.clear();
    feed.replaySettingsFiles.clear();
    return false;
  };
  for (;;) {
    const LineRead got = ReadLimitedLine(in, line, kReplayLineLimit);
    if (got == lrNone) break;
    ++lineNumber;
    if (got == lrTooLong) return fail("a line longer than any a recording holds");
    // The recorder ends every line, the last one too.
    if (got == lrUnended) return fail("the recording is cut short (inside its last line)");
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first.empty()) continue;
    if (ended) return fail("a line after the end");
    auto rest = [&line, &first]() {
      return line.size() > first.size() ? line.substr(first.size() + 1) : std::string();
    };
    if (first == "seed") {
      words >> header.seed;
      continue;
    }
    if (first == "arg") {
      header.arguments.push_back(rest());
      continue;
    }
    if (first == "settings") {
      header.settingsText = rest();
      continue;
    }
    if (first == "data") {
      header.dataHash = rest();
      continue;
    }
    if (header.format >= 2 && first == "version") {
      if (!(words >> header.gameVersion >> header.versionFormat)) {
        return fail("unreadable version line");
      }
      continue;
    }
    if (header.format >= 2 && first == "summary") continue;  // read by the replay listing
    if (header.format >= 2 && first == "start") {
      if (!(words >> header.startFrame) || header.startFrame > frameLimit) {
        return fail("start frame out of range");
      }
      continue;
    }
    if (first == "end") {
      if (!(words >> feed.replayLastFrame) || feed.replayLastFrame > frameLimit) {
        return fail("end frame out of range");
      }
      ended = true;
      continue;
    }
    if (first.find_first_not_of("0123456789") != std::string::npos || first.size() > 19) {
      return fail("unreadable line");
    }
    const std::uint64_t frame = std::stoull(first);
    if (frame > frameLimit) return fail("frame number out of range");
    std::string what;
    words >> what;
    const bool hashLine = what == "hash" || (what == "h" && header.format >= 2);
    if (static_cast<std::int64_t>(frame) <= hashedThrough) {
      if (hashLine && static_cast<std::int64_t>(frame) == hashedThrough) {
        return fail("frame " + first + " hashed twice");
      }
      return fail("frame " + first + " after the hash of frame " +
                  std::to_string(hashedThrough) + ": out of order");
    }
    if (static_cast<std::int64_t>(frame) > hashedThrough + 1) {
      return fail("no hash for frame " + std::to_string(hashedThrough + 1));
    }
    FrameRecord& rec = ReplayFrame(frame);
    if (what == "i" || what == "s" || what == "m" || what == "w") {
      unsigned kind = 0, key = 0, mods = 0, button = 0;
      words >> kind >> key >> mods >> button;
      // Start-up events reach the game before its first frame.
      if (!words || kind > InputEvent::quit || key >= platform::kKeyCount || mods > 7 ||
          button > 3 || (what == "i" && frame != 0)) {
        return fail("unreadable event");
      }
      InputEvent e{static_cast<InputEvent::Kind>(kind), static_cast<Key>(key),
                   static_cast<std::uint8_t>(mods), static_cast<platform::MouseButton>(button)};
      if (what == "i")
        feed.startupEvents.push_back(e);
      else if (what == "s")
        rec.startEvents.push_back(e);
      else if (what == "m")
        rec.sceneEvents.push_back(e);
      else
        rec.waitEvents.push_back(e);
    } else if (what == "mouse") {
      std::string buttons;
      words >> rec.mouse.dx >> rec.mouse.dy >> rec.mouse.dz >> buttons;
      if (!words || !IsMouseCount(rec.mouse.dx) || !IsMouseCount(rec.mouse.dy) ||
          !IsMouseCount(rec.mouse.dz)) {
        return fail("mouse counts out of range");
      }
      for (std::size_t i = 0; i < 4 && i < buttons.size(); ++i)
        rec.mouse.buttons[i] = buttons[i] == '1';
      rec.mouseRead = true;
    } else if (what == "keys") {
      for (unsigned k; words >> k;) {
        if (k >= platform::kKeyCount) return fail("key out of range");
        rec.keys.push_back(static_cast<Key>(k));
      }
      rec.keysRead = true;
    } else if (what == "pad") {
      platform::PadState& pad = rec.pad.state;
      words >> pad.stickX >> pad.stickY >> pad.dpadX >> pad.dpadY >> rec.pad.itemSteps;
      if (!words) return fail("unreadable pad entry");
      if (!IsPadPoll(rec.pad)) return fail("pad values out of range");
    } else if (what == "fps") {
      // A frame takes at least a millisecond: no second counts more than 1000.
      if (!(words >> rec.fps) || rec.fps < 0 || rec.fps > 1000) return fail("fps out of range");
    } else if (what == "records" && header.format >= 2) {
      std::string hex;
      words >> hex;
      RecordFileRead read;
      if (!ReadHexBytes(hex, kRecordFileSize, read.present, read.bytes)) {
        return fail("unreadable record file");
      }
      feed.replayRecordFiles.push_back(std::move(read));
    } else if (what == "ini" && header.format >= 2) {
      std::string hex;
      words >> hex;
      bool present = false;
      std::vector<std::uint8_t> bytes;
      if (!ReadHexBytes(hex, kIniReadCap, present, bytes)) {
        return fail("unreadable settings file");
      }
      feed.replaySettingsFiles.push_back({frame, std::string(bytes.begin(), bytes.end())});
    } else if (what == "hash") {
      if (!(words >> std::hex >> rec.hash)) return fail("unreadable hash");
      rec.hasHash = true;
      hashedThrough = static_cast<std::int64_t>(frame);
    } else if (what == "h" && header.format >= 2) {
      std::string hex;
      words >> hex;
      if (hex.size() != 8 || hex.find_first_not_of("0123456789abcdef") != std::string::npos) {
        return fail("unreadable hash");
      }
      rec.hash = std::stoul(hex, nullptr, 16);
      rec.hasHash = true;
      rec.shortHash = true;
      hashedThrough = static_cast<std::int64_t>(frame);
    } else {
      return fail("unknown entry " + QuotedText(what, 20));
    }
  }
  // A recording cut short (or holding only its header) would otherwise pass as replayed exactly.
  if (!ended) return fail("the recording has no end line: it is cut short");
  const auto last = static_cast<std::int64_t>(feed.replayLastFrame);
  if (hashedThrough > last || feed.replay.size() > feed.replayLastFrame + 1) {
    return fail("frames after the end frame " + std::to_string(last));
  }
  if (hashedThrough < last) {
    return fail(hashedThrough + 1 == last ? "no hash for the last frame " + std::to_string(last)
                                          : "no hash for frame " + std::to_string(hashedThrough + 1));
  }
  if (header.format >= 2 && header.gameVersion.empty()) return fail("no version line");
  if (header.startFrame > feed.replayLastFrame) return fail("the game starts after the end");
  return true;
}

bool ReplayMatched(const std::string& path, bool toTheEnd, std::string& error) {
  if (feed.mismatchFrame >= 0) {
    error = "replay " + path + " differs at frame " + std::to_string(feed.mismatchFrame);
    return false;
  }
  // A game that stops early (a recorded window close, an end the recording does not show) has
  // not played the frames the recording goes on to.
  if (toTheEnd && feed.framesCompared <= feed.replayLastFrame) {
    error = "replay " + path + " differs at frame " + std::to_string(feed.framesCompared) +
            ": the game ends there, the recording goes on to frame " +
            std::to_string(feed.replayLastFrame);
    return false;
  }
  return true;
}

bool IsReplaying() { return feed.replaying; }
bool IsRecording() { return feed.recording; }
std::uint64_t ReplayLastFrame() { return feed.replayLastFrame; }
std::int64_t ReplayMismatchFrame() { return feed.mismatchFrame; }

void FinishRecording() {
  if (!feed.recording) return;
  feed.recording = false;
  if (feed.recordPath.empty()) return;
  std::string text = ReplayHeaderText(feed.recordHeader, {});
  feed.log.AppendText({}, 0, text);
  text += "end " + std::to_string(feed.frame) + "\n";
  std::string error;
  if (!WriteFileSafely(feed.recordPath, text, error)) {
    std::fprintf(stderr, "pelmarix: %s\n", error.c_str());
  }
}

namespace {

// Runs the script lines of one frame: motion is kept for the next poll, buttons and keys go to
// the game as window events.
void DeliverScriptActions(std::span<const ScriptAction> actions, platform::EventSink& sink,
                          char phase) {
  // Scripted buttons and keys pass through the recording sink, so a recording of a scripted game
  // replays without the script.
  RecordingSink out(sink, phase);
  for (const ScriptAction& a : actions) {
    switch (a.kind) {
      case ScriptAction::move:
        // Several lines of one frame add up, to at most what a mouse reports.
        feed.scriptMouse.dx = ClampCount(std::int64_t{feed.scriptMouse.dx} + a.a);
        feed.scriptMouse.dy = ClampCount(std::int64_t{feed.scriptMouse.dy} + a.b);
        break;
      case ScriptAction::wheel:
        feed.scriptMouse.dz = ClampCount(std::int64_t{feed.scriptMouse.dz} + a.a);
        break;
      case ScriptAction::press:
        // The held state is updated along with the event, because the game may learn of a button
        // from the event or from the next poll.
        feed.scriptMouse.buttons[static_cast<std::size_t>(a.button)] = true;
        out.OnMouseDown(a.button);
        break;
      case ScriptAction::release:
        feed.scriptMouse.buttons[static_cast<std::size_t>(a.button)] = false;
        out.OnMouseUp(a.button);
        break;
      case ScriptAction::keyDown:
        feed.scriptKeys[static_cast<std::size_t>(a.key)] = true;
        out.OnKeyDown(a.key, a.modifiers);
        break;
      case ScriptAction::keyUp:
        feed.scriptKeys[static_cast<std::size_t>(a.key)] = false;
        out.OnKeyUp(a.key);
        break;
      case ScriptAction::typed:
        out.OnText(a.text);
        break;
    }
  }
}

// Does nothing for a frame without script lines; the actions stay in the script after they run.
void DeliverScriptFrame(std::uint64_t frame, platform::EventSink& sink, char phase) {
  if (auto it = feed.script.find(frame); it != feed.script.end()) {
    DeliverScriptActions(it->second, sink, phase);
  }
}

}  // namespace

void SimulateWindowActivation(platform::EventSink& sink) {
  // Not recorded: a replay runs headless and activates its window the same way.
  sink.OnActivate();
}

// Opens a frame and must come before its polls, since it sets the number they record and replay
// under. A replay delivers the start-up events once, at frame 0, and then the frame's own start
// events; a live game runs the autoplay hook here.
void BeginInputFrame(std::uint64_t frame, platform::EventSink& sink) {
  feed.frame = frame;
  feed.phase = phScene;
  feed.sceneEventsDelivered = false;
  if (feed.replaying) {
    if (frame == 0) {
      for (const auto& e : feed.startupEvents) Deliver(e, sink);
    }
    if (const FrameRecord* rec = CurrentReplayFrame()) {
      for (const auto& e : rec->startEvents) Deliver(e, sink);
    }
    return;
  }
  // The first frame has no wait before it: its script lines run before its poll.
  if (frame == 0) DeliverScriptFrame(0, sink, 's');
  if (feed.autoplay != nullptr) {
    const AutoplayInput in = feed.autoplay(frame);
    // The motion and at most four button changes: no allocation per frame.
    std::array<ScriptAction, 5> actions{};
    std::size_t count = 0;
    actions[count].kind = ScriptAction::move;
    actions[count++].a = in.dx;
    auto button = [&](bool on, ScriptAction::Kind kind, platform::MouseButton b) {
      if (!on) return;
      actions[count].kind = kind;
      actions[count++].button = b;
    };
    // Press goes before release, so when both are set the game gets down and then up, and the
    // button is no longer held at the poll.
    button(in.pressLeft, ScriptAction::press, platform::MouseButton::left);
    button(in.releaseLeft, ScriptAction::release, platform::MouseButton::left);
    button(in.pressRight, ScriptAction::press, platform::MouseButton::right);
    button(in.releaseRight, ScriptAction::release, platform::MouseButton::right);
    DeliverScriptActions(std::span<const ScriptAction>(actions.data(), count), sink, 's');
  }
}

// Switches to the wait of the current frame. A scripted action for frame 10 is delivered here
// during frame 9 and recorded under frame 9 with the letter w, so the replay hands it back at the
// same moment.
void BeginFrameWait(platform::EventSink& sink) {
  feed.phase = phWait;
  if (feed.replaying) {
    if (const FrameRecord* rec = CurrentReplayFrame()) {
      for (const auto& e : rec->waitEvents) Deliver(e, sink);
    }
    return;
  }
  // Releases held back from earlier taps go out through a recording sink, so the replay gets them
  // as ordinary events.
  RecordingSink released(sink, 'w');
  DeliverDueReleases(released);
  // The script lines of frame N arrive like window events, in the wait before frame N's scene.
  DeliverScriptFrame(feed.frame + 1, sink, 'w');
}

void ProcessWindowMessages(platform::EventSink& sink) {
  if (feed.replaying) {
    // The window still needs its messages; what they say is replaced by the recording.
    class Discard final : public platform::EventSink {
     public:
      explicit Discard(platform::EventSink& target) : target_(target) {}
      // Watching in a window, the live keys only pause, speed up or end the watch.
      void OnKeyDown(Key key, std::uint8_t) override { WatchKey(key, true); }
      void OnKeyUp(Key key) override { WatchKey(key, false); }
      void OnMouseDown(platform::MouseButton) override {}
      void OnMouseUp(platform::MouseButton) override {}
      void OnActivate() override {}
      void OnDeactivate() override {}
      void OnQuit() override { target_.OnQuit(); }
      void OnPadDown(platform::PadButton) override {}
      void OnPadUp(platform::PadButton) override {}
      void OnText(std::string_view) override {}

     private:
      platform::EventSink& target_;
    } discard(sink);
    platform::Current().ProcessMessages(discard);
    // Messages a scene processed itself come back at its first such call.
    if (feed.phase == phScene && !feed.sceneEventsDelivered) {
      feed.sceneEventsDelivered = true;
      if (const FrameRecord* rec = CurrentReplayFrame()) {
        for (const auto& e : rec->sceneEvents) Deliver(e, sink);
      }
    }
    return;
  }
  RecordingSink out(sink, PhaseLetter(feed.phase));
  TapKeeper kept(out);
  PadEvents pads(kept);
  platform::Current().ProcessMessages(pads);
}

bool ReadMouseDevice(platform::MouseState& state) {
  bool ok = false;
  if (feed.replaying) {
    if (const FrameRecord* rec = CurrentReplayFrame(); rec && rec->mouseRead) {
      state = rec->mouse;
      ok = true;
    }
    return ok;
  }
  ok = platform::Current().ReadMouse(state);
  if (!ok) state = MouseState{};
  // Live motion too is held to what a mouse reports, so every recording replays.
  state.dx = ClampCount(state.dx);
  state.dy = ClampCount(state.dy);
  state.dz = ClampCount(state.dz);
  MarkTapsSeen(state);
  if (!feed.script.empty() || feed.autoplay != nullptr) {
    state.dx = ClampCount(std::int64_t{state.dx} + feed.scriptMouse.dx);
    state.dy = ClampCount(std::int64_t{state.dy} + feed.scriptMouse.dy);
    state.dz = ClampCount(std::int64_t{state.dz} + feed.scriptMouse.dz);
    for (std::size_t i = 0; i < 4; ++i) state.buttons[i] = state.buttons[i] || feed.scriptMouse.buttons[i];
    ok = true;
  }
  feed.scriptMouse.dx = feed.scriptMouse.dy = feed.scriptMouse.dz = 0;  // motion is read once
  // A still mouse reads the same as an unread one, so only motion and held buttons are written.
  const bool moved = state.dx != 0 || state.dy != 0 || state.dz != 0 || state.buttons[0] ||
                     state.buttons[1] || state.buttons[2] || state.buttons[3];
  if (feed.recording && ok && moved) feed.log.Mouse(feed.frame, state);
  return ok;
}

bool ReadKeyboardDevice(platform::KeyState& held) {
  if (feed.replaying) {
    held = KeyState{};
    const FrameRecord* rec = CurrentReplayFrame();
    if (!rec || !rec->keysRead) return false;
    for (Key k : rec->keys) held[static_cast<std::size_t>(k)] = true;
    return true;
  }
  bool ok = platform::Current().ReadKeyboard(held);
  if (!ok) held = KeyState{};
  MarkTapsSeen(held);
  // Scripted motion of a frame polled from the keyboard is lost, as a real mouse's would be.
  feed.scriptMouse.dx = feed.scriptMouse.dy = feed.scriptMouse.dz = 0;
  if (!feed.script.empty()) {
    for (std::size_t i = 0; i < platform::kKeyCount; ++i) held[i] = held[i] || feed.scriptKeys[i];
    ok = true;
  }
  if (feed.recording && ok) {
    // Only frames with a key held write the line.
    bool any = false;
    for (std::size_t i = 0; i < platform::kKeyCount && !any; ++i) any = held[i];
    if (any) feed.log.Keys(feed.frame, held);
  }
  return ok;
}

void ReadPadDevice(PadPoll& poll) {
  if (feed.replaying) {
    const FrameRecord* rec = CurrentReplayFrame();
    poll = rec != nullptr ? rec->pad : PadPoll{};
    return;
  }
  poll = PadPoll{};
  if (!platform::Current().ReadPad(poll.state)) poll.state = platform::PadState{};
  // Held to what a recording may hold, so every recording replays.
  poll.itemSteps = std::clamp(padFeed.itemSteps, -kPadItemStepLimit, kPadItemStepLimit);
  padFeed.itemSteps = 0;
  poll.state.stickX = std::clamp(poll.state.stickX, kPadStickMin, kPadStickMax);
  poll.state.stickY = std::clamp(poll.state.stickY, kPadStickMin, kPadStickMax);
  poll.state.dpadX = std::clamp(poll.state.dpadX, -1, 1);
  poll.state.dpadY = std::clamp(poll.state.dpadY, -1, 1);
  const platform::PadState& p = poll.state;
  if (feed.recording &&
      (p.stickX != 0 || p.stickY != 0 || p.dpadX != 0 || p.dpadY != 0 || poll.itemSteps != 0)) {
    feed.log.Pad(feed.frame, p, poll.itemSteps);
  }
}

std::int32_t FeedFps(std::int32_t measured) {
  if (feed.replaying) {
    const FrameRecord* rec = CurrentReplayFrame();
    if (rec != nullptr && rec->fps >= 0) feed.replayFps = rec->fps;
    return feed.replayFps;
  }
  // Only changes are written; a replay holds the last value.
  if (feed.recording && measured != feed.recordedFps) {
    feed.log.Fps(feed.frame, measured);
    feed.recordedFps = measured;
  }
  return measured;
}

bool CheckFrameHash(std::uint64_t frame, std::uint64_t hash) {
  // The low 32 bits are kept ("FRAME h %08x"): these lines were two thirds of a recording with
  // the whole 64 bits, and a differing frame still shows within a few frames, since a game gone
  // astray stays astray.
  if (feed.recording) feed.log.Hash(frame, static_cast<std::uint32_t>(hash));
  if (!feed.replaying) return true;
  if (frame >= feed.replay.size() || !feed.replay[frame].hasHash) return true;
  // The frames run in order: this counts how many of the recording's hashes were compared.
  if (frame == feed.framesCompared) ++feed.framesCompared;
  const FrameRecord& rec = feed.replay[frame];
  if (rec.hash == (rec.shortHash ? hash & 0xffffffffu : hash)) return true;
  if (feed.mismatchFrame < 0) feed.mismatchFrame = static_cast<std::int64_t>(frame);
  return false;
}
