// The SDL backend: pictures through SDL_image.
#include <SDL2/SDL_image.h>

#include "platform/sdl/sdl_state.h"

namespace platform {

bool SdlPlatform::DecodePicture(const std::string& path, Picture32& out) {
  State& s = *state_;
  if (!s.imageInit) {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    s.imageInit = true;
  }
  SurfacePtr loaded(IMG_Load(path.c_str()));
  if (!loaded) return false;
  SurfacePtr argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb || argb->w <= 0 || argb->h <= 0) return false;
  out.width = argb->w;
  out.height = argb->h;
  out.pixels.resize(static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h));
  if (SDL_LockSurface(argb.get()) != 0) return false;
  const auto* base = static_cast<const std::uint8_t*>(argb->pixels);
  for (int row = 0; row < argb->h; ++row) {
    const auto* in = reinterpret_cast<const std::uint32_t*>(base + row * argb->pitch);
    std::copy(in, in + argb->w, out.pixels.begin() + static_cast<std::ptrdiff_t>(row) * argb->w);
  }
  SDL_UnlockSurface(argb.get());
  return true;
}

}  // namespace platform
