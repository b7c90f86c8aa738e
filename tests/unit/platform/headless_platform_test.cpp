/*
 * Exercises the backend that keeps screen, sound, window and clock in memory. Tests drive a
 * HeadlessPlatform and then read its back buffer, its answers or its public record, where calls
 * leave their arguments and counts. The picture tests present a frame whose pixel values encode
 * their position, so one comparison shows offset, clipping or scale. The sound tests rely on a
 * clock that stands still until the test moves it, which makes playing times exact to the
 * millisecond.
 */
#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace platform {
namespace {

// A frame whose every pixel tells where it came from.
struct TestFrame {
  static constexpr std::int32_t kWidth = 640;
  static constexpr std::int32_t kHeight = 480;
  std::vector<std::uint16_t> pixels;
  // Rows are stored without gaps, so View can give the width as the pitch.
  TestFrame() : pixels(kWidth * kHeight) {
    for (std::int32_t y = 0; y < kHeight; ++y) {
      for (std::int32_t x = 0; x < kWidth; ++x) pixels[y * kWidth + x] = Code(x, y);
    }
  }
  static std::uint16_t Code(std::int32_t x, std::int32_t y) {
    // The high byte holds the low 8 bits of y, the low byte those of x with bit 0 set. Code(320,
    // 240) is 0xF041. Columns 20 and 21 share a code, and the pattern repeats after 256 pixels on
    // either axis.
    return static_cast<std::uint16_t>(((y & 0xFF) << 8) | (x & 0xFF) | 1);  // never 0 (black)
  }
  ConstPixelView16 View() const { return {pixels.data(), kWidth, kHeight, kWidth}; }
};

std::uint16_t At(const ConstPixelView16& view, std::int32_t x, std::int32_t y) {
  // The pitch counts pixels, not bytes. Nothing checks the position, so it must lie inside the
  // view.
  return view.pixels[y * view.pitch + x];
}

TEST(HeadlessPlatform, UnscaledPresentLandsCentredWithBlackBorders) {
  HeadlessPlatform headless;
  const TestFrame frame;
  ASSERT_TRUE(headless.EnterFullScreen(800, 600));
  // The border checks below expect 0, so the buffer is cleared before the frame goes in.
  headless.ClearBackBuffer();
  // The offsets centre the frame: (800 - 640) / 2 = 80 and (600 - 480) / 2 = 60. It covers columns
  // 80 to 719 and rows 60 to 539, and the checks sit on both sides of those limits.
  headless.PutFrame(frame.View(), Rect{0, 0, 640, 480}, 80, 60);
  headless.Flip();

  const ConstPixelView16 back = headless.BackBuffer();
  ASSERT_EQ(back.width, 800);
  ASSERT_EQ(back.height, 600);
  EXPECT_EQ(At(back, 79, 60), 0);
  EXPECT_EQ(At(back, 80, 59), 0);
  EXPECT_EQ(At(back, 80, 60), TestFrame::Code(0, 0));
  EXPECT_EQ(At(back, 719, 539), TestFrame::Code(639, 479));
  EXPECT_EQ(At(back, 720, 539), 0);
  EXPECT_EQ(At(back, 719, 540), 0);
  EXPECT_EQ(headless.record.lastPutKind, PresentKind::pkUnscaled);
  EXPECT_EQ(headless.record.lastX, 80);
  EXPECT_EQ(headless.record.flipCount, 1);
  EXPECT_TRUE(headless.record.fullScreen);
}

TEST(HeadlessPlatform, UnscaledPresentClipsAtEveryEdge) {
  HeadlessPlatform headless;
  const TestFrame frame;
  // No clear follows, so the black pixel expected at (0,0) has to come from the buffer as
  // EnterWindow leaves it.
  ASSERT_TRUE(headless.EnterWindow(320, 240));
  // Negative position and a source rectangle reaching past the frame.
  headless.PutFrame(frame.View(), Rect{-10, -10, 700, 500}, -5, -7);
  const ConstPixelView16 back = headless.BackBuffer();
  // Back pixel (0,0) gets source (-10 + 5, -10 + 7) = (-5, -3), outside: clipped to the frame.
  EXPECT_EQ(At(back, 0, 0), 0);
  // A back pixel takes the frame pixel at its own position plus source corner minus target corner:
  // x = 5 - 10 + 5 = 0 and y = 3 - 10 + 7 = 0. In the same way (319,239) takes (314,236).
  EXPECT_EQ(At(back, 5, 3), TestFrame::Code(0, 0));
  EXPECT_EQ(At(back, 319, 239), TestFrame::Code(314, 236));
}

TEST(HeadlessPlatform, StretchedPresentSamplesNearest) {
  struct Case {
    std::int32_t backWidth, backHeight;
    Rect dst;
    // back pixel -> frame pixel
    std::int32_t bx, by, fx, fy;
  };
  // The source column is (bx - left + 0.5) * 640 / target width, rounded down. At a width of 320,
  // column 10 gives 10.5 * 2 = 21; at 1280, column 3 gives 3.5 / 2 = 1.
  const Case cases[] = {
      // Window 640 x 480: one to one.
      {640, 480, {0, 0, 640, 480}, 639, 479, 639, 479},
      // 1280 x 960 doubled.
      {1280, 960, {0, 0, 1280, 960}, 0, 0, 0, 0},
      {1280, 960, {0, 0, 1280, 960}, 1279, 959, 639, 479},
      {1280, 960, {0, 0, 1280, 960}, 3, 5, 1, 2},
      // 1920 x 1080 fitted 4:3: bands of 240 pixels left and right.
      {1920, 1080, {240, 0, 1680, 1080}, 240, 0, 0, 0},
      {1920, 1080, {240, 0, 1680, 1080}, 1679, 1079, 639, 479},
      // A small window halves the frame, sampling under each pixel's centre.
      {320, 240, {0, 0, 320, 240}, 10, 10, 21, 21},
  };
  const TestFrame frame;
  for (const Case& c : cases) {
    // A new platform for each case keeps pixels and records of the previous size out of the
    // checks.
    HeadlessPlatform headless;
    ASSERT_TRUE(headless.EnterFullScreen(c.backWidth, c.backHeight));
    headless.ClearBackBuffer();
    headless.PutFrameStretched(frame.View(), Rect{0, 0, 640, 480}, c.dst);
    const ConstPixelView16 back = headless.BackBuffer();
    EXPECT_EQ(At(back, c.bx, c.by), TestFrame::Code(c.fx, c.fy))
        << c.backWidth << "x" << c.backHeight << " at " << c.bx << "," << c.by;
    // A band exists just when the target starts inside the buffer; with left at 0 the column
    // before it would lie outside the view.
    if (c.dst.left > 0) {
      EXPECT_EQ(At(back, c.dst.left - 1, c.by), 0);
    }
    if (c.dst.right < c.backWidth) {
      EXPECT_EQ(At(back, c.dst.right, c.by), 0);
    }
    EXPECT_EQ(headless.record.lastPutKind, PresentKind::pkStretched);
  }
}

TEST(HeadlessPlatform, StretchedPresentOutsideTheBackBufferIsClipped) {
  HeadlessPlatform headless;
  const TestFrame frame;
  // The target is 1280 x 960 with its middle at the buffer's corner. Back pixel (0,0) is therefore
  // 640 columns and 480 rows into it, and halving gives frame pixel (320,240).
  headless.PutFrameStretched(frame.View(), Rect{0, 0, 640, 480}, Rect{-640, -480, 640, 480});
  // A source without width draws nothing, so the pixel from the first call stays, yet the call is
  // still counted.
  headless.PutFrameStretched(frame.View(), Rect{0, 0, 0, 480}, Rect{0, 0, 640, 480});
  EXPECT_EQ(At(headless.BackBuffer(), 0, 0), TestFrame::Code(320, 240));
  EXPECT_EQ(headless.record.putCount, 2);
}

TEST(HeadlessPlatform, FullScreenSizesUpToTheDesktop) {
  HeadlessPlatform headless;
  EXPECT_TRUE(headless.IsFullScreenSizeAvailable(640, 480));
  EXPECT_TRUE(headless.IsFullScreenSizeAvailable(1920, 1080));
  // Width and height go one past the limit separately, so a check of just one of them would fail.
  EXPECT_FALSE(headless.IsFullScreenSizeAvailable(1921, 1080));
  EXPECT_FALSE(headless.IsFullScreenSizeAvailable(1920, 1081));
  EXPECT_FALSE(headless.IsFullScreenSizeAvailable(0, 480));
}

TEST(HeadlessPlatform, ClockAdvancesOnlyBySleep) {
  HeadlessPlatform headless;
  EXPECT_EQ(headless.Milliseconds(), 0u);
  headless.Sleep(16);
  headless.Sleep(1);
  EXPECT_EQ(headless.Milliseconds(), 17u);
  // The clock now stands at 3,723,017 ms. The text counts from midnight at clock 0 and drops the
  // 17 ms.
  headless.AdvanceClock(3'723'000);  // 1 h 2 min 3 s later
  EXPECT_EQ(headless.LocalTimeText(), "01:02:03");
}

class HeadlessSound : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together give each test its own file, even when tests run in
    // parallel.
    path_ = ::testing::TempDir() + "headless_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".wav";
  }
  // The result is ignored because some tests never write the file.
  void TearDown() override { std::remove(path_.c_str()); }
  // Mono 8-bit wave of the given length at 1000 Hz (one byte per millisecond).
  void WriteWave(std::uint16_t formatTag, std::uint32_t milliseconds) {
    std::ofstream out(path_, std::ios::binary);
    // Writes the low byte first, as the wave format demands, whatever the byte order of the host.
    auto le = [&](std::uint32_t v, int n) {
      for (int i = 0; i < n; ++i) out.put(static_cast<char>(v >> (8 * i)));
    };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    le(36 + milliseconds, 4);
    out.write("WAVEfmt ", 8);
    le(16, 4);
    // Tag 1 is plain PCM; a test passes another value to get a file that is well formed but
    // refused.
    le(formatTag, 2);
    le(1, 2);
    // Sample rate and byte rate are both 1000 because a mono 8-bit sample is one byte. That is why
    // the data length equals the milliseconds.
    le(1000, 4);
    le(1000, 4);
    le(1, 2);
    le(8, 2);
    out.write("data", 4);
    le(milliseconds, 4);
    // 8-bit wave samples are unsigned, so 0x80 is silence.
    for (std::uint32_t i = 0; i < milliseconds; ++i) out.put(static_cast<char>(0x80));
  }
  std::string path_;
  HeadlessPlatform headless_;
};

