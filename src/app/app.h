// Application state of start-up and the frame loop. The parts the layers below own live with
// them (the program folder in base, the scene state in game, the frame colours in render, the
// system in platform); AppState names them too, so that start-up, the frame loop and the tests
// read one struct.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/game_paths.h"
#include "base/wrap.h"
#include "game/scene.h"
#include "platform/platform.h"
#include "render/surface.h"

// What only the application itself keeps.
struct AppRunState {
  bool startupFailed = false;
  std::int32_t desktopBitsPerPixel = 16;
  bool awaitingFirstActivation = true;
  bool displayReady = false;
  std::int32_t framesThisSecond = 0;
  std::uint32_t fpsClockStart = 0;
  std::uint32_t lastFrameTime = 0;
  std::uint64_t frameNumber = 0;     // frames run since start-up (replays, --frames)
  bool screenshotRequested = false;  // key P: written after this frame's present
};

struct AppState : AppRunState {
  std::string& appDir = programFolder.appDir;  // program directory with a trailing '/'
  std::uint8_t& sceneId = scene.sceneId;
  std::uint8_t& returnScene = scene.returnScene;
  std::int32_t& sceneTimer = scene.sceneTimer;
  std::int32_t& currentFps = scene.currentFps;
  std::int32_t& frameTick32 = scene.frameTick32;
  bool& quitRequested = scene.quitRequested;
  std::array<ScorePopup, kEffectRingSize>& scorePopups = scene.scorePopups;
  std::int32_t& scorePopupIndex = scene.scorePopupIndex;
  std::uint16_t& backgroundPixel = frameColours.backgroundPixel;
  std::uint16_t& blackPixel = frameColours.blackPixel;
  std::string& osName = platform::systemInfo.osName;
  bool& isNt5OrLater = platform::systemInfo.isNt5OrLater;
};

extern AppState app;

// Every part, the layers' own included, back to its start.
void ResetAppState();
