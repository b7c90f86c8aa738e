/*
 * Defines the shared application state and returns its parts to their defaults.
 */
#include "app/app.h"

AppState app;

void ResetAppState() {
  // The reference members of AppState rule out assigning it whole, so only its base is replaced.
  static_cast<AppRunState&>(app) = AppRunState{};
  programFolder = ProgramFolder{};
  ResetScene();
  frameColours = FrameColours{};
  platform::systemInfo = platform::SystemInfo{};
}