TEST_F(HeadlessSound, ChannelPlaysForTheLengthOfItsWave) {
  ASSERT_TRUE(headless_.OpenAudio(22050, 16));
  WriteWave(1, 250);
  std::string error;
  const std::int32_t wave = headless_.LoadWave(path_, error);
  ASSERT_EQ(wave, 0) << error;
  // A missing file still gets the next handle and can be played, so a caller can't tell it from a
  // loaded one by a negative result.
  const std::int32_t missing = headless_.LoadWave("no/such/file.wav", error);
  ASSERT_EQ(missing, 1);

  EXPECT_FALSE(headless_.IsChannelPlaying(3));  // never played
  headless_.PlayOnChannel(3, wave, -1600, -500);
  headless_.PlayOnChannel(4, missing, 0, 0);
  // Both channels start at 0. Channel 4 still plays at 99 ms and has ended at 100; channel 3 still
  // plays at 249 and has ended at 250. A channel is thus silent from the exact millisecond its
  // length is reached.
  headless_.Sleep(99);
  EXPECT_TRUE(headless_.IsChannelPlaying(4));
  headless_.Sleep(1);
  EXPECT_FALSE(headless_.IsChannelPlaying(4));  // 100 ms for a sample without a file
  headless_.Sleep(149);
  EXPECT_TRUE(headless_.IsChannelPlaying(3));
  headless_.Sleep(1);
  EXPECT_FALSE(headless_.IsChannelPlaying(3));

  headless_.PlayOnChannel(3, wave, 0, 0);
  headless_.StopChannel(3);
  EXPECT_FALSE(headless_.IsChannelPlaying(3));
  EXPECT_FALSE(headless_.IsChannelPlaying(8));
  // Asking about a negative channel number gives false.
  EXPECT_FALSE(headless_.IsChannelPlaying(-1));

  // The list holds channel 3, channel 4 and the second start of channel 3, in the order of the
  // calls.
  ASSERT_EQ(headless_.record.plays.size(), 3u);
  const HeadlessPlayCall& first = headless_.record.plays[0];
  EXPECT_EQ(first.channel, 3);
  EXPECT_EQ(first.sample, wave);
  EXPECT_EQ(first.panCentibel, -1600);
  EXPECT_EQ(first.volumeCentibel, -500);
  // Channels that ran out by themselves leave no entry; the explicit StopChannel does.
  EXPECT_EQ(headless_.record.stops, std::vector<std::int32_t>{3});
  EXPECT_EQ(headless_.record.audioFrequency, 22050);
  EXPECT_EQ(headless_.record.audioBits, 16);
}

