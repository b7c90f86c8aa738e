// The MIDI check that stands between a music file and the synthesizer. It runs on the game's
// thread when a piece starts, so it must itself be quick: any input is judged within a second of
// processor time (not of the clock: the fuzzer shares the machine).
// Its corpus holds pieces that parse but would not play in real time (too many tracks, a tempo
// of 1 microsecond, notes crowded into a moment, too many notes held), which it refuses.
#include <ctime>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/midi_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  std::string reason;
  platform::LooksLikeMidi(bytes);
  const std::clock_t start = std::clock();
  const bool passes = platform::CheckMidiFile(bytes, reason);
  if (std::clock() - start > CLOCKS_PER_SEC) std::abort();
  if (!passes && reason.empty()) std::abort();
  return 0;
}
