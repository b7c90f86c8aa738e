/*
 * Tests the path from held keys to axes and buttons, the reduction of axes to signs, the lookup of
 * keys by name, and the command line parser. The keyboard tests build their own snapshot from a
 * key list, while the axis sign test goes through the global inputSnapshot and so has to clear it
 * before and after. The parser tests hand in plain word lists and look at the returned flag, the
 * filled CommandLine and the error text.
 */
#include "input/input.h"

#include <gtest/gtest.h>

#include "app/command_line.h"
#include "app/input_feed.h"

namespace {

using platform::Key;

// Marks the given keys as held in an otherwise empty key state and runs the real keyboard mapping
// on it, so the tests cover FillKeyboardSnapshot and not a copy of its table.
InputSnapshot SnapshotOf(std::initializer_list<Key> keys) {
  platform::KeyState held{};
  for (Key k : keys) held[static_cast<std::size_t>(k)] = true;
  InputSnapshot s;
  FillKeyboardSnapshot(held, s);
  return s;
}

TEST(KeyboardDevice, AxesFromArrowsAndNumpad) {
  struct Case {
    std::initializer_list<Key> keys;
    std::int32_t x, y;
  };
  // Opposite directions cancel per axis, whichever key block they come from. Up with keypad 1
  // gives y = -1 + 1 = 0, while x keeps the left part of keypad 1, hence -32767, 0.
  const Case cases[] = {
      {{}, 0, 0},
      {{Key::left}, -32767, 0},
      {{Key::right}, 32767, 0},
      {{Key::left, Key::right}, 0, 0},  // both held: the paddle stays
      {{Key::kp7}, -32767, -32767},
      {{Key::kp3}, 32767, 32767},
      {{Key::kp8, Key::kp2}, 0, 0},
      {{Key::up, Key::kp1}, -32767, 0},
  };
  for (const auto& c : cases) {
    const InputSnapshot s = SnapshotOf(c.keys);
    EXPECT_EQ(s.axes[0], c.x);
    EXPECT_EQ(s.axes[1], c.y);
  }
}

// Space and Z share button 0. The digit row starts at button 6 with 1 and ends at button 15 with
// 0, so 0 counts as the tenth digit.
TEST(KeyboardDevice, ButtonAssignment) {
  EXPECT_TRUE(SnapshotOf({Key::space}).buttons[0]);
  EXPECT_TRUE(SnapshotOf({Key::z}).buttons[0]);
  EXPECT_TRUE(SnapshotOf({Key::escape}).buttons[1]);
  EXPECT_TRUE(SnapshotOf({Key::c}).buttons[2]);
  EXPECT_TRUE(SnapshotOf({Key::a}).buttons[3]);
  EXPECT_TRUE(SnapshotOf({Key::s}).buttons[4]);
  EXPECT_TRUE(SnapshotOf({Key::d}).buttons[5]);
  EXPECT_TRUE(SnapshotOf({Key::digit1}).buttons[6]);
  EXPECT_TRUE(SnapshotOf({Key::digit0}).buttons[15]);
  EXPECT_FALSE(SnapshotOf({Key::v}).buttons[2]);
}

// Only the first eight axes become -1, 0 or 1. ReadAxes must still give the raw -120 afterwards,
// so taking the signs may not write back into the snapshot.
TEST(AxisSigns, ReduceTheFirstEightAxes) {
  inputSnapshot = InputSnapshot{};
  inputSnapshot.axes[0] = -5;
  inputSnapshot.axes[1] = 32767;
  inputSnapshot.axes[2] = -120;
  inputSnapshot.axes[9] = 9000;  // a hat keeps its value
  const auto s = ReadAxisSigns();
  EXPECT_EQ(s[0], -1);
  EXPECT_EQ(s[1], 1);
  EXPECT_EQ(s[2], -1);
  EXPECT_EQ(s[3], 0);
  EXPECT_EQ(s[9], 9000);
  EXPECT_EQ(ReadAxes()[2], -120);
  // The snapshot is global, so values left here would reach whichever test runs next.
  inputSnapshot = InputSnapshot{};
}

TEST(KeyNames, ScriptNamesRoundTrip) {
  EXPECT_EQ(KeyFromName("space"), Key::space);
  EXPECT_EQ(KeyFromName("Keypad 8"), Key::kp8);
  EXPECT_EQ(KeyFromName("RETURN"), Key::enter);
  EXPECT_EQ(KeyFromName("F11"), Key::f11);
  EXPECT_EQ(KeyFromName("nonsense"), Key::unknown);
  // Starts at 1, which leaves out the key of value 0. A key whose name is missing, or shared with
  // an earlier key, fails here.
  for (std::size_t k = 1; k < platform::kKeyCount; ++k) {
    EXPECT_EQ(KeyFromName(KeyName(static_cast<Key>(k))), static_cast<Key>(k));
  }
}

TEST(CommandLine, ReadsEveryOption) {
  CommandLine cl;
  std::string error;
  ASSERT_TRUE(ParseCommandLine(
      {"--headless", "--window", "--seed", "42", "--frames", "90", "--dump-frame", "12:/tmp/a.bmp",
       "--dump-frame", "3:b.bmp", "--dump-state", "s.txt", "--play", "2424v06:16", "--version"},
      cl, error))
      << error;
  EXPECT_TRUE(cl.headless);
  EXPECT_TRUE(cl.window);
  EXPECT_EQ(cl.seed, 42u);
  EXPECT_EQ(cl.run.stopAfterFrames, 90);
  ASSERT_EQ(cl.run.frameDumps.size(), 2u);
  EXPECT_EQ(cl.run.frameDumps[0].frame, 12u);
  EXPECT_EQ(cl.run.frameDumps[0].path, "/tmp/a.bmp");
  EXPECT_EQ(cl.playTheme, "2424v06");
  EXPECT_EQ(cl.playStage, 16);
  EXPECT_TRUE(cl.version);
}

// --edit takes the next word as the theme, even an empty one (which the editor then refuses);
// alone, or before another option, it opens the chooser.
TEST(CommandLine, EditTakesANameOrStandsAlone) {
  // The word list given to the parser, whether the chooser opens, and the theme name that must be
  // stored.
  struct Case {
    std::vector<std::string> args;
    bool chooser;
    std::string theme;
  };
  const Case cases[] = {{{"--edit", "mine"}, false, "mine"},
                        {{"--edit", ""}, false, ""},
                        {{"--edit"}, true, ""},
                        {{"--edit", "--window"}, true, ""}};
  for (const Case& c : cases) {
    CommandLine cl;
    std::string error;
    ASSERT_TRUE(ParseCommandLine(c.args, cl, error)) << error;
    EXPECT_TRUE(cl.edit);
    EXPECT_EQ(cl.editChooser, c.chooser) << c.args.size();
    EXPECT_EQ(cl.editTheme, c.theme);
  }
  CommandLine cl;
  std::string error;
  EXPECT_FALSE(ParseCommandLine({"--edit", "--play", "garden"}, cl, error));
}

// Stages run from 1 to 16, so 17 and 0 fail while the 16 above passes. Each refusal must also
// leave an error text.
TEST(CommandLine, RefusesBadValues) {
  const std::vector<std::vector<std::string>> bad = {{"--seed"},
                                                     {"--seed", "x"},
                                                     {"--frames", "-1"},
                                                     {"--dump-frame", "12"},
                                                     {"--play", "t:17"},
                                                     {"--play", "t:0"},
                                                     {"--play", ":3"},
                                                     {"--bogus"},
                                                     {"--record", "a", "--replay", "b"}};
  for (const auto& args : bad) {
    CommandLine cl;
    std::string error;
    EXPECT_FALSE(ParseCommandLine(args, cl, error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
