// The SDL backend's system calls in a web browser: the page has no font list and no
// synthesizer, so the game carries both (a Japanese font, a timidity patch set in its data).
#include "platform/desktop.h"

#include <cstdlib>
#include <string>

#include "base/system.h"

namespace platform {

namespace {

constexpr char kBundledFont[] = "ipag.ttf";

}  // namespace

// The bundled font draws the Latin letters too, so it stands in for every family name.
FontFile LocateFontFile(const std::string&, const std::string& bundledFolder,
                        CoverageCheck coversJapanese) {
  FontFile found;
  const std::string path = bundledFolder + kBundledFont;
  if (!sys::IsRegularFile(path)) return found;
  found.path = path;
  found.coversJapanese = coversJapanese == nullptr || coversJapanese(path);
  return found;
}

const char* JapaneseFontAdvice() { return "the page's data lacks data/fonts/ipag.ttf"; }

void ReleaseFontSearch() {}

// The mixer's own synthesizer, with the patch set the build picked for the game's music.
MidiSynthesizer ChooseMidiSynthesizer(const std::string& dataFolder) {
  MidiSynthesizer synthesizer;
  if (std::getenv("TIMIDITY_CFG") == nullptr) {
    synthesizer.timidityConfig = dataFolder + "timidity/timidity.cfg";
  }
  return synthesizer;
}

bool HasMidiOutput() { return true; }

void SilenceSynthesizerLog() {}

// Standard error is the browser's console: nothing there disturbs the player.
QuietStandardError::QuietStandardError() { saved_ = -1; }

QuietStandardError::~QuietStandardError() { saved_ = -1; }

// WebGL is the page's graphics device.
bool HasGraphicsDevice() { return true; }

// The page shows a box itself and ends with its tab: no copy of the game is started.
bool ShowWarningFromCopy(const std::string&, const std::string&, const char*) { return false; }
void EndBoxWithGame() {}

}  // namespace platform
