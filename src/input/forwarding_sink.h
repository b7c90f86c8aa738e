// The base of every wrapper of an event sink (the pad, the taps, the recorder): each kind of
// event goes on to the wrapped sink unless the wrapper handles it itself, so an event added to
// the sink cannot be lost on its way to the game. tests/layers/check_sink_forwarding.py keeps
// this list complete.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"

class ForwardingSink : public platform::EventSink {
 public:
  explicit ForwardingSink(platform::EventSink& target) : target_(target) {}
  void OnPadDown(platform::PadButton button) override { target_.OnPadDown(button); }
  void OnPadUp(platform::PadButton button) override { target_.OnPadUp(button); }
  void OnKeyDown(platform::Key key, std::uint8_t modifiers) override {
    target_.OnKeyDown(key, modifiers);
  }
  void OnKeyUp(platform::Key key) override { target_.OnKeyUp(key); }
  void OnMouseDown(platform::MouseButton button) override { target_.OnMouseDown(button); }
  void OnMouseUp(platform::MouseButton button) override { target_.OnMouseUp(button); }
  void OnActivate() override { target_.OnActivate(); }
  void OnDeactivate() override { target_.OnDeactivate(); }
  void OnQuit() override { target_.OnQuit(); }
  void OnText(std::string_view utf8) override { target_.OnText(utf8); }

 protected:
  platform::EventSink& target_;
};
