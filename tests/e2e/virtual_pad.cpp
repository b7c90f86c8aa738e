// Loaded into the game with LD_PRELOAD by pad.sh: plugs one of SDL's virtual game controllers
// into the running game and works it from a script, one step after another, counted in the
// frames the game plays while its window has the focus.
//
// The game reads the mouse once a frame (SDL_GetRelativeMouseState, in mouse control); this
// library stands in front of that call to count the frame, then hands it on to SDL. What it sets
// on the pad, SDL takes in at the next frame's event pump, exactly as a real pad's state.
//
// Script lines: FRAMES CONTROL... where a control is a, b, start (buttons), up, down, left, right
// (the d-pad) or stick=X,Y (the left stick's raw axes); "-" holds nothing. "#" starts a remark.
// PELMARIX_TEST_PAD names the script, PELMARIX_TEST_PAD_DONE the file written once it has run.
// SDL is looked up in the process, so any other program this library is loaded into is left as
// it is.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Step {
  int frames = 0;
  bool a = false;
  bool b = false;
  bool start = false;
  bool up = false;
  bool down = false;
  bool left = false;
  bool right = false;
  int stickX = 0;
  int stickY = 0;
};

// The next definition after this library's: SDL's own, when the program has SDL.
#define SDL_NEXT(name) reinterpret_cast<decltype(&name)>(dlsym(RTLD_NEXT, #name))

struct SdlCalls {
  decltype(&SDL_GetRelativeMouseState) relativeMouseState = SDL_NEXT(SDL_GetRelativeMouseState);
  decltype(&SDL_WasInit) wasInit = SDL_NEXT(SDL_WasInit);
  decltype(&SDL_GetKeyboardFocus) keyboardFocus = SDL_NEXT(SDL_GetKeyboardFocus);
  decltype(&SDL_JoystickAttachVirtual) attachVirtual = SDL_NEXT(SDL_JoystickAttachVirtual);
  decltype(&SDL_JoystickOpen) open = SDL_NEXT(SDL_JoystickOpen);
  decltype(&SDL_JoystickSetVirtualButton) setButton = SDL_NEXT(SDL_JoystickSetVirtualButton);
  decltype(&SDL_JoystickSetVirtualAxis) setAxis = SDL_NEXT(SDL_JoystickSetVirtualAxis);
  decltype(&SDL_GetError) error = SDL_NEXT(SDL_GetError);
};

struct PadScript {
  bool started = false;
  bool finished = false;
  std::vector<Step> steps;
  std::size_t step = 0;
  int framesLeft = 0;
  SDL_Joystick* joystick = nullptr;
};

PadScript script;

struct Control {
  const char* name;
  bool Step::*held;
  SDL_GameControllerButton button;
};

const Control kControls[] = {
    {"a", &Step::a, SDL_CONTROLLER_BUTTON_A},
    {"b", &Step::b, SDL_CONTROLLER_BUTTON_B},
    {"start", &Step::start, SDL_CONTROLLER_BUTTON_START},
    {"up", &Step::up, SDL_CONTROLLER_BUTTON_DPAD_UP},
    {"down", &Step::down, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {"left", &Step::left, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {"right", &Step::right, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
};

bool ReadScript(const char* path, std::vector<Step>& steps) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    Step s;
    if (!(words >> s.frames)) continue;
    for (std::string w; words >> w;) {
      bool* held = nullptr;
      for (const Control& c : kControls) {
        if (w == c.name) held = &(s.*c.held);
      }
      if (held != nullptr) {
        *held = true;
      } else if (w != "-" && std::sscanf(w.c_str(), "stick=%d,%d", &s.stickX, &s.stickY) != 2) {
        std::fprintf(stderr, "virtual pad: unknown control %s in %s\n", w.c_str(), path);
        return false;
      }
    }
    steps.push_back(s);
  }
  return true;
}

void Hold(const SdlCalls& sdl, const Step& s) {
  for (const Control& c : kControls) sdl.setButton(script.joystick, c.button, s.*c.held ? 1 : 0);
  sdl.setAxis(script.joystick, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(s.stickX));
  sdl.setAxis(script.joystick, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(s.stickY));
}

// Plugs the pad in once the game has started its controller support.
bool PlugIn(const SdlCalls& sdl) {
  const char* path = std::getenv("PELMARIX_TEST_PAD");
  if (path == nullptr || sdl.wasInit(SDL_INIT_GAMECONTROLLER) == 0) return false;
  script.started = true;
  if (!ReadScript(path, script.steps)) {
    std::fprintf(stderr, "virtual pad: cannot read the script %s\n", path);
    std::exit(2);
  }
  const int index = sdl.attachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                      SDL_CONTROLLER_BUTTON_MAX, 0);
  script.joystick = index < 0 ? nullptr : sdl.open(index);
  if (script.joystick == nullptr) {
    std::fprintf(stderr, "virtual pad: cannot plug in: %s\n", sdl.error());
    std::exit(2);
  }
  return true;
}

void NextFrame(const SdlCalls& sdl) {
  if (script.finished) return;
  if (!script.started && !PlugIn(sdl)) return;
  // Counted only with the focus: without it the game reads no pad.
  if (sdl.keyboardFocus() == nullptr) return;
  while (script.framesLeft == 0) {
    if (script.step == script.steps.size()) {
      Hold(sdl, Step{});
      script.finished = true;
      if (const char* done = std::getenv("PELMARIX_TEST_PAD_DONE")) {
        std::ofstream(done) << script.steps.size() << " steps\n";
      }
      return;
    }
    const Step& s = script.steps[script.step++];
    Hold(sdl, s);
    script.framesLeft = s.frames;
  }
  --script.framesLeft;
}

}  // namespace

extern "C" Uint32 SDL_GetRelativeMouseState(int* x, int* y) {
  static const SdlCalls sdl;
  if (sdl.relativeMouseState == nullptr) return 0;
  NextFrame(sdl);
  return sdl.relativeMouseState(x, y);
}
