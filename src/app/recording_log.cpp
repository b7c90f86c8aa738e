/*
 * Packs each input poll, event, frame rate, state hash and file read into a byte log, and turns
 * the log back into the text lines of a recording. The recording methods go through Begin, which
 * puts a tag and the step from the previous frame, then append their values in a fixed order.
 * AppendText takes them out through a Reader in exactly that order, because entries carry no
 * length of their own. A mark pairs an offset with the frame reached there, which lets reading
 * start in the middle of the log.
 */
#include "app/recording_log.h"

#include <array>
#include <charconv>

#include "app/input_feed.h"

namespace {

enum Tag : std::uint8_t {
  tgEvent,
  tgMouse,   // dx dy dz buttons
  tgMouseX,  // dx alone: no other motion, no button held
  tgKeys,    // count, keys
  tgPad,     // stick x y, d-pad x y, item steps
  tgFps,
  tgHash,        // four bytes
  tgRecordFile,  // present, length, bytes
  tgIniFile,
};

// Reads the log from a mark on.
class Reader {
 public:
  // Offsets count from the start of the log. The chunks are held by reference, so the log must not
  // change while a Reader is in use.
  Reader(const std::vector<std::unique_ptr<std::uint8_t[]>>& chunks, std::size_t at,
         std::size_t end, std::size_t chunkBytes)
      : chunks_(chunks), at_(at), end_(end), chunkBytes_(chunkBytes) {}
  bool Done() const { return at_ >= end_; }
  std::uint8_t Byte() {
    const std::uint8_t b = chunks_[at_ / chunkBytes_][at_ % chunkBytes_];
    ++at_;
    return b;
  }
  // Undoes PutNumber: seven bits per byte, lowest first, up to a byte without the top bit. 0xAC
  // 0x02 gives 44 + (2 << 7) = 300.
  std::uint64_t Number() {
    std::uint64_t v = 0;
    for (std::int32_t shift = 0;; shift += 7) {
      const std::uint8_t b = Byte();
      v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) return v;
    }
  }
  // Undoes PutSigned: the lowest bit tells the sign, so 239 becomes 119 ^ -1 = -120.
  std::int64_t Signed() {
    const std::uint64_t z = Number();
    return static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
  }

 private:
  const std::vector<std::unique_ptr<std::uint8_t[]>>& chunks_;
  std::size_t at_;
  std::size_t end_;
  std::size_t chunkBytes_;
};

void AppendNumber(std::string& text, std::int64_t value) {
  std::array<char, 24> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  text.append(digits.data(), end);
}

void AppendUnsigned(std::string& text, std::uint64_t value) {
  std::array<char, 24> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  text.append(digits.data(), end);
}

}  // namespace

void RecordingLog::Put(std::uint8_t byte) {
  // A new chunk is needed only at a chunk boundary, and not even there when Clear has kept the
  // first one.
  if (size_ % kChunkBytes == 0 && size_ / kChunkBytes == chunks_.size()) {
    chunks_.push_back(std::make_unique<std::uint8_t[]>(kChunkBytes));
  }
  chunks_[size_ / kChunkBytes][size_ % kChunkBytes] = byte;
  ++size_;
}

