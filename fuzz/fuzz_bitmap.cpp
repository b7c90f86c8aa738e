// Feeds arbitrary bytes to the Windows bitmap reader, both into a small surface and through the
// full decoder.
#include <cstddef>
#include <cstdint>
#include <span>

#include "render/bitmap_file.h"
#include "render/surface.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  Surface surface;
  surface.Create(32, 16);
  ReadBitmapIntoSurface(bytes, surface);
  platform::Picture32 picture;
  DecodeBitmap(bytes, picture);
  return 0;
}