TEST_F(HeadlessSound, SettableLengthAndRestart) {
  ASSERT_TRUE(headless_.OpenAudio(0, 16));
  std::string error;
  const std::int32_t sample = headless_.LoadWave("none.wav", error);
  // Replaces the 100 ms that a sample without a file lasts otherwise.
  headless_.SetChannelPlayMs(10);
  headless_.PlayOnChannel(0, sample, 0, 0);
  headless_.Sleep(9);
  // The second start comes at 9 ms, so the end moves from 10 to 19. The channel still plays at 18,
  // which it would not without the restart.
  headless_.PlayOnChannel(0, sample, 0, 0);  // restarts the channel
  headless_.Sleep(9);
  EXPECT_TRUE(headless_.IsChannelPlaying(0));
  headless_.Sleep(1);
  EXPECT_FALSE(headless_.IsChannelPlaying(0));
}

TEST_F(HeadlessSound, NonPcmWaveIsRefusedWithTheFileName) {
  ASSERT_TRUE(headless_.OpenAudio(0, 16));
  // Everything but the tag is valid, so the tag alone can cause the refusal.
  WriteWave(3, 10);
  std::string error;
  EXPECT_EQ(headless_.LoadWave(path_, error), -1);
  EXPECT_NE(error.find(path_), std::string::npos) << error;
  EXPECT_NE(error.find("format tag 3"), std::string::npos) << error;
  // A refused file leaves no entry, and its result of -1 differs from the usable handle a missing
  // file gets.
  EXPECT_TRUE(headless_.record.loadedWaves.empty());
}

