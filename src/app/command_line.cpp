/*
 * Turns the program's arguments into a CommandLine in one pass from left to right, then refuses
 * options that exclude each other, so the order they were given in does not matter there. Options
 * with a required value share one helper that takes the next argument, and numbers must fill their
 * whole text. The first problem ends the parse with a message in error, and out keeps what was
 * stored before it. Nothing is carried out here: RunGame acts on the filled struct.
 */
#include "app/command_line.h"

#include <charconv>

#include "base/line_reader.h"

namespace {

// The whole text must be the number: "12x" stops at the x and fails, though value then already
// holds 12. Empty text, a leading space or plus sign, and a number outside T's range fail too, as
// does a minus sign when T is unsigned.
template <typename T>
bool ParseNumber(const std::string& text, T& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

}  // namespace

const char* CommandLineHelp() {
  return "Usage: pelmarix [options]\n"
         "  --window              start in window mode (remembered like the W key)\n"
         "  --headless            run without a window or sound device (tests)\n"
         "  --seed N              seed the random generator with N instead of the clock\n"
         "  --frames N            end the game in order after N frames\n"
         "  --dump-frame N:PATH   write the frame shown at frame N as a 24-bit BMP (repeatable)\n"
         "  --dump-state PATH     write a key=value summary of the game at exit\n"
         "  --input SCRIPT        feed input from a script of 'FRAME ACTION ARGS' lines\n"
         "  --record FILE         record the game for replay\n"
         "  --replay FILE         watch a recording in the window (Space pauses, Right held\n"
         "                        plays four times faster, Esc ends); with --headless, check it\n"
         "                        and fail at the first frame that differs\n"
         "  --list-replays        list the kept recordings of the replay folder\n"
         "  --submit FILE         send a kept record game to the score server, print its answer\n"
         "  --server URL          the score server of --submit (else [Scores] Server=)\n"
         "  --play THEME[:STAGE]  start a game of a theme (or one stage of it) at once\n"
         "  --edit THEME          open the stage editor on a theme of the stage folder (a new\n"
         "                        name starts a new theme); --edit alone lets you choose one\n"
         "  --autoplay            the computer plays (for recording test games)\n"
         "  --autoplay=human      the computer plays like a person (for measuring stages)\n"
         "  --version             print the version and exit\n"
         "  --help                show this text\n";
}

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i onto the value, so the loop does not read it as an option. The value is taken as it
    // stands, even when it begins with "--".
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) {
        error = QuotedText(a) + " needs a value";
        return false;
      }
      into = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      // Only a flag: the parse goes on, and a bad option after it still fails.
      out.help = true;
    } else if (a == "--version") {
      out.version = true;
    } else if (a == "--headless") {
      out.headless = true;
    } else if (a == "--autoplay" || a == "--autoplay=human") {
      out.autoplay = true;
      // Assigned both ways, so the last of several --autoplay options decides the style.
      out.autoplayHuman = a == "--autoplay=human";
    } else if (a == "--list-replays") {
      out.listReplays = true;
    } else if (a == "--submit") {
      if (!value(out.submitPath)) return false;
    } else if (a == "--server") {
      if (!value(out.scoreServer)) return false;
    } else if (a == "--window") {
      out.window = true;
    } else if (a == "--seed") {
      if (!value(v) || !ParseNumber(v, out.seed)) {
        // A missing value has already set its own message, which is kept. This counts on error
        // being empty on entry.
        if (error.empty()) error = "--seed needs a number";
        return false;
      }
      out.hasSeed = true;
    } else if (a == "--frames") {
      // Signed, so that "-5" parses and is then refused: the frame loop takes a negative count as
      // no limit. 0 is allowed and runs no frame.
      std::int64_t n = 0;
      if (!value(v) || !ParseNumber(v, n) || n < 0) {
        if (error.empty()) error = "--frames needs a number of frames";
        return false;
      }
      out.run.stopAfterFrames = n;
    } else if (a == "--dump-frame") {
      if (!value(v)) return false;
      // The first colon splits, so the path may hold more: "5:C:/a.bmp" gives frame 5 and
      // "C:/a.bmp".
      const auto colon = v.find(':');
      FrameDump dump;
      if (colon == std::string::npos || !ParseNumber(v.substr(0, colon), dump.frame) ||
          colon + 1 >= v.size()) {
        error = "--dump-frame needs FRAME:PATH";
        return false;
      }
      dump.path = v.substr(colon + 1);
      out.run.frameDumps.push_back(dump);
    } else if (a == "--dump-state") {
      if (!value(out.dumpStatePath)) return false;
    } else if (a == "--record") {
      if (!value(out.recordPath)) return false;
    } else if (a == "--replay") {
      if (!value(out.replayPath)) return false;
    } else if (a == "--input") {
      if (!value(out.inputScriptPath)) return false;
    } else if (a == "--edit") {
      // Alone (last, or before another option) it opens the theme chooser: what a menu entry
      // or a shortcut runs.
      out.edit = true;
      // Looks ahead without consuming, so in "--edit --window" the second option is still read on
      // the next turn.
      if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
        out.editChooser = true;
      } else {
        out.editTheme = args[++i];
      }
    } else if (a == "--play") {
      if (!value(v)) return false;
      const auto colon = v.find(':');
      out.playTheme = v.substr(0, colon);
      // Clears the stage of an earlier --play: "--play A:3 --play B" starts a normal game of B.
      out.playStage = 0;
      // A stage of 0 is refused when written out, because 0 stands for the normal game.
      if (colon != std::string::npos && (!ParseNumber(v.substr(colon + 1), out.playStage) ||
                                         out.playStage < 1 || out.playStage > 16)) {
        error = "--play THEME:STAGE needs a stage from 1 to 16";
        return false;
      }
      if (out.playTheme.empty()) {
        error = "--play needs a theme name";
        return false;
      }
    } else {
      error = "unknown option " + QuotedText(a);
      return false;
    }
  }
  if (out.autoplay && !out.replayPath.empty()) {
    error = "--autoplay and --replay cannot be used together";
    return false;
  }
  if (out.edit && (!out.playTheme.empty() || !out.replayPath.empty() || !out.recordPath.empty() ||
                   out.autoplay)) {
    error = "--edit cannot be used with --play, --record, --replay or --autoplay";
    return false;
  }
  // RunGame starts no recording during a replay, so the --record file would never be written.
  if (!out.recordPath.empty() && !out.replayPath.empty()) {
    error = "--record and --replay cannot be used together";
    return false;
  }
  return true;
}