void RecordingLog::PutNumber(std::uint64_t value) {
  while (value >= 0x80) {
    Put(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  Put(static_cast<std::uint8_t>(value));
}

// Interleaves the signs so that small negatives stay short: 0, -1, 1, -2 become 0, 1, 2, 3. A
// plain cast would make -1 ten bytes long.
void RecordingLog::PutSigned(std::int64_t value) {
  PutNumber((static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63));
}

void RecordingLog::Begin(std::uint8_t tag, std::uint64_t frame) {
  Put(tag);
  // Frames only grow, but a step back is kept as none rather than as a huge step.
  PutNumber(frame >= lastFrame_ ? frame - lastFrame_ : 0);
  // Moves only forward, so lastFrame_ stays the sum of the steps written, which is the frame a
  // reader arrives at.
  if (frame > lastFrame_) lastFrame_ = frame;
}

void RecordingLog::Event(std::uint64_t frame, char phase, const InputEvent& e) {
  Begin(tgEvent, frame);
  Put(static_cast<std::uint8_t>(phase));
  Put(static_cast<std::uint8_t>(e.kind));
  PutNumber(static_cast<std::uint64_t>(e.key));
  Put(e.modifiers);
  Put(static_cast<std::uint8_t>(e.button));
}

void RecordingLog::Mouse(std::uint64_t frame, const platform::MouseState& state) {
  std::uint8_t buttons = 0;
  for (std::size_t i = 0; i < 4; ++i) buttons |= state.buttons[i] ? 1u << i : 0u;
  // Sideways motion alone saves three bytes: with dx = 5 and a step below 128 the entry is tag,
  // step and 0x0A instead of six bytes.
  if (state.dy == 0 && state.dz == 0 && buttons == 0) {
    Begin(tgMouseX, frame);
    PutSigned(state.dx);
    return;
  }
  Begin(tgMouse, frame);
  PutSigned(state.dx);
  PutSigned(state.dy);
  PutSigned(state.dz);
  Put(buttons);
}

void RecordingLog::Keys(std::uint64_t frame, const platform::KeyState& held) {
  std::uint64_t count = 0;
  for (std::size_t i = 0; i < platform::kKeyCount; ++i) count += held[i] ? 1 : 0;
  // The count goes ahead of the keys, since the reader has no other way to tell where the list
  // ends.
  Begin(tgKeys, frame);
  PutNumber(count);
  for (std::size_t i = 0; i < platform::kKeyCount; ++i) {
    if (held[i]) PutNumber(i);
  }
}

void RecordingLog::Pad(std::uint64_t frame, const platform::PadState& pad, std::int32_t itemSteps) {
  Begin(tgPad, frame);
  PutSigned(pad.stickX);
  PutSigned(pad.stickY);
  PutSigned(pad.dpadX);
  PutSigned(pad.dpadY);
  PutSigned(itemSteps);
}

void RecordingLog::Fps(std::uint64_t frame, std::int32_t fps) {
  Begin(tgFps, frame);
  PutSigned(fps);
}

void RecordingLog::Hash(std::uint64_t frame, std::uint32_t hash) {
  Begin(tgHash, frame);
  // Lowest byte first, as AppendText puts it together again: 0x01234567 is stored as 67 45 23 01.
  for (std::int32_t shift = 0; shift < 32; shift += 8)
    Put(static_cast<std::uint8_t>(hash >> shift));
}

void RecordingLog::File(std::uint64_t frame, const char* what, std::span<const std::uint8_t> bytes,
                        bool present) {
  // Only the first letter of what is looked at: 'i' means the settings file, anything else a
  // record file.
  Begin(what[0] == 'i' ? tgIniFile : tgRecordFile, frame);
  Put(present ? 1 : 0);
  // A missing file and an empty one both have length 0; the byte before keeps them apart.
  PutNumber(present ? bytes.size() : 0);
  if (present) {
    for (std::uint8_t b : bytes) Put(b);
  }
}

void RecordingLog::Clear() {
  // One chunk stays: a log cleared every frame keeps its memory and allocates nothing.
  if (chunks_.size() > 1) chunks_.resize(1);
  // Marks taken before this no longer point at their entries. With lastFrame_ at 0, the next entry
  // holds its whole frame number as its step.
  size_ = 0;
  lastFrame_ = 0;
}

void RecordingLog::AppendText(const RecordingMark& mark, std::uint64_t base,
                              std::string& text) const {
  static constexpr char kDigits[] = "0123456789abcdef";
  Reader in(chunks_, mark.offset, size_, kChunkBytes);
  // The steps add up from the mark's frame: with mark.frame and base both 100, a first step of 3
  // gives a line for frame 3.
  std::uint64_t frame = mark.frame;
  while (!in.Done()) {
    const std::uint8_t tag = in.Byte();
    frame += in.Number();
    AppendUnsigned(text, frame >= base ? frame - base : 0);
    switch (tag) {
      case tgEvent: {
        text += ' ';
        text += static_cast<char>(in.Byte());
        const std::uint8_t kind = in.Byte();
        const std::uint64_t key = in.Number();
        const std::uint8_t modifiers = in.Byte();
        const std::uint8_t button = in.Byte();
        for (std::uint64_t v :
             {std::uint64_t{kind}, key, std::uint64_t{modifiers}, std::uint64_t{button}}) {
          text += ' ';
          AppendUnsigned(text, v);
        }
        break;
      }
      case tgMouse:
      case tgMouseX: {
        text += " mouse";
        const std::int64_t dx = in.Signed();
        const std::int64_t dy = tag == tgMouse ? in.Signed() : 0;
        const std::int64_t dz = tag == tgMouse ? in.Signed() : 0;
        const std::uint8_t buttons = tag == tgMouse ? in.Byte() : 0;
        for (std::int64_t v : {dx, dy, dz}) {
          text += ' ';
          AppendNumber(text, v);
        }
        text += ' ';
        for (std::size_t i = 0; i < 4; ++i) text += (buttons >> i) & 1 ? '1' : '0';
        break;
      }
      case tgKeys: {
        text += " keys";
        for (std::uint64_t n = in.Number(); n > 0; --n) {
          text += ' ';
          AppendUnsigned(text, in.Number());
        }
        break;
      }
      case tgPad: {
        text += " pad";
        for (std::int32_t i = 0; i < 5; ++i) {
          text += ' ';
          AppendNumber(text, in.Signed());
        }
        break;
      }
      case tgFps:
        text += " fps ";
        AppendNumber(text, in.Signed());
        break;
      case tgHash: {
        std::uint32_t hash = 0;
        for (std::int32_t shift = 0; shift < 32; shift += 8) {
          hash |= static_cast<std::uint32_t>(in.Byte()) << shift;
        }
        text += " h ";
        // Highest digit first with leading zeros kept, so a hash takes eight digits whatever its
        // value.
        for (std::int32_t shift = 28; shift >= 0; shift -= 4) text += kDigits[(hash >> shift) & 15];
        break;
      }
      case tgRecordFile:
      case tgIniFile: {
        text += tag == tgIniFile ? " ini " : " records ";
        const bool present = in.Byte() != 0;
        std::uint64_t n = in.Number();
        // A missing file is written as "-", while an empty one leaves nothing after the space.
        if (!present) text += '-';
        for (; n > 0; --n) {
          const std::uint8_t b = in.Byte();
          text += kDigits[b >> 4];
          text += kDigits[b & 15];
        }
        break;
      }
      default:
        return;  // nothing else is ever written
    }
    text += '\n';
  }
}
