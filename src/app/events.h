// The main window's event handlers: mouse buttons, keys and hot keys, activation.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"

class MainWindowEvents final : public platform::EventSink {
 public:
  void OnKeyDown(platform::Key key, std::uint8_t modifiers) override;
  void OnKeyUp(platform::Key key) override;
  void OnMouseDown(platform::MouseButton button) override;
  void OnMouseUp(platform::MouseButton button) override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnQuit() override;
  void OnText(std::string_view utf8) override;
};

extern MainWindowEvents mainWindowEvents;

void FormKeyDown(platform::Key key, std::uint8_t modifiers);
void FormKeyUp(platform::Key key);
void FormMouseDown(platform::MouseButton button);
void FormMouseUp(platform::MouseButton button);

// Called for the item keys Z, X, C, V, B, N, M (slots 0..6) during serve and play; set by the
// game module at start-up.
extern void (*itemSlotKeyHandler)(std::int32_t slot);
// Called for every key in the stage editor's scene, after the hot keys; set by the editor.
extern void (*sceneKeyHandler)(platform::Key key, std::uint8_t modifiers);
// Called with typed text while input.textEntry is on; set by the editor.
extern void (*sceneTextHandler)(std::string_view utf8);
