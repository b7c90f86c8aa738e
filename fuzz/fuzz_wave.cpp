// The wave file header reader that checks every sound effect before the mixer loads it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/mixer_gain.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::WaveInfo info;
  std::string problem;
  if (platform::ParseWaveHeader(data, size, info, problem)) platform::WaveDurationMs(info);
  return 0;
}
