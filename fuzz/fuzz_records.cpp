// The record file reader: any bytes either give a block whose check word holds or the defaults.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "data/records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ResetRecordTables();
  const bool accepted = ReadRecordBytes({data, size});
  if (accepted && RecordCheckWord(records) != records.checkWord) std::abort();
  if (!accepted && records.ngScoreTable[0].score != 100) std::abort();
  const auto bytes = EncodeRecordBlock(records);
  if (accepted && !std::equal(bytes.begin(), bytes.end(), data)) std::abort();
  return 0;
}
