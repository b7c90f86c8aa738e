// The SDL backend: the window's icon.
#include "platform/sdl/sdl_state.h"

namespace platform {

namespace {

// Window systems show icons of a few dozen pixels; a huge picture is a broken file, not an icon.
constexpr std::int32_t kMaxIconSide = 1024;

}  // namespace

void SdlPlatform::SetWindowIcon(const Picture32& icon) {
  State& s = *state_;
  if (!s.window || icon.width <= 0 || icon.height <= 0 || icon.width > kMaxIconSide ||
      icon.height > kMaxIconSide ||
      icon.pixels.size() != static_cast<std::size_t>(icon.width) * icon.height) {
    return;
  }
  // SDL copies the pixels; the surface only borrows them for the call.
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(icon.pixels.data()), icon.width, icon.height, 32,
      icon.width * static_cast<int>(sizeof(std::uint32_t)), SDL_PIXELFORMAT_ARGB8888));
  if (surface) SDL_SetWindowIcon(s.window.get(), surface.get());
}

}  // namespace platform
