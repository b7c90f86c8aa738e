#include "app/startup.h"

#include <cstdio>

#include "app/app.h"
#include "app/display.h"
#include "app/events.h"
#include "app/input_feed.h"
#include "audio/music.h"
#include "audio/sound_effects.h"
#include "base/game_paths.h"
#include "base/random.h"
#include "base/system.h"
#include "base/translation.h"
#include "data/records.h"
#include "data/stage_comments.h"
#include "data/themes.h"
#include "game/items.h"
#include "game/state.h"
#include "input/input.h"
#include "render/draw.h"
#include "render/sheets.h"
#include "render/surface.h"
#include "render/wallpaper.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "ui/system_text.h"
#include "ui/widgets.h"

const std::array<const char*, 20> kRequiredDataFiles = {
    "150font.bmp",  "150block.bmp",  "150gauge.bmp",  "150eff.bmp",    "150hfont2.bmp",
    "choicev.wav",  "enterv.wav",    "backv.wav",     "pausev.wav",    "break2v.wav",
    "hansyav.wav",  "bubuuv.wav",    "useitemv.wav",  "getitemv.wav",  "stclearv.wav",
    "redball2v.wav", "beamv2.wav",   "miss2v.wav",    "get1up.wav",    "1up.wav"};

namespace {

bool FileExists(const std::string& path) { return sys::IsRegularFile(path); }

void ProcessMessages() { ProcessWindowMessages(mainWindowEvents); }

}  // namespace

void ChooseLanguage() {
  // Only the one key here: the window does not exist yet. The second pass of ReadSettings reads
  // it again from the same file, so the value stays the one chosen with. The layout is found
  // here already, so that an installed game reads the player's own block.ini.
  app.appDir = platform::Current().ProgramDirectory();
  gamePaths = ResolveGamePaths(ReadPathEnvironment(app.appDir));
  settings.language = ReadLanguageSetting(LoadSettingsIni(SettingsFilePath()));
  SetGameLanguage(ChooseGameLanguage(settings.language, ReadLocaleEnvironment()), DataDir());
}

void FormCreate() {
  app.awaitingFirstActivation = true;
  settings.keyboardMode = false;
  app.displayReady = false;
  app.appDir = platform::Current().ProgramDirectory();
  gamePaths = ResolveGamePaths(ReadPathEnvironment(app.appDir));
  app.startupFailed = false;
  // Our display layer converts pixels, so every desktop counts as 16-bit.
  app.desktopBitsPerPixel = 16;
  for (const char* name : kRequiredDataFiles) {
    if (!FileExists(DataFilePath(name))) app.startupFailed = true;
  }
  // A sheet that is there but unreadable is as good as missing.
  for (const SheetFile& sheet : kSheetFiles) {
    const std::string path = app.appDir + "data/" + sheet.name;
    std::string reason;
    if (FileExists(path) && !CheckSheetFile(path, sheet.width, sheet.height, reason)) {
      std::fprintf(stderr, "pelmarix: %s: %s\n", path.c_str(), reason.c_str());
      app.startupFailed = true;
    }
  }
  if (app.startupFailed) {
    platform::Current().ShowWarning(
        std::string(Translate("ぱるまり")),
        std::string(Translate("必要なBMP、Waveファイルが見つかりません。\n"
                              "圧縮ファイルの解凍に失敗している可能性があります。")));
  }
  platform::Current().SetMusicLoop(true);
}

void DDDD1Init(const StartupOptions& options) {
  auto& p = platform::Current();
  const std::string iniPath = SettingsFilePath();
  ReadDisplaySettings(iniPath);
  CheckFullScreenMode(settings.fullScreenXRes, settings.fullScreenYRes);
  ProcessMessages();
  ReadSettings(iniPath, UserDataDir());
  StartPictureLoader();
  if (options.forceWindowMode) settings.windowMode = true;
  if (app.startupFailed) {
    RequestTermination();
    return;
  }
  ApplyMusicVolume();
  // The desktop icon's picture, before the window shows; without the file the window has none.
  if (platform::Picture32 icon; p.DecodePicture(DataFilePath("icon.png"), icon)) {
    p.SetWindowIcon(icon);
  }
  input.cursorReleased = false;
  if (!ApplyDisplayMode()) {
    // Never a black window: the player is told, as for a missing full-screen mode.
    RefuseDisplayMode();
    RequestTermination();
    return;
  }
  ProcessMessages();
  BlankDisplayBuffers();
  app.osName = p.OsName();
  app.isNt5OrLater = true;

  CreateSurfaces(settings.wallpaperType);
  ProcessMessages();
  LoadFontSheet(DataFilePath("150font.bmp"));
  DrawLoadingPicture();
  PutFastWrapper(frameSurface, 0, 0, {0, 0, 320, 240});
  p.Flip();
  ProcessMessages();
  ResetComments();
  LoadOtherSheets(DataDir() + "data/");
  PrepareWallpaperSurface();
  app.backgroundPixel =
      PixelFromRgb(static_cast<std::uint32_t>(settings.backRed) & 0xFF,
                   static_cast<std::uint32_t>(settings.backGreen) & 0xFF,
                   static_cast<std::uint32_t>(settings.backBlue) & 0xFF);
  app.blackPixel = PixelFromRgb(0, 0, 0);
  LoadSoundEffects(DataDir());
  // The font is found now rather than in the first frame that shows a help line.
  PrepareJapaneseText();
  ComputePresentGeometry();
  ClampStartupSettings();
  ResetGameState();
  itemSlotKeyHandler = SelectItemSlot;
  pendingMessagesHandler = ProcessMessages;
  ResetWidgets();
  p.ShowSystemCursor(false);

  app.frameTick32 = 0;
  app.framesThisSecond = 0;
  app.currentFps = 0;
  app.fpsClockStart = p.Milliseconds();
  app.lastFrameTime = app.fpsClockStart;
  input.confirmHeld = false;
  input.cancelHeld = false;
  input.escapeRequest = false;

  ResetRecordTables();
  // Folder names are lower case, as every path of the game spells them. In the installed layout
  // these are the player's folders, where the player adds themes, music and wallpapers.
  for (const char* folder : {"stage", "record", "music", "wall"})
    MakeFolder(UserDataDir() + folder);
  SeedRandom(options.hasSeed ? options.seed : p.ClockSeed());
  ScanThemes();  // also re-links the Music and Wall settings to the sorted list
  PlayMenuMusic("title");
  BlankDisplayBuffers();
  app.sceneId = scTitle;
  app.returnScene = scTitle;
  ConfineCursor();
  app.displayReady = true;
}

void FormDestroy() {
  input.cursorReleased = true;
  ConfineCursor();
  // The recording ends with the last frame: messages of the shutdown are not part of it.
  FinishRecording();
  SaveSettings(SettingsFilePath());  // a failed write is reported by the settings file code
  ProcessMessages();
}

void DDDD1Destroy() {
  for (Surface* s : {&frameSurface, &wallSurface, &blockSheet, &gaugeSheet, &effectSheet,
                     &fontSheet, &hfontSheet}) {
    *s = Surface{};
  }
}