TEST_F(HeadlessSound, WithoutADeviceEverythingIsSilent) {
  headless_.SetAudioAvailable(false);
  EXPECT_FALSE(headless_.OpenAudio(44100, 16));
  // The same kind of file that gives an error text with a device present. Here the text stays
  // empty, so a machine without sound raises no complaint about its files.
  WriteWave(3, 10);
  std::string error;
  EXPECT_EQ(headless_.LoadWave(path_, error), -1);
  EXPECT_TRUE(error.empty());
  headless_.PlayOnChannel(0, 0, 0, 0);
  EXPECT_FALSE(headless_.IsChannelPlaying(0));
  EXPECT_EQ(headless_.record.playCount, 0);
}

TEST(HeadlessPlatform, MusicCalls) {
  HeadlessPlatform headless;
  headless.SetMusicLoop(true);
  headless.SetMusicVolume(50);
  headless.PlayMusic("music/title.mid");
  EXPECT_TRUE(headless.IsMusicPlaying());
  EXPECT_EQ(headless.CurrentMusic(), "music/title.mid");
  // Stands for a piece that reaches its end: it no longer plays, but its name stays.
  headless.FinishMusic();
  EXPECT_FALSE(headless.IsMusicPlaying());
  EXPECT_EQ(headless.CurrentMusic(), "music/title.mid");
  // An empty name stops the music. It clears the current name and counts as a stop, and it adds
  // nothing to musicPlays.
  headless.PlayMusic("");
  EXPECT_EQ(headless.CurrentMusic(), "");
  EXPECT_EQ(headless.record.musicStops, 1);
  EXPECT_EQ(headless.record.musicPlays, std::vector<std::string>{"music/title.mid"});
  EXPECT_EQ(headless.record.musicVolume, 50);
  EXPECT_TRUE(headless.record.musicLoop);
}

