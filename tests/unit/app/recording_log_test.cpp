#include "app/recording_log.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "app/input_feed.h"

namespace {

// The compact log writes the lines the recording format has always had, entry for entry.
TEST(RecordingLog, WritesTheFormatsFrameLines) {
  RecordingLog log;
  platform::KeyState held{};
  held[3] = held[40] = held[platform::kKeyCount - 1] = true;
  const std::uint8_t data[] = {0x00, 0x0f, 0xa5, 0xff};
  const std::uint64_t far = 5000000000ull;  // more than 32 bits of frames
  log.File(0, "ini", data, true);
  log.Event(0, 'i', {InputEvent::activate, platform::Key::unknown, 0, platform::MouseButton::left});
  log.Mouse(0, {0, 0, 0, {true, false, false, false}});
  log.Mouse(1, {-32767, 32767, -120, {false, true, true, true}});
  log.Mouse(2, {-5, 0, 0, {false, false, false, false}});
  log.Keys(2, held);
  log.Pad(3, {-32768, 32767, -1, 1}, -2);
  log.Fps(3, 63);
  log.Event(
      3, 'w',
      {InputEvent::keyDown, static_cast<platform::Key>(200), 7, platform::MouseButton::middle});
  log.Hash(3, 0x0000abcdu);
  log.File(4, "records", {}, false);
  log.Hash(far, 0xffffffffu);
  std::string text;
  log.AppendText({}, 0, text);
  char keys[64];
  std::snprintf(keys, sizeof keys, "2 keys 3 40 %u\n",
                static_cast<unsigned>(platform::kKeyCount - 1));
  EXPECT_EQ(text, std::string("0 ini 000fa5ff\n"
                              "0 i 4 0 0 0\n"
                              "0 mouse 0 0 0 1000\n"
                              "1 mouse -32767 32767 -120 0111\n"
                              "2 mouse -5 0 0 0000\n") +
                      keys +
                      "3 pad -32768 32767 -1 1 -2\n"
                      "3 fps 63\n"
                      "3 w 0 200 7 2\n"
                      "3 h 0000abcd\n"
                      "4 records -\n"
                      "5000000000 h ffffffff\n");
}

// A mark starts a recording of its own: only the entries after it, renumbered; the log grows
// past its chunks and comes back empty when cleared.
TEST(RecordingLog, MarksRenumberAndChunksHoldLongGames) {
  RecordingLog log;
  log.Hash(7, 1);
  const RecordingMark mark = log.Mark();
  std::string expected;
  for (std::uint64_t f = 8; f < 40008; ++f) {
    log.Mouse(f, {static_cast<std::int32_t>(f % 61) - 30, 0, 0, {}});
    log.Hash(f, static_cast<std::uint32_t>(f * 2654435761u));
    char line[64];
    std::snprintf(line, sizeof line, "%llu mouse %d 0 0 0000\n%llu h %08x\n",
                  static_cast<unsigned long long>(f - 8), static_cast<int>(f % 61) - 30,
                  static_cast<unsigned long long>(f - 8),
                  static_cast<unsigned>(static_cast<std::uint32_t>(f * 2654435761u)));
    expected += line;
  }
  EXPECT_GT(log.Bytes(), std::size_t{1} << 17);  // across chunks
  EXPECT_LT(log.Bytes(), 40000u * 10u);          // under ten bytes a frame of play
  std::string text;
  log.AppendText(mark, 8, text);
  EXPECT_EQ(text, expected);
  log.Clear();
  EXPECT_EQ(log.Bytes(), 0u);
  text.clear();
  log.AppendText({}, 0, text);
  EXPECT_EQ(text, "");
}

}  // namespace
