// The stage loader over an arbitrary stage member (or an archive holding one): what it accepts
// must come out with every cell value and two-cell link safe for the game.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "data/qda_archive.h"
#include "data/stage_data.h"
#include "data/themes.h"

namespace {

void Load(std::span<const std::uint8_t> member) {
  if (CheckStageMember(member) != smAccepted) return;
  const auto image = std::make_unique<StageImage>();
  ReadStageMember(member, *image);
  for (const StageProblem& problem : CheckStageImage(*image)) {
    if (problem.column >= 0) std::abort();  // a cell problem survived the loader
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  Load(bytes);
  try {
    const std::vector<std::uint8_t> member = ExtractFromMemory(bytes, "blockstg.bss");
    Load(member);
  } catch (const EQDAError&) {
  }
  return 0;
}
