// What the SDL backend needs of the operating system beside SDL: finding a font file, setting
// up the music synthesizer, quieting a library's standard error, telling a graphics device is
// there. One implementation per system (platform/posix/desktop.cpp,
// platform/windows/desktop.cpp), chosen by the build; none of them includes SDL.
#pragma once

#include <string>

namespace platform {

struct FontFile {
  std::string path;
  bool coversJapanese = false;
};
// Tells whether a font file draws Japanese; the backend answers with its own font reader.
using CoverageCheck = bool (*)(const std::string& path);

// The font file for a family name and Japanese text: the family's own when it draws Japanese,
// else the system's Japanese fonts, else the one in bundledFolder (a folder ending in '/'), else
// the family's own without Japanese (coversJapanese false); path "" when no font is known at all.
FontFile LocateFontFile(const std::string& familyName, const std::string& bundledFolder,
                        CoverageCheck coversJapanese);
// What the player can do when no font draws Japanese, in a few words.
const char* JapaneseFontAdvice();
// Frees what the font search keeps (once, at shutdown).
void ReleaseFontSearch();

// How MIDI music is played. Each field that is set is applied before the mixer opens.
struct MidiSynthesizer {
  std::string soundFonts;      // for SDL_SOUNDFONTS, when it is unset
  std::string timidityConfig;  // for the mixer's own synthesizer
  bool native = false;         // through the system's synthesizer, past SDL's mixer
};
MidiSynthesizer ChooseMidiSynthesizer(const std::string& dataFolder);
// False when the system's synthesizer has no output to play through. Asked when a MIDI file
// first plays, not before: asking loads the system's MIDI drivers.
bool HasMidiOutput();
// Sends the synthesizer library's log nowhere, where it has one.
void SilenceSynthesizerLog();

// While one lives, standard error goes nowhere (a decoder that writes a line per bad frame).
class QuietStandardError {
 public:
  QuietStandardError();
  ~QuietStandardError();
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

// Shows a warning box from a copy of the game started with `option`, caption and text, and waits
// for it: a box of the copy's goes with the game however the game ends. False where the system
// does not do it this way, or the copy could not start: the caller shows the box itself.
bool ShowWarningFromCopy(const std::string& caption, const std::string& text, const char* option);
// In that copy: the end of the game takes the copy and its box with it.
void EndBoxWithGame();

// A graphics device drives the screen: without one, OpenGL can only be a software rasteriser.
bool HasGraphicsDevice();

}  // namespace platform
