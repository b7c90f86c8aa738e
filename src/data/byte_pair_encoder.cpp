/*
 * Shrinks data by repeatedly swapping the most frequent pair of adjacent bytes for a byte value
 * the block does not use, and packs members into an archive image. CompressBytePairs cuts the
 * input into blocks, and EncodeBlock appends a pair table, a length and the reduced bytes for
 * each. BuildArchive uses it when method is 1, then lays out header, entries and data. The table
 * layout must stay in step with ExpandBytePairs.
 */
#include "data/byte_pair_encoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "base/byte_io.h"
#include "data/qda_archive.h"

namespace {

// Pairs nest at most this deep, well inside the expander's stack of 256 pending codes.
constexpr std::int32_t kMaxPairDepth = 64;
// A pair must occur this often to pay for its table entry.
constexpr std::int32_t kMinPairCount = 4;

// A code whose left entry equals itself is a literal; any other code stands for left followed by
// right. Rounds go on until no code is free, fewer than two bytes remain or no pair qualifies.
void EncodeBlock(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& out) {
  std::vector<std::uint8_t> buffer(input.begin(), input.end());
  std::array<std::uint8_t, 256> left{};
  std::array<std::uint8_t, 256> right{};
  std::array<std::int32_t, 256> depth{};
  std::array<bool, 256> used{};
  for (std::size_t c = 0; c < 256; ++c) left[c] = static_cast<std::uint8_t>(c);
  for (std::uint8_t byte : buffer) used[byte] = true;

  std::vector<std::int32_t> counts(65536);
  while (buffer.size() >= 2) {
    std::size_t freeCode = 256;
    for (std::size_t c = 0; c < 256; ++c) {
      if (!used[c]) {
        freeCode = c;
        break;
      }
    }
    if (freeCode == 256) break;
    std::size_t lastCounted = SIZE_MAX;
    for (std::size_t i = 0; i + 1 < buffer.size(); ++i) {
      // Runs like "aaaa" hold one replaceable pair per two bytes, not one per position.
      if (buffer[i] == buffer[i + 1] && i > 0 && lastCounted == i - 1 &&
          buffer[i - 1] == buffer[i]) {
        continue;
      }
      ++counts[(buffer[i] << 8) | buffer[i + 1]];
      lastCounted = i;
    }
    // Only pairs that occur are visited; the lowest pair value wins a tie, so output is stable.
    std::int32_t best = -1;
    std::int32_t bestCount = 0;
    for (std::size_t i = 0; i + 1 < buffer.size(); ++i) {
      const std::int32_t pair = (buffer[i] << 8) | buffer[i + 1];
      const std::int32_t count = counts[static_cast<std::size_t>(pair)];
      if (count < kMinPairCount || count < bestCount) continue;
      if (count == bestCount && pair >= best) continue;
      const std::int32_t a = pair >> 8;
      const std::int32_t b = pair & 0xFF;
      // Expanding a code of depth d leaves at most d + 1 codes pending, so 64 levels need 65 stack
      // places.
      if (std::max(depth[a], depth[b]) + 1 > kMaxPairDepth) continue;
      best = pair;
      bestCount = count;
    }
    // Clears just the cells this round touched. It has to run before buffer changes, since the
    // pairs still in buffer tell which cells those are.
    for (std::size_t i = 0; i + 1 < buffer.size(); ++i) {
      counts[static_cast<std::size_t>((buffer[i] << 8) | buffer[i + 1])] = 0;
    }
    if (best < 0) break;
    const auto a = static_cast<std::uint8_t>(best >> 8);
    const auto b = static_cast<std::uint8_t>(best & 0xFF);
    std::size_t w = 0;
    // w never passes r, so the buffer can be rewritten in place. With the pair "aa", "aaaaa"
    // becomes two codes and one "a".
    for (std::size_t r = 0; r < buffer.size();) {
      if (r + 1 < buffer.size() && buffer[r] == a && buffer[r + 1] == b) {
        buffer[w++] = static_cast<std::uint8_t>(freeCode);
        r += 2;
      } else {
        buffer[w++] = buffer[r++];
      }
    }
    buffer.resize(w);
    left[freeCode] = a;
    right[freeCode] = b;
    depth[freeCode] = std::max(depth[a], depth[b]) + 1;
    // A code is never given back, even if its byte has vanished from the buffer, because other
    // table entries may refer to it.
    used[freeCode] = true;
  }

  // Pair table: a skip byte (128 + run - 1) over literal codes, which is always followed by one
  // entry unless it reaches code 256; otherwise a count byte and up to 128 pair entries.
  std::size_t code = 0;
  while (code < 256) {
    std::size_t run = 0;
    while (code + run < 256 && run < 128 && left[code + run] == code + run) ++run;
    if (run > 0) {
      // A block without pairs gets the table 255, 128, 254: skip codes 0 to 127, a literal entry
      // for 128, skip 129 to 255.
      out.push_back(static_cast<std::uint8_t>(run + 127));
      code += run;
      if (code == 256) break;
      out.push_back(left[code]);
      if (left[code] != code) out.push_back(right[code]);
      ++code;
      continue;
    }
    std::size_t pairs = 0;
    while (code + pairs < 256 && pairs < 128 && left[code + pairs] != code + pairs) ++pairs;
    // Stored as the count minus one, so 0 to 127 mean 1 to 128 entries and larger values remain
    // for skips.
    out.push_back(static_cast<std::uint8_t>(pairs - 1));
    for (std::size_t i = 0; i < pairs; ++i, ++code) {
      out.push_back(left[code]);
      out.push_back(right[code]);
    }
  }
  AppendU32(out, static_cast<std::uint32_t>(buffer.size()));
  out.insert(out.end(), buffer.begin(), buffer.end());
}

}  // namespace

