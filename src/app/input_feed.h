// Where the frame's input comes from: the live devices and window events of the backend, a
// scripted input file (--input), or a recorded game (--replay); and the recorder (--record).
// The game itself never asks the backend for input directly.
#pragma once

#include <cstdint>
#include <istream>
#include <span>
#include <string>
#include <vector>

#include "app/recording_log.h"
#include "input/input.h"
#include "platform/key_names.h"
#include "platform/platform.h"

struct InputEvent {
  enum Kind : std::uint8_t { keyDown, keyUp, mouseDown, mouseUp, activate, deactivate, quit };
  Kind kind = keyDown;
  platform::Key key = platform::Key::unknown;
  std::uint8_t modifiers = 0;
  platform::MouseButton button = platform::MouseButton::left;
};

// The most a mouse reports in one poll, on each axis and for the wheel: scripted and live motion
// are held to it, and a recording beyond it is refused.
constexpr std::int32_t kMouseCountLimit = 32767;

// Lines "FRAME ACTION ARGS": move DX DY, wheel DZ, press/release BUTTON, keydown KEY [alt]
// [ctrl] [shift], keyup KEY. '#' starts a comment. The events of frame N arrive in the frame
// wait just before frame N's scene (frame 0's before its poll); motion goes to frame N's poll.
// Returns false with a message naming the line.
bool LoadInputScript(const std::string& path, std::string& error);
// The same from a stream; name stands for the file in messages.
bool ReadInputScript(std::istream& in, const std::string& name, std::string& error);

// The recording format this game writes; it reads this one and format 1 (no version line).
constexpr std::int32_t kReplayFormat = 2;
// The shortest line a frame of format 2 writes, its hash: "0 h 01234567\n".
constexpr std::uint64_t kShortestFrameLine = 13;

// The header of a recording: what must match for the game to play back the same way.
struct ReplayHeader {
  std::uint32_t seed = 0;
  std::vector<std::string> arguments;  // the command-line options that shape the game
  std::string settingsText;            // settings that change play, "key=value;..."
  std::string dataHash;                // hash of every data file the game reads
  std::int32_t format = kReplayFormat;  // as read from the first line
  std::string gameVersion;              // "version" line; empty in format 1
  std::int32_t versionFormat = 0;       // the format the version line names
  std::uint64_t startFrame = 0;         // a kept game: the frame it began (0: from start-up)
};
// The header lines of a recording in the current format; extra lines (ending in '\n') stand
// after the version line.
std::string ReplayHeaderText(const ReplayHeader& header, const std::string& extra);
// Records the session in memory from start-up: the input and state hash of every frame. Each
// game is kept from it (core/replay_recorder); nothing is written here.
void StartSessionRecording(const ReplayHeader& header);
// --record: the session is also written to path when the game ends.
bool StartRecording(const std::string& path, const ReplayHeader& header, std::string& error);
// The frame lines recorded so far (no header, no end line).
std::string RecordedFrameText();
// The frame lines from a place in the recording on, frame numbers less base, appended to text;
// the place where the recording stands now; the bytes it holds in memory.
void AppendRecordedFrames(const RecordingMark& from, std::uint64_t base, std::string& text);
RecordingMark RecordedFramesEnd();
std::size_t RecordedBytes();
// Drops the frames recorded so far, unless the whole session is written (--record): between
// games nothing needs them, since each kept game begins a recording of its own.
void ForgetRecordedFrames();
const ReplayHeader& RecordingHeader();
// The lines a kept game that begins later starts with: "0 ini HEX" and "0 records HEX" for
// block.ini and the record file as the game last read them (those it has read at all), which its
// start-up reads, and "0 fps N", the frame rate shown then.
void AppendGameStartLines(std::string& text);
// The bytes of a record file as the game read it (present false: there was none, or it could
// not be read), kept in the recording so that a replay plays with the same records.
void RecordRecordFile(std::span<const std::uint8_t> bytes, bool present);
// A replay: the next record file the recording holds, in the order they were read. False when
// there was none (or the recording holds no more: format 1 recordings were made without any).
bool ReplayedRecordFile(std::vector<std::uint8_t>& bytes);
// The text of block.ini as the game read it, kept in the recording ("FRAME ini HEX") so that a
// replay plays with the settings the game had, not with the player's file of today. Reads before
// the recording starts (start-up's) are written at its start, as frame 0.
void RecordSettingsFile(const std::string& text);
// A replay: block.ini as the recording last read it at or before this frame. False when the
// recording holds none (format 1, and the first format 2 recordings).
bool ReplayedSettingsFile(std::string& text);
// A recording is refused (false, with a message) unless it ends with its "end" line and the
// hash of that last frame; frame numbers above the file's size / 24 in format 1, / 13 in format
// 2 (what a frame's hash line alone takes), and mouse counts or rates no device gives, are refused
// the same way.
bool LoadReplay(const std::string& path, ReplayHeader& header, std::string& error);
// The longest line a recording holds: a block.ini of the largest size the game reads, in hex.
constexpr std::size_t kReplayLineLimit = std::size_t{2} << 20 | 64;
// The same from a stream of size bytes; name stands for the file in messages. Beyond the above,
// the frames must come in order, each with its hash as its last line, every frame from 0 to the
// end frame hashed once and nothing after it.
bool ReadReplay(std::istream& in, std::uint64_t size, const std::string& name, ReplayHeader& header,
                std::string& error);
