// The main window's event handlers: mouse buttons, keys and hot keys, activation.
#pragma once

#include <cstdint>
#include <string_view>

#include "input/input.h"
#include "platform/platform.h"

// Keeps no data of its own: its handlers work on the shared input, settings and app state, so one
// object serves the whole program.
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

// Works in mouse mode too, for the hot keys, whereas FormKeyUp does nothing outside keyboard mode.
void FormKeyDown(platform::Key key, std::uint8_t modifiers);
void FormKeyUp(platform::Key key);
void FormMouseDown(platform::MouseButton button);
void FormMouseUp(platform::MouseButton button);
