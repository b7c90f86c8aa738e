// Archive extraction over arbitrary bytes: the directory and the stage member.
#include <cstddef>
#include <cstdint>
#include <span>

#include "data/qda_archive.h"

// Reads the directory, then extracts members by name; an exception other than EQDAError escapes
// and ends the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> archive(data, size);
  try {
    const QdaDirectory directory = ReadArchiveDirectory(archive);
    for (const QdaEntryInfo& entry : directory.entries) {
      // Caught per entry, so one bad member does not stop the rest.
      try {
        ExtractFromMemory(archive, entry.name);
      } catch (const EQDAError&) {
      }
    }
    // Also tried when the directory lists no such name.
    ExtractFromMemory(archive, "BLOCKSTG.BSS");
  } catch (const EQDAError&) {
  }
  return 0;
}
