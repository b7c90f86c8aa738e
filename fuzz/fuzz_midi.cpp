// The MIDI check that stands between a music file and the synthesizer.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/midi_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  std::string reason;
  platform::LooksLikeMidi(bytes);
  platform::CheckMidiFile(bytes, reason);
  return 0;
}