bool IsReplaying();
bool IsRecording();
// Writes what is still buffered; called at shutdown.
void FinishRecording();

// Called by the frame loop: at the start of a frame (before the poll), and once at the start
// of its frame wait.
void BeginInputFrame(std::uint64_t frame, platform::EventSink& sink);
void BeginFrameWait(platform::EventSink& sink);
// Runs pending window messages through sink: at start-up, inside a scene or in the frame wait.
void ProcessWindowMessages(platform::EventSink& sink);
// The headless backend has no window to be activated: start-up hands the game the activation a
// window would get, in recorded and replayed runs alike.
void SimulateWindowActivation(platform::EventSink& sink);
bool ReadMouseDevice(platform::MouseState& state);
bool ReadKeyboardDevice(platform::KeyState& held);
// The game controllers, polled with either device, and the shoulder presses since the last poll.
struct PadPoll {
  platform::PadState state;
  std::int32_t itemSteps = 0;
};
void ReadPadDevice(PadPoll& poll);
// What a game controller gives in one poll: stick axes in -32768..32767, the d-pad -1..1, and
// no more shoulder presses than the wheel's counts hold at 120 a notch. Live polls are held to
// it, and a recording beyond it is refused.
constexpr std::int32_t kPadStickMin = -32768;
constexpr std::int32_t kPadStickMax = 32767;
constexpr std::int32_t kPadItemStepLimit = kMouseCountLimit / 120;
// The frames-per-second figure is clock-driven; a replay plays back the recorded one.
std::int32_t FeedFps(std::int32_t measured);
// Records the state hash of the frame, or compares it with the recording. False on a mismatch.
bool CheckFrameHash(std::uint64_t frame, std::uint64_t hash);
// The frame after which a replay has no more input (the recording ended there).
std::uint64_t ReplayLastFrame();
// First frame whose hash differed, or -1.
std::int64_t ReplayMismatchFrame();
// After a replay: false (error naming the frame) when a hash differed or, with toTheEnd, when the
// game stopped before the recording's end frame, so that some of its hashes were never compared.
bool ReplayMatched(const std::string& path, bool toTheEnd, std::string& error);

using AutoplayHook = AutoplayInput (*)(std::uint64_t frame);
void SetAutoplay(AutoplayHook hook);

void ResetInputFeed();

// Key names of the scripts: platform/key_names.h.
using platform::KeyFromName;
using platform::KeyName;
