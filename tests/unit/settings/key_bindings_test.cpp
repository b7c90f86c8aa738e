/*
 * Checks how wished-for keys become a set of bindings and how those bindings steer input and
 * replays. BindKeys turns an array of wishes into KeyBindings and adds a line of complaint for a
 * wish it refuses; KeyOfAction and ActionOfKey look the result up in both directions. The fixture
 * installs remapped keys in the global settings, which the key event handlers and the keyboard
 * snapshot then follow. The last test carries bindings through a replay header's settings text.
 */
#include "settings/key_bindings.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/app.h"
#include "app/events.h"
#include "app/replay_header.h"
#include "input/input.h"
#include "platform/headless/headless_platform.h"
#include "platform/key_names.h"
#include "settings/settings.h"

namespace {

using platform::Key;

// Entries not listed keep the zero value, which BindKeys takes as no wish, so the action gets its
// default. Keys are stored by action, so the order of the list does not matter.
std::array<Key, kKeyActionCount> Wanted(std::initializer_list<std::pair<KeyAction, Key>> changes) {
  std::array<Key, kKeyActionCount> keys{};
  for (const auto& [action, key] : changes) keys[action] = key;
  return keys;
}

TEST(KeyBindings, DefaultsAreDistinctAndNamed) {
  const KeyBindings b = DefaultKeyBindings();
  for (std::size_t a = 0; a < kKeyActionCount; ++a) {
    const Key key = b.keyOf[a];
    if (key == Key::unknown) continue;  // Cancel
    // If two actions shared a key, the lookup could return only one of them and would fail for the
    // other.
    EXPECT_EQ(ActionOfKey(b, key), a) << kKeyActions[a].name;
    EXPECT_EQ(platform::KeyFromName(platform::KeyName(key)), key);
  }
  EXPECT_EQ(KeyOfAction(b, kaCancel), Key::unknown);
  // No default uses q, which is why the tests below can hand it out without a clash.
  EXPECT_EQ(ActionOfKey(b, Key::q), kaNone);
  std::string complaints;
  EXPECT_EQ(BindKeys(Wanted({}), complaints), b);
  EXPECT_EQ(complaints, "");
}

TEST(KeyBindings, RemapsAndClashes) {
  struct Case {
    std::initializer_list<std::pair<KeyAction, Key>> wanted;
    std::initializer_list<std::pair<KeyAction, Key>> bound;
    std::size_t complaints;
  };
  // Clashes are settled by the order of the actions, not of the list: Clock is listed first, but
  // Screenshot comes earlier among the actions and gets q, while Clock stays on t.
  const Case cases[] = {
      {{{kaPause, Key::q}}, {{kaPause, Key::q}}, 0},
      {{{kaCancel, Key::backspace}}, {{kaCancel, Key::backspace}}, 0},
      // Item2 asks for Item1's key: the later action keeps its default.
      {{{kaItem2, Key::z}}, {{kaItem1, Key::z}, {kaItem2, Key::x}}, 1},
      // Two actions ask for one key: the later keeps its default.
      {{{kaClock, Key::q}, {kaScreenshot, Key::q}}, {{kaScreenshot, Key::q}, {kaClock, Key::t}}, 1},
      // The earlier one takes a key the later one has by default: the earlier gives it back.
      {{{kaItem1, Key::x}}, {{kaItem1, Key::z}, {kaItem2, Key::x}}, 1},
      // A swap is no clash.
      {{{kaItem1, Key::x}, {kaItem2, Key::z}}, {{kaItem1, Key::x}, {kaItem2, Key::z}}, 0},
      // The keypad's directions always move; moving may use them.
      {{{kaPause, Key::kp4}}, {{kaPause, Key::escape}}, 1},
      {{{kaMoveLeft, Key::kp4}}, {{kaMoveLeft, Key::kp4}}, 0},
  };
  for (const Case& c : cases) {
    std::string complaints;
    const KeyBindings b = BindKeys(Wanted(c.wanted), complaints);
    for (const auto& [action, key] : c.bound) {
      EXPECT_EQ(KeyOfAction(b, action), key) << kKeyActions[action].name;
      EXPECT_EQ(ActionOfKey(b, key), action) << kKeyActions[action].name;
    }
    EXPECT_EQ(static_cast<std::size_t>(std::count(complaints.begin(), complaints.end(), '\n')),
              c.complaints)
        << complaints;
    // Whatever was asked, no key does two things.
    for (std::size_t a = 0; a < kKeyActionCount; ++a) {
      // Actions without a key are skipped, since unknown stands for no key and leads back to no
      // single action.
      if (b.keyOf[a] != Key::unknown) {
        EXPECT_EQ(ActionOfKey(b, b.keyOf[a]), a);
      }
    }
  }
}

class RemappedKeys : public testing::Test {
 protected:
  void SetUp() override {
    platform::SetCurrent(&headless);
    ResetAppState();
    ResetInput();
    settings = Settings{};
    app.awaitingFirstActivation = false;
    std::string complaints;
    // Must come after the settings are reset, which would otherwise wipe the bindings.
    settings.keys = BindKeys(Wanted({{kaPause, Key::q},
                                     {kaMoveLeft, Key::j},
                                     {kaSpeedUp, Key::f},
                                     {kaConfirm, Key::enter},
                                     {kaItem3, Key::digit3}}),
                             complaints);
  }
  void TearDown() override {
    // The settings are global, so the remapped keys would stay in force for later tests.
    settings = Settings{};
    platform::SetCurrent(nullptr);
  }
  platform::HeadlessPlatform headless;
};

TEST_F(RemappedKeys, TheNewKeyActsAndTheOldOneNoLonger) {
  // The old key goes first, while the flag is still clear; after q it would be set whatever escape
  // did.
  FormKeyDown(Key::escape, 0);
  EXPECT_FALSE(input.escapeRequest);
  FormKeyDown(Key::q, 0);
  EXPECT_TRUE(input.escapeRequest);

  settings.keyboardMode = true;
  FormKeyDown(Key::space, 0);
  EXPECT_FALSE(input.confirmHeld);
  FormKeyDown(Key::enter, 0);
  EXPECT_TRUE(input.confirmHeld);
  FormKeyUp(Key::enter);
  EXPECT_FALSE(input.confirmHeld);

  // Static, so that the lambda can write to it without a capture.
  static std::int32_t slot = -1;
  itemSlotKeyHandler = [](std::int32_t s) { slot = s; };
  app.sceneId = scPlay;
  FormKeyDown(Key::c, 0);
  EXPECT_EQ(slot, -1);
  FormKeyDown(Key::digit3, 0);
  // Slots count from zero, so the third item's key reports 2.
  EXPECT_EQ(slot, 2);
  // The handler is global and has to be removed before other tests send keys.
  itemSlotKeyHandler = nullptr;
}

TEST_F(RemappedKeys, TheKeyboardDeviceFollowsTheBindings) {
  const auto snapshot = [](std::initializer_list<Key> keys) {
    platform::KeyState held{};
    for (Key k : keys) held[static_cast<std::size_t>(k)] = true;
    InputSnapshot s;
    FillKeyboardSnapshot(held, s);
    return s;
  };
  EXPECT_EQ(snapshot({Key::j}).axes[0], -32767);
  // The arrow key lost its role when moving left went to j, so the axis stays at rest.
  EXPECT_EQ(snapshot({Key::left}).axes[0], 0);
  EXPECT_EQ(snapshot({Key::kp4}).axes[0], -32767);  // the keypad still moves
  // Button 3 is the one for speeding up, now on f; its default key a no longer presses it.
  EXPECT_TRUE(snapshot({Key::f}).buttons[3]);
  EXPECT_FALSE(snapshot({Key::a}).buttons[3]);
}

}  // namespace

namespace {

TEST(KeyBindings, ARecordingCarriesItsBindings) {
  std::string complaints;
  settings = Settings{};
  settings.keys = BindKeys(Wanted({{kaPause, Key::q}}), complaints);
  ReplayHeader header;
  header.settingsText = PlaySettingsText();
  EXPECT_NE(header.settingsText.find("keyPause="), std::string::npos) << header.settingsText;
  EXPECT_EQ(header.settingsText.find("keyItem1="), std::string::npos) << "defaults are left out";
  // Back to the defaults, so that q can come only from the header.
  settings = Settings{};
  ApplyReplaySettings(header);
  EXPECT_EQ(KeyOfAction(settings.keys, kaPause), Key::q);
  // A recording from before the bindings replays with the defaults, whatever block.ini says.
  header.settingsText = "sliderSpeed=50;";
  // The settings still hold q for Pause from the replay before, so applying a text without keys
  // has to restore the defaults and not just leave the bindings alone.
  ApplyReplaySettings(header);
  EXPECT_EQ(settings.keys, DefaultKeyBindings());
  settings = Settings{};
}

}  // namespace
