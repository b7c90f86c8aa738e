/*
 * Defines the shared surfaces and frame colours; a surface holds no pixels until Create sizes it
 * and zeroes pixels and key.
 */
#include "render/surface.h"

FrameColours frameColours;
Surface frameSurface;
Surface wallSurface;
Surface blockSheet;
Surface gaugeSheet;
Surface effectSheet;
Surface fontSheet;
Surface hfontSheet;

void Surface::Create(std::int32_t w, std::int32_t h) {
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  width = w;
  height = h;
  pitch = w;
  colorKey = 0;
  pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
}
