/*
 * Finds a named member in a theme archive and returns its bytes, expanded where the archive is
 * packed. The stream, file and memory entry points wrap their input in a small source object
 * offering Size and Read, and the templates ReadDirectory and Extract work over either kind. Data
 * flows from the header to the member table, to the matching entry, to its bytes and, for method
 * 1, through ExpandBytePairs. Counts, offsets and sizes taken from the archive are checked against
 * the source's size or a fixed limit before memory is allocated or read with them.
 */
#include "data/qda_archive.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "base/byte_io.h"
#include "base/file_read.h"

namespace {

const char kNotArchiveMessage[] = "Quadruple D Archiveの扱えるデータではありません";

std::string NotFoundMessage(const std::string& name) {
  return "アーカイブ内には指定されたID '" + name + "' を持つデータが見つかりません";
}

[[noreturn]] void Fail(const std::string& message) { throw EQDAError(message); }

[[noreturn]] void FailPacked(const char* what) {
  Fail(std::string("圧縮データが壊れています: ") + what);
}

// Lower-cases ASCII letters of a code page 932 string; the second byte of a double-byte
// character is left alone, as the system's conversion does.
std::string LowerMemberName(const std::string& name) {
  // Bytes 83 41 stay as they are, because 41 is the second half of a character there, while a 41
  // standing alone becomes 61.
  std::string out = name;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(out[i]);
    if ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC)) {
      // A lead byte at the very end moves i past the size, which simply ends the loop.
      ++i;
    } else if (byte >= 'A' && byte <= 'Z') {
      out[i] = static_cast<char>(byte - 'A' + 'a');
    }
  }
  return out;
}

// Random access to the archive: a stream or a memory image.
class MemorySource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> data) : data_(data) {}
  std::uint64_t Size() const { return data_.size(); }
  // Does no range check of its own: callers compare offset and length with Size() first.
  void Read(std::uint64_t offset, std::span<std::uint8_t> out) const {
    if (out.empty()) return;
    std::memcpy(out.data(), data_.data() + offset, out.size());
  }

 private:
  std::span<const std::uint8_t> data_;
};

// Treats the stream's position at construction as offset 0, so an archive may start in the middle
// of a stream. The stream is borrowed and must outlive this object.
class StreamSource {
 public:
  explicit StreamSource(std::istream& stream) : stream_(stream) {
    base_ = stream_.tellg();
    // tellg gives -1 on a stream that has failed.
    if (base_ < 0) Fail("アーカイブを読めません");
    stream_.seekg(0, std::ios::end);
    const std::streamoff end = stream_.tellg();
    if (end < base_) Fail("アーカイブを読めません");
    size_ = static_cast<std::uint64_t>(end - base_);
  }
  std::uint64_t Size() const { return size_; }
  void Read(std::uint64_t offset, std::span<std::uint8_t> out) const {
    // seekg does nothing while the fail bit is set, so flags left by an earlier read are dropped
    // first.
    stream_.clear();
    stream_.seekg(base_ + static_cast<std::streamoff>(offset));
    stream_.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (static_cast<std::size_t>(stream_.gcount()) != out.size()) {
      Fail("アーカイブの読み込み中にファイルが途切れました");
    }
  }

 private:
  std::istream& stream_;
  std::streamoff base_ = 0;
  std::uint64_t size_ = 0;
};