std::vector<std::uint8_t> CompressBytePairs(std::span<const std::uint8_t> data,
                                            std::size_t blockSize) {
  std::vector<std::uint8_t> out;
  // Zero asks for one single block.
  if (blockSize == 0) blockSize = data.size();
  for (std::size_t start = 0; start < data.size(); start += blockSize) {
    const std::size_t length = std::min(blockSize, data.size() - start);
    EncodeBlock(data.subspan(start, length), out);
  }
  return out;
}

std::vector<std::uint8_t> BuildArchive(std::uint32_t method,
                                       const std::vector<ArchiveMember>& members) {
  std::vector<std::vector<std::uint8_t>> stored;
  stored.reserve(members.size());
  for (const ArchiveMember& member : members) {
    stored.push_back(method == 1 ? CompressBytePairs(member.data) : member.data);
  }
  std::vector<std::uint8_t> out(kQdaHeaderSize + members.size() * kQdaEntrySize);
  WriteU32(out, 0, method);
  std::memcpy(out.data() + 4, "QDA0", 4);
  WriteU32(out, 8, static_cast<std::uint32_t>(members.size()));
  for (std::size_t i = 0; i < members.size(); ++i) {
    const std::size_t entry = kQdaHeaderSize + i * kQdaEntrySize;
    // The earlier members are already appended, so the present size of out is where this member's
    // data will start.
    WriteU32(out, entry, static_cast<std::uint32_t>(out.size()));
    WriteU32(out, entry + 4, static_cast<std::uint32_t>(stored[i].size()));
    WriteU32(out, entry + 8, static_cast<std::uint32_t>(members[i].data.size()));
    const std::string& name = members[i].name;
    // At most 255 bytes are copied into the zero-filled entry, so the name stays terminated.
    std::memcpy(out.data() + entry + 12, name.data(), std::min(name.size(), kQdaNameSize - 1));
    out.insert(out.end(), stored[i].begin(), stored[i].end());
  }
  return out;
}
