// The recorded frames in memory, in a compact form: a tag byte per entry, the frame as a step
// from the entry before, numbers as variable-length integers, the state hash as four bytes. A
// frame of play takes about ten bytes instead of the twenty of its text; the text of the
// recording format (app/input_feed.h) is written from it only when a recording is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"

struct InputEvent;

// A place in the log: its entries from there on make a recording of their own.
struct RecordingMark {
  std::size_t offset = 0;
  std::uint64_t frame = 0;  // the frame of the entry before (0 at the start)
};

class RecordingLog {
 public:
  void Event(std::uint64_t frame, char phase, const InputEvent& e);
  void Mouse(std::uint64_t frame, const platform::MouseState& state);
  // The keys held, in key order.
  void Keys(std::uint64_t frame, const platform::KeyState& held);
  void Pad(std::uint64_t frame, const platform::PadState& pad, std::int32_t itemSteps);
  void Fps(std::uint64_t frame, std::int32_t fps);
  // The low 32 bits of the frame's state hash.
  void Hash(std::uint64_t frame, std::uint32_t hash);
  // A file as the game read it: what is "records" or "ini"; present false: there was none.
  void File(std::uint64_t frame, const char* what, std::span<const std::uint8_t> bytes,
            bool present);

  RecordingMark Mark() const { return {size_, lastFrame_}; }
  // The frame lines of the entries from mark on, each frame number less base (frames before
  // base are written as 0), appended to text.
  void AppendText(const RecordingMark& mark, std::uint64_t base, std::string& text) const;
  std::size_t Bytes() const { return size_; }
  void Clear();

 private:
  void Begin(std::uint8_t tag, std::uint64_t frame);
  void Put(std::uint8_t byte);
  void PutNumber(std::uint64_t value);
  void PutSigned(std::int64_t value);
  std::uint8_t At(std::size_t offset) const;

  // Fixed chunks, so the log grows without copying what it holds (no pause in a long game).
  static constexpr std::size_t kChunkBytes = std::size_t{1} << 16;
  std::vector<std::unique_ptr<std::uint8_t[]>> chunks_;
  std::size_t size_ = 0;
  std::uint64_t lastFrame_ = 0;
};
