/*
 * Runs the options screen: each frame it draws one page of settings and changes them in memory
 * when an item is confirmed. A page is a table of OptionRow entries, which RunPage draws and then
 * tests against the pointer; the row's act function steps the setting in the direction Forward()
 * gives. Act functions also pass the change on to the wallpaper, music, background colour or
 * window where it has to show at once. SceneOptions draws the frame around the page and handles
 * the tabs. Nothing is written to disk until LeaveScreen saves all settings together.
 */
#include "ui/options_screen.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <span>
#include <string>

#include "audio/music.h"
#include "audio/sound_effects.h"
#include "base/game_paths.h"
#include "base/translation.h"
#include "base/wrap.h"
#include "data/themes.h"
#include "game/game_mode.h"
#include "game/scene.h"
#include "game/stage_start.h"
#include "game/state.h"
#include "input/input.h"
#include "platform/platform.h"
#include "render/draw.h"
#include "render/effects.h"
#include "render/playfield.h"
#include "render/present.h"
#include "render/surface.h"
#include "render/text.h"
#include "render/wallpaper.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "ui/widgets.h"

OptionsScreenState optionsScreen;

namespace {

// Value items span the page below the tabs.
constexpr std::int32_t kValueX = 16;
// In pixels, unlike the column constant below: 16 + 264 ends at 280, the same right edge as
// Restore Defaults (144 + 136).
constexpr std::int32_t kValueWidth = 264;
// A text column of 8-pixel cells, so values start at x = 192.
constexpr std::int32_t kValueColumn = 24;
// StartPreview sets the scene timer to 1, and SceneOptions raises it before looking at it, so the
// game is shown for the values 2 to 59; at 60 the timer goes back to 0, which means no preview.
constexpr std::int32_t kPreviewFrames = 60;
constexpr std::int32_t kQualityCustom = 3;
constexpr std::int32_t kSnapBufferMax = 127;

// One line of bitmap text built without allocating; long texts are cut at the buffer's end.
class Line {
 public:
  Line& Add(std::string_view text) {
    const std::size_t n = std::min(text.size(), buffer_.size() - size_);
    std::copy_n(text.begin(), n, buffer_.begin() + static_cast<std::ptrdiff_t>(size_));
    size_ += n;
    return *this;
  }
  Line& Add(std::int32_t value) {
    // Large enough for any 32-bit value: the longest, -2147483648, takes 11 characters, so
    // to_chars cannot run out of room here.
    std::array<char, 16> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    return Add(
        std::string_view(digits.data(), static_cast<std::size_t>(result.ptr - digits.data())));
  }
  // The view points into this object's own buffer, so the Line has to outlive it. That is why
  // WallpaperName and BgmName take a Line from their caller instead of building one themselves.
  std::string_view View() const { return {buffer_.data(), size_}; }

