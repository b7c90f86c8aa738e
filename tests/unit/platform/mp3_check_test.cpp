/*
 * Checks that FindMp3Damage walks from frame to frame and reports the offset where the row breaks.
 * The files are joined from silent frames, tags and junk, so every expected offset is a multiple
 * of the frame length or 0.
 */
#include "platform/mp3_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// count silent frames of MPEG 1 layer III at 128 kbit/s and 44.1 kHz: 417 bytes each.
Bytes Frames(std::size_t count) {
  Bytes out;
  for (std::size_t i = 0; i < count; ++i) {
    const Bytes frame = {0xFF, 0xFB, 0x90, 0x00};
    out.insert(out.end(), frame.begin(), frame.end());
    // The length follows from the header: 144 * 128000 / 44100 is 417 rounded down, so 413 zeros
    // follow its four bytes.
    out.insert(out.end(), 413, 0);
  }
  return out;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(Mp3Check, FindsWhereTheRowOfFramesBreaks) {
  // An ID3v2 tag of 20 bytes after its header, a footer-less one.
  const Bytes id3 = Join({Text("ID3"), {4, 0, 0, 0, 0, 0, 20}, Bytes(20, 'x')});
  Bytes cut = Frames(10);
  // Leaves nine whole frames and 317 bytes of the tenth. A cut last frame is not damage.
  cut.resize(cut.size() - 100);
  Bytes brokenHeader = Frames(10);
  // Clears the second byte of the sixth frame, which holds part of the sync pattern. The damage is
  // reported at the start of that frame, 2085, and not at the changed byte.
  brokenHeader[5 * 417 + 1] = 0;
  Bytes mpeg2 = {0xFF, 0xF3, 0x90, 0x00};  // MPEG 2 layer III, 64 kbit/s, 22.05 kHz: 208 bytes
  mpeg2.resize(208);
  struct Case {
    const char* name;
    Bytes bytes;
    bool damaged;
    std::size_t at;
  };
  // Zeros and known tags may follow the last frame, and junk may come before the first, but other
  // bytes after a frame count as damage. The overlong tag declares 0x7F * 128 = 16256 bytes, since
  // its length has seven bits a byte, in a file of 10.
  const std::vector<Case> cases = {
      {"frames", Frames(10), false, 0},
      {"tags before and after", Join({id3, Frames(10), Text("TAG"), Bytes(125, ' ')}), false, 0},
      {"an APE tag after", Join({Frames(10), Text("APETAGEX"), Bytes(40, 1)}), false, 0},
      {"zeros after", Join({Frames(10), Bytes(300, 0)}), false, 0},
      {"the last frame cut", cut, false, 0},
      {"junk before the first frame", Join({Bytes(100, 7), Frames(10)}), false, 0},
      {"MPEG 2", Join({mpeg2, mpeg2, mpeg2}), false, 0},
      {"a broken header", brokenHeader, true, 5 * 417},
      {"junk between frames", Join({Frames(5), Bytes(30, 0x55), Frames(5)}), true, 5 * 417},
      {"junk after", Join({Frames(10), Bytes(300, 0x55)}), true, 10 * 417},
      {"a tag longer than the file", Join({Text("ID3"), {4, 0, 0, 0, 0, 0x7F, 0}}), true, 0},
      {"no frame at all", Bytes(5000, 0x55), true, 0},
  };
  for (const Case& c : cases) {
    std::size_t at = 0;
    EXPECT_EQ(FindMp3Damage(c.bytes, at), c.damaged) << c.name;
    if (c.damaged) {
      // The offset is compared only for damaged files.
      EXPECT_EQ(at, c.at) << c.name;
    }
  }
}

}  // namespace
}  // namespace platform
