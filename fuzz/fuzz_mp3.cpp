// The walk through an MP3 file's frames that tells the player of damage: any bytes give an
// answer, and a damage found lies inside the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/mp3_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  if (platform::FindMp3Damage(std::span<const std::uint8_t>(data, size), at) && at > size) {
    std::abort();
  }
  return 0;
}