TEST(HeadlessPlatform, TextCursorWindowAndWarningsAreRecorded) {
  HeadlessPlatform headless;
  std::vector<std::uint16_t> pixels(16 * 16, 0x1234);
  headless.DrawSystemText(PixelView16{pixels.data(), 16, 16, 16}, 2, 4, "ヘルプ", "MS Gothic", 24,
                          96, 96, 96);
  // The entry is indexed below, so the test must end here if the list is empty.
  ASSERT_EQ(headless.record.texts.size(), 1u);
  EXPECT_EQ(headless.record.texts[0].text, "ヘルプ");
  EXPECT_EQ(headless.record.texts[0].y, 4);
  EXPECT_EQ(headless.record.texts[0].pixelSize, 24);
  EXPECT_EQ(headless.record.texts[0].green, 96);
  EXPECT_EQ(pixels[0], 0x1234);  // nothing drawn

  headless.ShowSystemCursor(false);
  headless.ConfineCursor(true, Rect{20, 400, 590, 430});
  EXPECT_FALSE(headless.record.cursorVisible);
  EXPECT_TRUE(headless.record.cursorConfined);
  EXPECT_EQ(headless.record.confineRect.top, 400);
  // Freeing the cursor has to clear the flag even though a rectangle is passed along.
  headless.ConfineCursor(false, Rect{1, 2, 3, 4});
  EXPECT_FALSE(headless.record.cursorConfined);

  headless.SetClientSize(800, 600);
  // A negative position is kept as given, not moved onto the desktop.
  headless.MoveWindow(-30, 40);
  const WindowGeometry geometry = headless.GetWindowGeometry();
  EXPECT_EQ(geometry.left, -30);
  EXPECT_EQ(geometry.top, 40);
  EXPECT_EQ(geometry.width, 800);
  EXPECT_EQ(geometry.height, 600);
  headless.MinimizeWindow();
  EXPECT_TRUE(headless.IsWindowMinimized());

  headless.ShowWarning("ぱるまり", "必要なファイルがありません");
  ASSERT_EQ(headless.record.warnings.size(), 1u);
  EXPECT_EQ(headless.record.warnings[0].text, "必要なファイルがありません");

  EXPECT_TRUE(headless.AcquireInstanceLock("pelmarix_160_unique_mutex"));
  HeadlessPlatform second;
  // Two platforms can hold a lock of the same name at once, so this backend does not keep a second
  // instance out.
  EXPECT_TRUE(second.AcquireInstanceLock("pelmarix_160_unique_mutex"));

  // The trailing slash lets a file name be appended directly.
  EXPECT_EQ(headless.ProgramDirectory().back(), '/');
  headless.SetProgramDirectory("/tmp/game/");
  EXPECT_EQ(headless.ProgramDirectory(), "/tmp/game/");

  // Clears the window state along with the record, so the minimised flag set above is gone too.
  headless.Reset();
  EXPECT_TRUE(headless.record.texts.empty());
  EXPECT_FALSE(headless.IsWindowMinimized());
}

TEST(HeadlessPlatform, LogsStopGrowingButCountersKeepCounting) {
  HeadlessPlatform headless;
  std::vector<std::uint16_t> pixels(4, 0);
  // Ten calls past the limit: the list must stop at kMaxLogEntries while textCount reaches the
  // full number. Tests that need a total should read the counter, not the list's size.
  const std::size_t calls = HeadlessRecord::kMaxLogEntries + 10;
  for (std::size_t i = 0; i < calls; ++i) {
    headless.DrawSystemText(PixelView16{pixels.data(), 2, 2, 2}, 0, 0, "a", "f", 24, 0, 0, 0);
  }
  EXPECT_EQ(headless.record.texts.size(), HeadlessRecord::kMaxLogEntries);
  EXPECT_EQ(headless.record.textCount, static_cast<std::int32_t>(calls));
}

}  // namespace
}  // namespace platform
