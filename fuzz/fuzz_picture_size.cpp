// Picture sizes read from headers before any decoding, for every format the game sizes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/picture_limits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  platform::PictureSize picture;
  std::string reason;
  for (const char* name : {"wall1.png", "wall1.tga"}) {
    if (platform::ReadPictureSize(bytes, name, picture)) {
      platform::PictureSizeAllowed(picture, reason);
    }
  }
  return 0;
}