// Source needs Size() and Read(offset, out). The table follows the header directly, one fixed-size
// record per member.
template <typename Source>
QdaDirectory ReadDirectory(const Source& source) {
  if (source.Size() < kQdaHeaderSize) {
    // Too short even for the magic: the same answer as a wrong magic.
    if (source.Size() < 8) Fail(kNotArchiveMessage);
    // Between 8 and 255 bytes the magic can still be read, so a cut-off archive gets a different
    // message from a file of another kind.
    std::array<std::uint8_t, 8> start{};
    source.Read(0, start);
    if (!IsArchiveHeader(start)) Fail(kNotArchiveMessage);
    Fail("アーカイブのヘッダが途中で切れています");
  }
  QdaHeader header{};
  source.Read(0, header);
  if (!IsArchiveHeader(header)) Fail(kNotArchiveMessage);
  QdaDirectory directory;
  directory.method = ReadU32(header, 0);
  // Dividing the room left avoids a product that could overflow. A source of 1000 bytes has room
  // for (1000 - 256) / 268 = 2 entries, so a count of 3 fails.
  const std::uint32_t count = ReadU32(header, 8);
  // Checked before anything is allocated for the table.
  if (count > (source.Size() - kQdaHeaderSize) / kQdaEntrySize) {
    Fail("アーカイブのメンバー表 (" + std::to_string(count) +
         " 件) がファイルの外にはみ出しています");
  }
  std::vector<std::uint8_t> table(static_cast<std::size_t>(count) * kQdaEntrySize);
  source.Read(kQdaHeaderSize, table);
  directory.entries.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::span<const std::uint8_t> entry(table.data() + i * kQdaEntrySize, kQdaEntrySize);
    QdaEntryInfo& info = directory.entries[i];
    info.dataOffset = ReadU32(entry, 0);
    info.storedSize = ReadU32(entry, 4);
    info.expandedSize = ReadU32(entry, 8);
    const auto* name = reinterpret_cast<const char*>(entry.data() + 12);
    // A name may fill its whole field without a closing zero, hence the bounded length.
    info.name.assign(name, strnlen(name, kQdaNameSize));
  }
  return directory;
}

// Checks the whole table first, then takes the first entry whose lower-cased name matches; a later
// duplicate is not reached.
template <typename Source>
std::vector<std::uint8_t> Extract(const Source& source, const std::string& memberName) {
  const QdaDirectory directory = ReadDirectory(source);
  const std::string wanted = LowerMemberName(memberName);
  const QdaEntryInfo* found = nullptr;
  for (const QdaEntryInfo& entry : directory.entries) {
    if (LowerMemberName(entry.name) == wanted) {
      found = &entry;
      break;
    }
  }
  // The position after the walk decides, so a match whose data offset is 0 is not found.
  if (found == nullptr || found->dataOffset == 0) Fail(NotFoundMessage(memberName));

  const bool packed = directory.method == 1;
  // Stored members are read by their expanded size; storedSize counts only for packed ones.
  const std::uint32_t readSize = packed ? found->storedSize : found->expandedSize;
  // Both sizes are limited before the buffers for them are allocated.
  if (found->expandedSize > kQdaMaxMemberSize || readSize > kQdaMaxMemberSize) {
    Fail("アーカイブ内のデータ '" + memberName + "' が大きすぎます (" +
         std::to_string(std::max(found->expandedSize, readSize)) + " バイト)");
  }
  // The sum is made in 64 bits, since a 32-bit offset near its maximum plus the size would wrap to
  // a small number and pass.
  if (static_cast<std::uint64_t>(found->dataOffset) + readSize > source.Size()) {
    Fail("アーカイブ内のデータ '" + memberName + "' がファイルの外にはみ出しています");
  }
  std::vector<std::uint8_t> data(readSize);
  source.Read(found->dataOffset, data);
  if (!packed) return data;
  return ExpandBytePairs(data, found->expandedSize);
}

}  // namespace

// Looks at bytes 4 to 7 only; the method number in bytes 0 to 3 is not judged here.
bool IsArchiveHeader(std::span<const std::uint8_t> header) {
  return header.size() >= 8 && header[4] == 'Q' && header[5] == 'D' && header[6] == 'A' &&
         header[7] == '0';
}