 private:
  std::array<char, 96> buffer_{};
  std::size_t size_ = 0;
};

void DrawLine(const Line& line, std::int32_t column, std::int32_t row) {
  DrawText(line.View(), column, row);
}

// Label with the value at the value column; an empty value draws nothing there.
void DrawValue(std::string_view label, std::string_view value, std::int32_t row) {
  DrawText(label, 2, row);
  if (!value.empty()) DrawText(value, kValueColumn, row);
}

void DrawNumbered(std::string_view label, std::int32_t value, std::int32_t row) {
  DrawLine(Line().Add(label).Add(value), 2, row);
}

// Text of a value in a table of names; out-of-range values show nothing.
template <std::size_t N>
std::string_view NameOf(const std::array<std::string_view, N>& names, std::int32_t value) {
  // The value may come straight from the settings file. An empty result makes DrawValue show the
  // label alone until the player steps the setting back into range.
  if (value < 0 || static_cast<std::size_t>(value) >= N) return {};
  return names[static_cast<std::size_t>(value)];
}

// In this and the following tables the position is the stored number, so changing the order would
// give saved settings another meaning. A new entry also needs the upper bound of the matching
// Cycle call raised.
constexpr std::array<std::string_view, 3> kReflectionNames = {"Standard", "Pelmarix", "Std(True)"};
constexpr std::array<std::string_view, 4> kQualityNames = {"Low", "Middle", "High", "Custom"};
constexpr std::array<std::string_view, 4> kRegionNames = {"Stage", "Stage/H.T.", "Screen",
                                                          "Screen/H.T."};
constexpr std::array<std::string_view, 4> kAdditionalNames = {"None", "Score", "Spark",
                                                              "Score+Spark"};
constexpr std::array<std::string_view, 9> kSeFormatNames = {
    "Default",     "11KHz/ 8bit", "22KHz/ 8bit", "44KHz/ 8bit", "48KHz/ 8bit",
    "11KHz/16bit", "22KHz/16bit", "44KHz/16bit", "48KHz/16bit"};
constexpr std::array<std::string_view, 3> kPointerNames = {"Yellow", "Aqua", "Lime"};

// Gives only the direction of a step; whether an item acts at all is decided by ConfirmRepeat. An
// item that acts while confirm is not held steps backward.
bool Forward() { return input.confirmHeld; }

void PlayChoice() { PlaySoundEffect(sndChoice, widgets.pointerX); }

// True when the item under the pointer acts this frame.
bool Acts(std::int32_t x, std::int32_t y, std::int32_t width, std::string_view help) {
  // The order matters: ConfirmRepeat is asked only for an item under the pointer, so items
  // elsewhere on the page do not call it.
  return MenuItem(x, y, width, help) && ConfirmRepeat();
}

bool ValueActs(std::int32_t row, std::string_view help) {
  return Acts(kValueX, 8 * row, kValueWidth, help);
}

bool HoverValue(std::int32_t row, std::string_view help) {
  return MenuItem(kValueX, 8 * row, kValueWidth, help);
}

bool HoverRestoreDefaults() { return MenuItem(144, 40, 136, "初期値に戻します。"); }

// Forward adds one and wraps from last to first; backward the other way round.
void Cycle(std::int32_t& value, std::int32_t first, std::int32_t last) {
  // The wrap limits are the first values outside the range, not its ends. Cycle(value, 0, 3)
  // passes 4 going forward, so 3 is followed by 0, and -1 going backward, so 0 is followed by 3.
  if (Forward()) {
    WrapAdd(value, 1, last + 1, first);
  } else {
    WrapSub(value, 1, first - 1, last);
  }
}

void Toggle(bool& flag) { flag = !flag; }

// Keeps the low eight bits of each channel, since the file may hold a number outside 0 to 255: 300
// would count as 44 here, while the setting itself stays 300.
std::uint16_t BackgroundPixelFromSettings() {
  return PixelFromRgb(static_cast<std::uint32_t>(settings.backRed) & 0xFF,
                      static_cast<std::uint32_t>(settings.backGreen) & 0xFF,
                      static_cast<std::uint32_t>(settings.backBlue) & 0xFF);
}

// The part of a folder path after its last '/'.
std::string_view LastName(std::string_view path) {
  // "music/2424v06" gives "2424v06"; a path that ends in '/' gives an empty name.
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void DrawFolderValue(std::string_view label, std::int32_t index, const std::string& folder,
                     std::int32_t row) {
  DrawText(label, 2, row);
  // Only -1 means that the folder follows the theme. Any other index, even one beyond the theme
  // list, shows the stored folder, because that is the one still in use.
  if (index == -1) {
    DrawText("Sync Theme", kValueColumn, row);
  } else {
    DrawLine(Line().Add(LastName(folder)).Add("/"), kValueColumn, row);
  }
}

// A theme folder index stepped through -1 (Sync Theme) and the listed themes; the folder follows
// a listed theme.
void StepThemeFolder(std::int32_t& index, std::string& folder, std::string_view parent) {
  // With three themes the index runs through -1, 0, 1, 2 and back to -1; with none it stays at -1.
  // At -1 the folder text is left as it was.
  Cycle(index, -1, ThemeCount() - 1);
  // An out-of-range Wall or Music from the file counts back into range; until then it names no
  // theme, so the folder stays as it is rather than reading past the theme list.
  if (index >= 0 && index < ThemeCount()) {
    folder = UserDataDir();
    folder += parent;
    folder += ThemeName(themes.themeList[static_cast<std::size_t>(index)].fileName);
  }
}

// Restore Defaults names the 2424v06 folders; the index that goes with them is that theme's place
// in the sorted list, so that stepping on from the restored value starts at the theme after it.
std::int32_t DefaultThemeFolderIndex() {
  for (std::int32_t i = 0; i < ThemeCount(); ++i) {
    if (ThemeName(themes.themeList[static_cast<std::size_t>(i)].fileName) == "2424v06") return i;
  }
  // Without that theme in the list the index falls back to the first place, though the restored
  // folder still names 2424v06.
  return 0;
}

void RestartMusic() {
  if (settings.bgmMode == 0) PlayMusic({});
  PlayGameMusic();
}

// The one way out, for both Back and escape. A running game returns to its pause menu without
// touching the music; otherwise the title and its music come back. The scene is switched before
// the save, so a failed write does not keep the player here, and waiting window messages are
// handled after it.
void LeaveScreen() {
  PlaySoundEffect(sndBack, widgets.pointerX);
  if (gameMode == modeNone) {
    scene.sceneId = scTitle;
    PlayMenuMusic("title");
  } else {
    scene.sceneId = scPause;
  }
  SaveSettings(SettingsFilePath());  // a failed write is reported by the settings file code
  if (pendingMessagesHandler != nullptr) pendingMessagesHandler();
}

// One row of a page: drawn at its row, and, with a help text, an item there that acts. The row
// number is written once, here, for both.
struct OptionRow {
  // Used as a text row for drawing and, times 8, as the item's y position: row 7 is at y = 56.
  std::int32_t row;
  void (*draw)(std::int32_t row);
  std::string_view help;  // empty: drawn only
  // May stay null only for a row without help text, because RunPage calls it unchecked for every
  // row that has one.
  void (*act)() = nullptr;
  bool customOnly = false;  // Graphic: only while GFX Quality is Custom
  bool alone = false;       // a first-under-the-pointer page still checks this item on its own
};

struct OptionPage {
  std::string_view title;
  std::span<const OptionRow> rows;
  void (*restoreDefaults)();
  // The Miscellaneous and Window pages look at the first item under the pointer only (Restore
  // Defaults first); the others check every item.
  bool firstHoveredOnly = false;
};

// Draws all rows before testing any item, so a value changed in this frame is seen in the next
// one. Rows hidden by customOnly are neither drawn nor tested.
void RunPage(const OptionPage& page) {
  // Read once: an item that makes the quality Custom shows its rows from the next frame on.
  const bool custom = settings.quality == kQualityCustom;
  const auto shown = [custom](const OptionRow& r) { return !r.customOnly || custom; };
  DrawText(page.title, 2, 5);
  for (const OptionRow& r : page.rows) {
    if (shown(r)) r.draw(r.row);
  }
  if (!page.firstHoveredOnly) {
    if (HoverRestoreDefaults() && ConfirmRepeat()) page.restoreDefaults();
    for (const OptionRow& r : page.rows) {
      // The test for a help text is also what protects rows without an act function, such as the
      // colour sample and the OS line.
      if (shown(r) && !r.help.empty() && ValueActs(r.row, r.help)) r.act();
    }
    return;
  }
  // Once something is hovered, the remaining rows are not tested, so at most one of them can act.
  // Rows marked alone are left out of this chain and tested afterwards, whatever was hovered
  // before.
  bool hovered = HoverRestoreDefaults();
  if (hovered && ConfirmRepeat()) page.restoreDefaults();
  for (const OptionRow& r : page.rows) {
    if (hovered || r.alone || r.help.empty() || !shown(r)) continue;
    if (HoverValue(r.row, r.help)) {
      hovered = true;
      if (ConfirmRepeat()) r.act();
    }
  }
  for (const OptionRow& r : page.rows) {
    if (r.alone && shown(r) && ValueActs(r.row, r.help)) r.act();
  }
}

// ---- Control ----

void RestoreControlDefaults() {
  settings.sliderSpeed = 50;
  settings.ballSpeed = 350;
  settings.friction = 75;
  settings.reflectionType = 1;
  PlayChoice();
}

// The ranges are 5 to 300 for sensitivity and 50 to 350 for ball speed, in steps of 5. The wrap
// limits lie one outside: from 300 forward gives 305, past 301, and so 5; from 5 backward gives 0,
// below 4, and so 300.
constexpr std::array<OptionRow, 4> kControlRows{{
    {7, [](std::int32_t row) { DrawNumbered("}Sensitivity        : ", settings.sliderSpeed, row); },
     TextToTranslate("バーの移動量を設定します。"),
     [] {
       if (Forward()) {
         WrapAdd(settings.sliderSpeed, 5, 301, 5);
       } else {
         WrapSub(settings.sliderSpeed, 5, 4, 300);
       }
       PlayChoice();
     }},
    {9, [](std::int32_t row) { DrawNumbered("}Speed of ball      : ", settings.ballSpeed, row); },
     TextToTranslate("ボールの速さを設定します。"),
     [] {
       if (Forward()) {
         WrapAdd(settings.ballSpeed, 5, 351, 50);
       } else {
         WrapSub(settings.ballSpeed, 5, 49, 350);
       }
       PlayChoice();
     }},
    {11,
     [](std::int32_t row) {
       DrawValue("}Reflection Type    : ", NameOf(kReflectionNames, settings.reflectionType), row);
     },
     TextToTranslate("ボールへの影響はバーのスピードか当たり位置か。"),
     [] {
       Cycle(settings.reflectionType, 0, 2);
       PlayChoice();
     }},
    {13,
     [](std::int32_t row) { DrawNumbered("}Friction           : ", 100 - settings.friction, row); },
     TextToTranslate("バーのボールに対する影響度を設定します。"),
     [] {
       // The screen shows 100 - Friction, so forward lowers the setting.
       if (Forward()) {
         // The default 75 is shown as 25; one step forward stores 70 and shows 30. The stored
         // range is 5 to 95, so the shown one is too, and forward from a shown 95 wraps to a shown
         // 5.
         WrapSub(settings.friction, 5, 4, 95);
       } else {
         WrapAdd(settings.friction, 5, 96, 5);
       }
       PlayChoice();
     }},
}};

void ControlPage() { RunPage({"[Control]", kControlRows, RestoreControlDefaults}); }

// ---- Graphic ----

std::string_view WallpaperName(std::int32_t backWall, Line& number) {
  // Stored 2 to 17 are the numbered pictures No.1 to No.16, one less than the setting. The fixed
  // names have to be tested first, since 18 and 19 would also pass the test for 2 and above. A
  // negative value shows nothing.
  if (backWall == 0 || backWall > 19) return "None";
  if (backWall == 1) return "Tile";
  if (backWall == 18) return "Sync Stage";
  if (backWall == 19) return "Random";
  if (backWall >= 2) return number.Add("No.").Add(backWall - 1).View();
  return {};
}

// One number holds both the blend mode and its strength: each mode owns a block of 256 values.
// Anything outside 0 to 767 is labelled Normal.
std::string_view BlendSuffix(std::int32_t w) {
  if (w >= 256 && w <= 511) return "/Add";
  if (w >= 512 && w <= 767) return "/Mod";
  return "/Normal";
}

// Overwrites the four settings whose rows are visible only under Custom. Middle and High differ in
// visualEffect alone. Call it after settings.quality has changed, as it reads the new value from
// there.
void ApplyQuality() {
  switch (settings.quality) {
    case 0:
      settings.visualEffect = false;
      settings.shadow = false;
      settings.afterBroken = 0;
      settings.drawNum = 0;
      break;
    case 1:
    case 2:
      settings.visualEffect = settings.quality == 2;
      settings.shadow = true;
      settings.afterBroken = 3;
      settings.drawNum = 15;
      break;
    case kQualityCustom:
      // Deliberate: Custom takes the four values from the file again, so edits made since the
      // last save are dropped when the quality goes away from Custom and back.
      ReadCustomQuality(SettingsFilePath());
      break;
    default:
      break;  // an out-of-range value from the file, still counting down: nothing to apply
  }
}

// Types 1 and 3 are the H.T. variants and are offered only when the system reports isNt5OrLater.
// Elsewhere the step moves on in the same direction, so forward goes 0, 2, 0 and backward 0, 2, 0
// as well, never resting on a variant that cannot be chosen.
void StepWallpaperType() {
  std::int32_t& type = settings.wallpaperType;
  const bool halftone = platform::systemInfo.isNt5OrLater;
  if (Forward()) {
    WrapAdd(type, 1, 4, 0);
    if (!halftone && type == 1) type = 2;
    if (!halftone && type == 3) type = 0;
  } else {
    WrapSub(type, 1, -1, 3);
    if (!halftone && type == 1) type = 0;
    if (!halftone && type == 3) type = 2;
  }
  // Done here, before the row's act function calls LoadWallpaper, so the surface already matches
  // the new type when the picture is loaded.
  CreateWallpaperSurface(type);
}

void StepTransparency() {
  std::int32_t& w = settings.wallpaperTransparency;
  // The steps of 8 would skip the ends of each range; 255, 511 and the starts are kept.
  if (Forward()) {
    // From 255 a plain step would give 263 and miss the start of the Add block, so it goes to 256.
    // Backward from 256 gives 255, then 247 and on down to 7, and the next step wraps to 767.
    if (w == 255) {
      w = 256;
    } else if (w == 511) {
      w = 512;
    } else {
      WrapAdd(w, 8, 768, 0);
    }
  } else {
    if (w == 256) {
      w = 255;
    } else if (w == 512) {
      w = 511;
    } else {
      WrapSub(w, 8, -1, 767);
    }
  }
}

// The setting is the highest ring index in use, so the page shows it plus one: the default 15
// reads as 16. The range is -1 to 575, shown as 0 to 576, and -1 is thus a limit of none.
void StepDrawNum() {
  if (Forward()) {
    WrapAdd(settings.drawNum, 1, 576, -1);
  } else {
    WrapSub(settings.drawNum, 1, -2, 575);
  }
  // The rings write at most up to the new limit.
  if (scene.scorePopupIndex > settings.drawNum) scene.scorePopupIndex = 0;
  // Needed after lowering the limit: with an index at 12 and a new limit of 10, the next entry
  // would otherwise go beyond it. An index equal to the limit is still valid.
  if (game.sparkNext > settings.drawNum) game.sparkNext = 0;
}

// Sets the timer back to 1 even while a preview is running, so each further change shows the game
// for the full time again.
void StartPreview() { scene.sceneTimer = 1; }

// The quality is High, and visualEffect, shadow, afterBroken and drawNum are given the same values
// ApplyQuality sets for it; change both places together. The wallpaper is loaded after its
// settings are all in place.
void RestoreGraphicDefaults() {
  settings.quality = 2;
  settings.visualEffect = true;
  settings.backWall = 2;
  settings.wallDir = DefaultWallDir(UserDataDir());
  settings.wallIndex = DefaultThemeFolderIndex();
  settings.shadow = true;
  settings.afterBroken = 3;
  settings.drawNum = 15;
  settings.scaling = 0;
  settings.wallpaperType = 0;
  settings.wallpaperTransparency = 255;
  settings.fullScreenXRes = 640;
  settings.fullScreenYRes = 480;
  settings.windowXRes = 640;
  settings.windowYRes = 480;
  // The display mode stays; the resolutions apply at the next start or window switch.
  ComputePresentGeometry();
  BlankDisplayBuffers();
  LoadWallpaper();
  PlayChoice();
}

// Act functions that alter the wallpaper load it again before starting the preview, so the preview
// shows the new one. A trailing true marks a row as customOnly; those four rows are the values
// ApplyQuality sets.
constexpr std::array<OptionRow, 10> kGraphicRows{{
    {7,
     [](std::int32_t row) {
       DrawValue("}GFX Quality        :", NameOf(kQualityNames, settings.quality), row);
     },
     TextToTranslate("グラフィックの質を設定します。"),
     [] {
       Cycle(settings.quality, 0, 3);
       ApplyQuality();
       StartPreview();
       PlayChoice();
     }},
    {9,
     [](std::int32_t row) {
       Line wallNumber;
       DrawValue("}Wallpaper          :", WallpaperName(settings.backWall, wallNumber), row);
     },
     TextToTranslate("背景を設定します。"),
     [] {
       Cycle(settings.backWall, 0, 19);
       LoadWallpaper();
       StartPreview();
       PlayChoice();
     }},
    {11,
     [](std::int32_t row) {
       DrawFolderValue("}Wallpaper Directory:", settings.wallIndex, settings.wallDir, row);
     },
     TextToTranslate("背景収録のディレクトリを設定します。"),
     [] {
       StepThemeFolder(settings.wallIndex, settings.wallDir, "wall/");
       LoadWallpaper();
       StartPreview();
       PlayChoice();
     }},
    {13,
     [](std::int32_t row) {
       DrawValue("}Wallpaper Region   :", NameOf(kRegionNames, settings.wallpaperType), row);
     },
     TextToTranslate("背景表示範囲を設定します。"),
     [] {
       StepWallpaperType();
       LoadWallpaper();
       StartPreview();
       PlayChoice();
     }},
    {15,
     [](std::int32_t row) {
       const std::int32_t w = settings.wallpaperTransparency;
       // Takes the strength out of the combined number: 300 shows as 44 with "/Add" behind it. A
       // number outside the three blocks is shown unchanged.
       DrawNumbered("}WP Blend Value     : ", w >= 0 && w <= 767 ? w % 256 : w, row);
       DrawText(BlendSuffix(w), 27, row);
     },
     TextToTranslate("背景の透過度を設定します。"),
     [] {
       StepTransparency();
       LoadWallpaper();
       StartPreview();
       PlayChoice();
     }},
    {17,
     [](std::int32_t row) {
       DrawValue("}Transparency       :", EnabledText(settings.visualEffect), row);
     },
     TextToTranslate("半透明描画を使用します。"),
     [] {
       Toggle(settings.visualEffect);
       StartPreview();
       PlayChoice();
     },
     true},
    {19,
     [](std::int32_t row) {
       DrawValue("}Draw Shadow        :", EnabledText(settings.shadow), row);
     },
     TextToTranslate("影を表示します。"),
     [] {
       Toggle(settings.shadow);
       StartPreview();
       PlayChoice();
     },
     true},
    {21,
     [](std::int32_t row) {
       DrawValue("}Additional GFX     :", NameOf(kAdditionalNames, settings.afterBroken), row);
     },
     TextToTranslate("追加得点、火花の表示をします。"),
     [] {
       Cycle(settings.afterBroken, 0, 3);
       StartPreview();
       PlayChoice();
     },
     true},
    {23,
     [](std::int32_t row) { DrawNumbered("}Limit of Add. GFX  : ", settings.drawNum + 1, row); },
     TextToTranslate("追加得点、火花の表示数の制限をします。"),
     [] {
       StepDrawNum();
       StartPreview();
       PlayChoice();
     },
     true},
    {26,
     [](std::int32_t row) {
       DrawValue("}Susie Plug-in      :", EnabledText(settings.useSpi), row);
     },
     TextToTranslate("Susieプラグインを使用します（要再起動）。"),
     [] {
       Toggle(settings.useSpi);  // read by the picture loader at the next start
       PlayChoice();
     }},
}};

void GraphicPage() { RunPage({"[Graphic]", kGraphicRows, RestoreGraphicDefaults}); }

// ---- Sound ----

std::string_view BgmName(std::int32_t bgm, Line& number) {
  if (bgm == 0) return "Disabled";
  // Unlike the wallpaper, the shown number is the stored one: 1 to 16 are No.1 to No.16.
  if (bgm >= 1 && bgm <= 16) return number.Add("No.").Add(bgm).View();
  if (bgm == 17) return "Sync Stage";
  if (bgm == 18) return "Random Play";
  return {};
}

// Also sets seChannels and sePriority, which have no row on this page. Format 7 is "44KHz/16bit"
// in the names table. The music restarts only after mode, index and folder are set, so that it
// starts from the restored values.
void RestoreSoundDefaults() {
  settings.enableSE = true;
  settings.seChannels = 8;
  settings.seVolume = 5;
  settings.sePan = 2;
  settings.sePriority = true;
  settings.bgmMode = 0;
  settings.seFormat = 7;
  settings.musicIndex = DefaultThemeFolderIndex();
  settings.musicDir = DefaultMusicDir(UserDataDir());
  RestartMusic();
  PlayChoice();
}

constexpr std::array<OptionRow, 7> kSoundRows{{
    {7,
     [](std::int32_t row) {
       DrawValue("}Sound Effect       :", EnabledText(settings.enableSE), row);
     },
     TextToTranslate("効果音を鳴らします。"),
     [] {
       Toggle(settings.enableSE);
       PlayChoice();  // heard only when the effects are now on
     }},
    {9, [](std::int32_t row) { DrawNumbered("}SE Volume          : ", settings.seVolume, row); },
     TextToTranslate("効果音の音量を変更します。"),
     [] {
       if (Forward()) {
         // The volume runs from 1 to 5 and has no zero; silence is the Sound Effect row's job.
         WrapAdd(settings.seVolume, 1, 6, 1);
       } else {
         WrapSub(settings.seVolume, 1, 0, 5);
       }
       PlayChoice();
     }},
    {11, [](std::int32_t row) { DrawNumbered("}SE Pan             : ", settings.sePan, row); },
     TextToTranslate("効果音の左右の定位を変更します。"),
     [] {
       Cycle(settings.sePan, 0, 5);
       PlayChoice();
     }},
    {13,
     [](std::int32_t row) {
       Line bgmNumber;
       DrawValue("}BGM                :", BgmName(settings.bgmMode, bgmNumber), row);
     },
     TextToTranslate("BGMを設定します。"),
     [] {
       Cycle(settings.bgmMode, 0, 18);
       RestartMusic();
       PlayChoice();
     }},
    {15,
     [](std::int32_t row) {
       DrawFolderValue("}BGM Directory      :", settings.musicIndex, settings.musicDir, row);
     },
     TextToTranslate("BGM収録のディレクトリを設定します。"),
     [] {
       StepThemeFolder(settings.musicIndex, settings.musicDir, "music/");
       RestartMusic();
       PlayChoice();
     }},
    {17,
     [](std::int32_t row) {
       DrawLine(Line().Add("}BGM Volume         : ").Add(settings.bgmVolume).Add("%"), 2, row);
     },
     TextToTranslate("BGMの音量を変更します。"),
     [] {
       // Stops at 0 and 100 instead of wrapping, so a click too many does not jump from silent to
       // full volume or the other way.
       settings.bgmVolume =
           Forward() ? std::min(settings.bgmVolume + 5, 100) : std::max(settings.bgmVolume - 5, 0);
       PlayChoice();
       ApplyMusicVolume();
     }},
    {20,
     [](std::int32_t row) {
       DrawValue("}SE Format          :", NameOf(kSeFormatNames, settings.seFormat), row);
     },
     TextToTranslate("プライマリバッファのフォーマット（要再起動）。"),
     [] {
       Cycle(settings.seFormat, 0, 8);  // the sound device opens with it at the next start
       PlayChoice();
     }},
}};

void SoundPage() { RunPage({"[Sound]", kSoundRows, RestoreSoundDefaults}); }

// ---- Miscellaneous ----

void StepColour(std::int32_t& channel) {
  if (Forward()) {
    WrapAdd(channel, 8, 256, 0);
  } else {
    WrapSub(channel, 8, -1, 255);
  }
  // The drawn colour is a separate value worked out from the three channels, so every change to
  // one of them must be followed by this.
  frameColours.backgroundPixel = BackgroundPixelFromSettings();
}

void RestoreMiscDefaults() {
  settings.frameInterval = 16;
  settings.showFps = false;
  settings.backRed = 0;
  settings.backGreen = 0;
  settings.backBlue = 0;
  settings.chipHelp = true;
  settings.assist = true;
  settings.cursorColor = 0;
  frameColours.backgroundPixel = PixelFromRgb(0, 0, 0);
  settings.createVideoMemory = false;
  PlayChoice();
}

// The page looks at one hovered row at a time; the pair "false, true" on the surface row sets
// alone, which has it tested apart from the others. The two rows with empty help are display only.
constexpr std::array<OptionRow, 10> kMiscRows{{
    {7,
     [](std::int32_t row) {
       DrawValue("}Show FPS           :", EnabledText(settings.showFps), row);
     },
     TextToTranslate("フレームレートを表示します。"),
     [] {
       Toggle(settings.showFps);
       PlayChoice();
     }},
    {9, [](std::int32_t row) { DrawNumbered("}BG Color [Red]     : ", settings.backRed, row); },
     TextToTranslate("背景色（赤成分）を変更します。"),
     [] {
       StepColour(settings.backRed);
       PlayChoice();
     }},
    {11, [](std::int32_t row) { DrawNumbered("}BG Color [Green]   : ", settings.backGreen, row); },
     TextToTranslate("背景色（緑成分）を変更します。"),
     [] {
       StepColour(settings.backGreen);
       PlayChoice();
     }},
    {13, [](std::int32_t row) { DrawNumbered("}BG Color [Blue]    : ", settings.backBlue, row); },
     TextToTranslate("背景色（青成分）を変更します。"),
     [] {
       StepColour(settings.backBlue);
       PlayChoice();
     }},
    {15,
     [](std::int32_t row) {
       DrawText("BG Color Sample    :", 3, row);
       // Starts at x = 192, the value column, and is ten cells wide; it uses the converted pixel,
       // so it shows exactly the colour in use.
       FillRectWrapper(frameSurface, {192, 8 * row, 272, 8 * row + 8},
                       frameColours.backgroundPixel);
     },
     {}},
    {17,
     [](std::int32_t row) {
       DrawValue("}Show Chip Help     :", EnabledText(settings.chipHelp), row);
     },
     TextToTranslate("チップヘルプを表示します。"),
     [] {
       Toggle(settings.chipHelp);
       PlayChoice();
     }},
    {19,
     [](std::int32_t row) {
       DrawValue("}Draw Crack         :", EnabledText(settings.assist), row);
     },
     TextToTranslate("ブロックのヒビを表示します。"),
     [] {
       Toggle(settings.assist);
       PlayChoice();
     }},
    {21,
     [](std::int32_t row) {
       DrawValue("}Pointer Color      :", NameOf(kPointerNames, settings.cursorColor), row);
     },
     TextToTranslate("ポインタの色を変更します。"),
     [] {
       Cycle(settings.cursorColor, 0, 2);
       PlayChoice();
     }},
    {24,
     [](std::int32_t row) {
       DrawValue("}Place of Surface   :", settings.createVideoMemory ? "Video RAM" : "System RAM",
                 row);
     },
     TextToTranslate("サーフェス用のメモリ配置を設定します（要再起動）。"),
     [] {
       Toggle(settings.createVideoMemory);  // surfaces are placed at the next start
       PlayChoice();
     },
     false, true},
    {26,
     [](std::int32_t row) {
       DrawLine(Line().Add("OS : ").Add(platform::systemInfo.osName), 3, row);
     },
     {}},
}};

void MiscPage() { RunPage({"[Miscellaneous]", kMiscRows, RestoreMiscDefaults, true}); }

// ---- Window Mode ----

void ApplySnap() { platform::Current().SetScreenSnap(settings.screenSnap, settings.snapBuffer); }

void RestoreWindowDefaults() {
  settings.screenSnap = true;
  settings.snapBuffer = 10;
  ApplySnap();
  platform::Current().SetClientSize(640, 480);
  PlayChoice();
}

constexpr std::array<OptionRow, 2> kWindowRows{{
    {7,
     [](std::int32_t row) {
       DrawValue("}Window Snap        :", EnabledText(settings.screenSnap), row);
     },
     TextToTranslate("スクリーンの縁にスナップします。"),
     [] {
       Toggle(settings.screenSnap);
       ApplySnap();
       PlayChoice();
     }},
    {9,
     [](std::int32_t row) {
       DrawText("}Window Snap Buffer :", 2, row);
       DrawLine(Line().Add(settings.snapBuffer), kValueColumn, row);
     },
     TextToTranslate("スナップ距離をピクセル単位で設定します。"),
     [] {
       std::int32_t& buffer = settings.snapBuffer;
       if (Forward()) {
         // Wraps between 0 and 127 by comparing before the step, so a too large number from the
         // file goes to 0 on the first step forward, and a negative one to 127 on the first step
         // backward.
         buffer = buffer < kSnapBufferMax ? buffer + 1 : 0;
       } else {
         buffer = buffer > 0 ? buffer - 1 : kSnapBufferMax;
       }
       ApplySnap();
       PlayChoice();
     }},
}};

void WindowPage() { RunPage({"[Window Mode]", kWindowRows, RestoreWindowDefaults, true}); }

// Runs after the current page has been drawn and handled, so the chosen page appears in the next
// frame.
void ShowPage(std::int32_t page) {
  optionsScreen.optionsPage = page;
  PlayChoice();
}

// Drawn from back to front: shadows lie on the wallpaper and under the blocks, and the balls and
// paddle come last, on top of the effects.
void DrawPreview() {
  DrawWallpaperArea();
  DrawBallAndPaddleShadows();
  DrawBlocks();
  DrawShotsAndCoins();
  DrawWalls();
  DrawEffects();
  DrawBallsAndPaddle();
}

}  // namespace

void ResetOptionsScreen() { optionsScreen = OptionsScreenState{}; }

std::string_view EnabledText(bool flag) { return flag ? "Enabled" : "Disabled"; }

// Each frame is built in layers: tiles, preview if one is running, header and tabs, page, and the
// pointer last so that nothing covers it.
void SceneOptions() {
  UpdatePointer();
  DrawScrollingTiles();
  // Zero means stopped and is left alone; counting from it would start a preview without any
  // change.
  if (scene.sceneTimer != 0) WrapAdd(scene.sceneTimer, 1, kPreviewFrames, 0);
  // Entered from the pause menu, the Graphic page shows the halted game for a moment after
  // each change.
  if (gameMode != modeNone && optionsScreen.optionsPage == pageGraphic && scene.sceneTimer > 0) {
    DrawPreview();
  }

  DrawHeaderBar(0);
  DrawText("Option", 1, 1);
  DrawText("}Restore Defaults", 18, 5);
  DrawText("}Back", 2, 28);
  DrawText("}Ctrl.", 2, 3);
  DrawText("}Grph.", 9, 3);
  DrawText("}Sound", 16, 3);
  DrawText("}Window", 23, 3);
  DrawText("}Misc.", 31, 3);

  if (input.escapeRequest) {
    // Cleared so that one press leaves once and is not also taken by the scene that follows. The
    // return skips the page, so no setting can change after the save.
    input.escapeRequest = false;
    scene.sceneTimer = 0;
    LeaveScreen();
    return;
  }

  switch (optionsScreen.optionsPage) {
    case pageControl:
      ControlPage();
      break;
    case pageGraphic:
      GraphicPage();
      break;
    case pageSound:
      SoundPage();
      break;
    case pageMisc:
      MiscPage();
      break;
    case pageWindow:
      WindowPage();
      break;
    default:
      break;
  }

  // Position and width follow the label drawn above: "}Back" at column 2, row 28 is x = 16, y =
  // 224, and five characters are 40 pixels. Moving a label means changing its item as well.
  if (MenuItem(16, 224, 40, "戻る")) {
    // Merely pointing at Back already ends the preview; the click is tested afterwards.
    scene.sceneTimer = 0;
    if (ConfirmRepeat()) LeaveScreen();
  } else if (MenuItem(16, 24, 48, "操作に関する項目")) {
    if (ConfirmRepeat()) ShowPage(pageControl);
  } else if (MenuItem(72, 24, 48, "グラフィックに関する項目")) {
    if (ConfirmRepeat()) ShowPage(pageGraphic);
  } else if (MenuItem(128, 24, 48, "サウンドに関する項目")) {
    if (ConfirmRepeat()) ShowPage(pageSound);
  } else if (MenuItem(248, 24, 48, "その他の項目")) {
    if (ConfirmRepeat()) ShowPage(pageMisc);
  }
  if (MenuItem(184, 24, 56, "ウィンドウモードに関する項目")) {
    if (ConfirmRepeat()) ShowPage(pageWindow);
  }

  DrawPointer();
}
