// The SDL backend's system calls on Linux: fontconfig, fluidsynth's sound font, /dev.
#include "platform/desktop.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#include <sys/wait.h>
#endif

#include <cerrno>
#include <csignal>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Any General MIDI sound font a package provides through Debian's alternative, else the one
// most systems have.
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/default-GM.sf2";
constexpr const char* kFallbackSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

// A few of the kana and kanji every help text uses: a font without them cannot draw Japanese.
constexpr std::array<FcChar32, 5> kJapaneseSample = {0x3042, 0x30A2, 0x3002, 0x65E5, 0x672C};

bool CoversJapanese(FcPattern* font) {
  FcCharSet* charset = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch || charset == nullptr) {
    return false;
  }
  for (FcChar32 ch : kJapaneseSample) {
    if (FcCharSetHasChar(charset, ch) == FcFalse) return false;
  }
  return true;
}

std::string FileOf(FcPattern* font) {
  FcChar8* path = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch || path == nullptr) return "";
  return reinterpret_cast<const char*>(path);
}

FcPattern* JapanesePattern(const std::string& familyName) {
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return nullptr;
  if (!familyName.empty()) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyName.c_str()));
  }
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

// The synthesizer's log goes nowhere: a file it cannot read is named once by the game instead.
void DropSynthesizerMessage(int, const char*, void*) {}

}  // namespace

// fontconfig knows each font's characters: the coverage check of the backend is not needed, and
// the fonts of the system are all there is (the Linux packages bundle none).
FontFile LocateFontFile(const std::string& familyName, const std::string&, CoverageCheck) {
  FontFile found;
  if (FcInit() == FcFalse) return found;
  // The named font, or what the configuration puts in its place.
  if (FcPattern* pattern = JapanesePattern(familyName)) {
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
      found.path = FileOf(match);
      found.coversJapanese = CoversJapanese(match);
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
  }
  if (found.coversJapanese) return found;
  // Any installed font that really draws Japanese, best first.
  if (FcPattern* pattern = JapanesePattern("")) {
    FcResult result = FcResultNoMatch;
    if (FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result)) {
      for (int i = 0; i < fonts->nfont; ++i) {
        if (!CoversJapanese(fonts->fonts[i])) continue;
        const std::string path = FileOf(fonts->fonts[i]);
        if (path.empty()) continue;
        found.path = path;
        found.coversJapanese = true;
        break;
      }
      FcFontSetDestroy(fonts);
    }
    FcPatternDestroy(pattern);
  }
  return found;
}

const char* JapaneseFontAdvice() { return "install fonts-ipafont-gothic"; }

void ReleaseFontSearch() { FcFini(); }

// MIDI goes through fluidsynth, which needs a General MIDI sound font.
MidiSynthesizer ChooseMidiSynthesizer(const std::string&) {
  MidiSynthesizer synthesizer;
  if (std::getenv("SDL_SOUNDFONTS") != nullptr) return synthesizer;
  for (const char* font : {kSoundFont, kFallbackSoundFont}) {
    if (access(font, R_OK) == 0) {
      synthesizer.soundFonts = font;
      break;
    }
  }
  return synthesizer;
}

bool HasMidiOutput() { return true; }  // the mixer's own synthesizer plays through SDL's output

// SDL_mixer links fluidsynth itself; its log is redirected through the library's own call when
// the library is there (looked up, so the game does not depend on it).
void SilenceSynthesizerLog() {
  using LogFunction = void (*)(int, const char*, void*);
  using SetLogFunction = LogFunction (*)(int, LogFunction, void*);
  void* symbol = dlsym(RTLD_DEFAULT, "fluid_set_log_function");
  if (symbol == nullptr) return;
  SetLogFunction setLog = nullptr;
  std::memcpy(&setLog, &symbol, sizeof setLog);
  for (int level = 0; level <= 4; ++level) setLog(level, DropSynthesizerMessage, nullptr);
}

QuietStandardError::QuietStandardError() {
  std::fflush(stderr);
  saved_ = dup(STDERR_FILENO);
  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved_ >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
  if (nowhere >= 0) close(nowhere);
}

QuietStandardError::~QuietStandardError() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
}

bool HasGraphicsDevice() {
  if (access("/dev/nvidiactl", F_OK) == 0) return true;
  DIR* dir = opendir("/dev/dri");
  if (dir == nullptr) return false;
  bool found = false;
  while (const dirent* entry = readdir(dir)) {
    if (std::strncmp(entry->d_name, "card", 4) == 0 ||
        std::strncmp(entry->d_name, "renderD", 7) == 0) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

#if defined(__linux__)
namespace {
// The game's end reaches the copy as SIGTERM: its group, SDL's box child with it, goes.
void EndBoxGroup(int) { kill(0, SIGKILL); }
}  // namespace

bool ShowWarningFromCopy(const std::string& caption, const std::string& text, const char* option) {
  const pid_t game = getpid();
  std::string optionArg = option;
  std::string captionArg = caption;
  std::string textArg = text;
  char program[] = "/proc/self/exe";
  char* const argv[] = {program, optionArg.data(), captionArg.data(), textArg.data(), nullptr};
  const pid_t copy = fork();
  if (copy < 0) return false;
  if (copy == 0) {
    // Only calls that are safe between fork and exec. The copy gets a group of its own, which
    // SDL's child joins, and a signal when the game's thread ends, however it ends.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != game) _exit(1);
    execv(program, argv);
    _exit(127);
  }
  int status = 0;
  while (waitpid(copy, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void EndBoxWithGame() { std::signal(SIGTERM, EndBoxGroup); }
#else
bool ShowWarningFromCopy(const std::string&, const std::string&, const char*) { return false; }
void EndBoxWithGame() {}
#endif

}  // namespace platform