std::vector<std::uint8_t> ExpandBytePairs(std::span<const std::uint8_t> packed,
                                          std::uint32_t expandedSize) {
  if (expandedSize > kQdaMaxMemberSize) FailPacked("展開後の大きさが大きすぎます");
  std::vector<std::uint8_t> out(expandedSize);
  std::size_t written = 0;
  std::size_t pos = 0;
  std::array<std::uint8_t, 256> left{};
  std::array<std::uint8_t, 256> right{};
  std::array<std::uint8_t, kBytePairStackSize> stack{};
  const std::size_t size = packed.size();
  while (pos < size) {
    // Each block starts with every code standing for itself. right needs no reset, as it is read
    // only for codes whose left was changed by this block's table.
    for (std::size_t c = 0; c < 256; ++c) left[c] = static_cast<std::uint8_t>(c);
    // Pair table: groups of a count byte and its entries, with skips over literal codes.
    std::size_t code = 0;
    while (true) {
      if (pos >= size) FailPacked("ペア表が途中で切れています");
      std::size_t count = packed[pos++];
      // A count byte above 127 skips count - 127 literal codes and is then followed by a single
      // entry: 130 at code 10 moves to code 13 and reads one entry. A count byte of 5 is followed
      // by six entries.
      if (count > 127) {
        code += count - 127;
        count = 0;
      }
      // A skip that lands exactly on 256 ends the table with no entry after it.
      if (code == 256) break;
      if (code + count + 1 > 256) FailPacked("ペア表がコード255を越えています");
      for (std::size_t i = 0; i <= count; ++i, ++code) {
        if (pos >= size) FailPacked("ペア表が途中で切れています");
        left[code] = packed[pos++];
        // An entry equal to its own code is a literal and has no right byte behind it.
        if (left[code] != code) {
          if (pos >= size) FailPacked("ペア表が途中で切れています");
          right[code] = packed[pos++];
        }
      }
      if (code == 256) break;
    }
    if (size - pos < 4) FailPacked("圧縮長が途中で切れています");
    const std::uint32_t length = ReadU32(packed, pos);
    pos += 4;
    // Compared with the bytes left rather than added to pos, so a huge length cannot wrap.
    if (length > size - pos) FailPacked("圧縮長がデータの外にはみ出しています");
    const std::size_t end = pos + length;
    // Pending codes are served before new input. Pairs that refer back to themselves still come to
    // an end: they either fill the stack or overrun the output size, and both throw.
    std::size_t depth = 0;
    while (true) {
      std::uint8_t c;
      if (depth > 0) {
        c = stack[--depth];
      } else if (pos < end) {
        c = packed[pos++];
      } else {
        break;
      }
      if (left[c] == c) {
        if (written == out.size()) FailPacked("展開結果が指定の大きさを越えます");
        out[written++] = c;
      } else {
        if (depth + 2 > stack.size()) FailPacked("ペアの入れ子が深すぎます");
        // The right half goes in first so that the left half comes out first. With code 200
        // standing for the pair 65, 66, the output is 65 and then 66.
        stack[depth++] = right[c];
        stack[depth++] = left[c];
      }
    }
  }
  if (written != out.size()) FailPacked("展開結果が指定の大きさに足りません");
  return out;
}

std::vector<std::uint8_t> ExtractFromStream(std::istream& stream, const std::string& memberName) {
  const StreamSource source(stream);
  return Extract(source, memberName);
}

std::vector<std::uint8_t> ExtractFromArchive(const std::string& archivePath,
                                             const std::string& memberName) {
  std::ifstream file;
  OpenStreamToRead(file, archivePath, std::ios::binary);
  // ArchiveOpenError does not derive from EQDAError, so a handler for one does not catch the
  // other.
  if (!file) throw ArchiveOpenError("cannot open " + archivePath);
  return ExtractFromStream(file, memberName);
}

std::vector<std::uint8_t> ExtractFromMemory(std::span<const std::uint8_t> archive,
                                            const std::string& memberName) {
  const MemorySource source(archive);
  return Extract(source, memberName);
}

QdaDirectory ReadArchiveDirectory(std::span<const std::uint8_t> archive) {
  const MemorySource source(archive);
  return ReadDirectory(source);
}
