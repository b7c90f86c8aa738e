/*
 * Checks the archive reader and the byte-pair expander against images built by hand, then against
 * the output of the project's own encoder and archive builder. MakeArchive writes a header, a
 * member table and a payload with whatever numbers a test wants, so damaged tables are as easy to
 * make as good ones. LiteralBlock supplies the simplest packed data, and ErrorOf and ExpandError
 * turn a thrown EQDAError into text that can be compared. The hand-made cases pin the format down,
 * which the round trips at the end could not do alone, since an encoder and a decoder may share a
 * mistake.
 */
#include "data/qda_archive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "base/byte_io.h"
#include "data/byte_pair_encoder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// One row of the member table, in the order the numbers are written: 4 bytes each at 0, 4 and 8,
// then the name from byte 12. Nothing checks the values, so a row may point outside the file.
struct RawEntry {
  std::uint32_t offset;
  std::uint32_t stored;
  std::uint32_t expanded;
  std::string name;
};

// An archive image with a hand-made member table; payload is appended after the table.
Bytes MakeArchive(std::uint32_t method, const std::vector<RawEntry>& entries, const Bytes& payload,
                  const char* magic = "QDA0") {
  Bytes out(kQdaHeaderSize + entries.size() * kQdaEntrySize);
  WriteU32(out, 0, method);
  std::memcpy(out.data() + 4, magic, 4);
  WriteU32(out, 8, static_cast<std::uint32_t>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::size_t at = kQdaHeaderSize + i * kQdaEntrySize;
    WriteU32(out, at, entries[i].offset);
    WriteU32(out, at + 4, entries[i].stored);
    WriteU32(out, at + 8, entries[i].expanded);
    // The image starts out zero-filled, so the bytes after the name stay zero and end it. The name
    // has to fit in kQdaEntrySize - 12 bytes, or it would run into the next row.
    std::memcpy(out.data() + at + 12, entries[i].name.data(), entries[i].name.size());
  }
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// Member offsets count from the start of the file, so the first payload byte moves by
// kQdaEntrySize with each row added to the table.
std::uint32_t PayloadStart(std::size_t entryCount) {
  return static_cast<std::uint32_t>(kQdaHeaderSize + entryCount * kQdaEntrySize);
}

// An empty result means that the extraction succeeded. Exceptions of unrelated types pass through
// and fail the test.
std::string ErrorOf(const Bytes& archive, const std::string& name) {
  try {
    ExtractFromMemory(archive, name);
  } catch (const EQDAError& error) {
    return error.what();
  }
  return "";
}

std::string ExpandError(const Bytes& packed, std::uint32_t size) {
  try {
    ExpandBytePairs(packed, size);
  } catch (const EQDAError& error) {
    return error.what();
  }
  return "";
}

// A block whose table makes every code a literal: skip 0..127, entry 128, skip 129..255.
Bytes LiteralBlock(const Bytes& data) {
  // A table byte above 127 skips that byte minus 127 codes and is followed by one entry, unless
  // code 256 is reached. Here 255 skips 128 codes, 128 is the entry for code 128 and, being equal
  // to its own code, has no right half, and 254 skips the last 127.
  Bytes block{255, 128, 254};
  AppendU32(block, static_cast<std::uint32_t>(data.size()));
  block.insert(block.end(), data.begin(), data.end());
  return block;
}

TEST(QdaArchive, FindsMembersWithoutRegardToCase) {
  const Bytes payload{'a', 'b', 'c', 'd'};
  const std::uint32_t start = PayloadStart(2);
  const Bytes archive =
      MakeArchive(0, {{start, 0, 2, "blockstg.bss"}, {start + 2, 0, 2, "OTHER"}}, payload);
  struct Case {
    const char* request;
    Bytes expected;
  };
  for (const Case& c : {Case{"BLOCKSTG.BSS", {'a', 'b'}}, Case{"blockstg.bss", {'a', 'b'}},
                        Case{"BlockStg.Bss", {'a', 'b'}}, Case{"other", {'c', 'd'}}}) {
    EXPECT_EQ(ExtractFromMemory(archive, c.request), c.expected) << c.request;
  }
}

TEST(QdaArchive, EarlierOfTwoEqualNamesWins) {
  const std::uint32_t start = PayloadStart(2);
  // The names differ in case alone, so both rows match the request. Byte 1 belongs to the first
  // row and byte 2 to the second.
  const Bytes archive =
      MakeArchive(0, {{start, 0, 1, "x.bss"}, {start + 1, 0, 1, "X.BSS"}}, Bytes{1, 2});
  EXPECT_EQ(ExtractFromMemory(archive, "x.bss"), Bytes{1});
}

TEST(QdaArchive, ReportsWrongMagicAndMissingMembersWithTheGameMessages) {
  const std::string notArchive = "Quadruple D Archiveの扱えるデータではありません";
  EXPECT_EQ(ErrorOf(MakeArchive(0, {}, {}, "QDA1"), "a"), notArchive);
  // Six bytes end in the middle of the magic, which must give the same message as a wrong magic.
  EXPECT_EQ(ErrorOf(Bytes{0, 0, 0, 0, 'Q', 'D'}, "a"), notArchive);
  EXPECT_EQ(ErrorOf(Bytes{}, "a"), notArchive);

  const std::string missing =
      "アーカイブ内には指定されたID 'BlockStg.bss' を持つデータが見つかりません";
  EXPECT_EQ(ErrorOf(MakeArchive(1, {}, {}), "BlockStg.bss"), missing);
  // A match at data offset 0 counts as not found, even when a later entry has the name too.
  const std::uint32_t start = PayloadStart(2);
  EXPECT_EQ(
      ErrorOf(MakeArchive(0, {{0, 0, 1, "blockstg.bss"}, {start, 0, 1, "blockstg.bss"}}, Bytes{7}),
              "BlockStg.bss"),
      missing);
}

TEST(QdaArchive, AnyMethodOtherThanOneStoresRawBytesAndIgnoresStoredSize) {
  for (std::uint32_t method : {0u, 2u, 0xFFFFFFFFu}) {
    // The stored size of 999999 lies far beyond the file, yet the expanded size of 3 decides how
    // much is read. The fourth payload byte stays unread.
    const Bytes archive =
        MakeArchive(method, {{PayloadStart(1), 999999, 3, "m"}}, Bytes{9, 8, 7, 6});
    EXPECT_EQ(ExtractFromMemory(archive, "m"), (Bytes{9, 8, 7})) << method;
  }
}

TEST(QdaArchive, MethodOneExpandsTheStoredBytes) {
  const Bytes block = LiteralBlock({'h', 'i'});
  // For method 1 the stored size does count: 3 table bytes, 4 length bytes and 2 data bytes make
  // 9, which expand to 2.
  const Bytes archive =
      MakeArchive(1, {{PayloadStart(1), static_cast<std::uint32_t>(block.size()), 2, "m"}}, block);
  EXPECT_EQ(ExtractFromMemory(archive, "m"), (Bytes{'h', 'i'}));
}

TEST(QdaArchive, RejectsTablesAndMembersOutsideTheFile) {
  const std::uint32_t start = PayloadStart(1);
  Bytes hugeCount = MakeArchive(0, {}, {});
  WriteU32(hugeCount, 8, 0x10000000u);
  Bytes shortHeader = MakeArchive(0, {}, {});
  // The magic at bytes 4 to 7 survives the cut, so the error has to come from the length of the
  // header.
  shortHeader.resize(100);
  struct Case {
    const char* label;
    Bytes archive;
  };
  // The offset near 4 GiB guards against wrapping: 0xFFFFFFF0 + 32 is 16 in 32 bits, which would
  // look like an end inside the file. In the packed case the block has 9 bytes while the table
  // claims 50.
  const Case cases[] = {
      {"entry count beyond the file", hugeCount},
      {"header cut short", shortHeader},
      {"raw data past the end", MakeArchive(0, {{start, 0, 5, "m"}}, Bytes{1, 2})},
      {"offset past the end", MakeArchive(0, {{start + 100, 0, 1, "m"}}, Bytes{1})},
      {"offset near 4 GiB", MakeArchive(0, {{0xFFFFFFF0u, 0, 32, "m"}}, Bytes{1})},
      {"packed data past the end", MakeArchive(1, {{start, 50, 2, "m"}}, LiteralBlock({1, 2}))},
      {"member above 16 MiB", MakeArchive(0, {{start, 0, kQdaMaxMemberSize + 1, "m"}}, {})},
      {"expanded size above 16 MiB",
       MakeArchive(1, {{start, 9, kQdaMaxMemberSize + 1, "m"}}, LiteralBlock({1, 2}))},
  };
  for (const Case& c : cases) {
    const std::string message = ErrorOf(c.archive, "m");
    EXPECT_FALSE(message.empty()) << c.label;
    // These files do have the right magic, so the message for data that is no archive would be
    // misleading here.
    EXPECT_EQ(message.find("Quadruple"), std::string::npos) << c.label << ": " << message;
  }
}

TEST(BytePairs, ExpandsTheDocumentedTables) {
  // Literal table: packed bytes copied through.
  EXPECT_EQ(ExpandBytePairs(LiteralBlock({0, 200, 255}), 3), (Bytes{0, 200, 255}));
  // Pair 200 = (65, 201), 201 = (66, 67): depth first, left before right. Table: skip 0..127,
  // literal entry 128, skip 129..199, entry 200, a group of one entry for 201, skip 202..255.
  Bytes nested{255, 128, 127 + 71, 65, 201, 0, 66, 67, 127 + 54};
  // The length counts packed bytes, not expanded ones. Code 200 gives 65, 66, 67 and the byte 65
  // stands for itself, so 2 packed bytes become 4.
  AppendU32(nested, 2);
  nested.push_back(200);
  nested.push_back(65);
  EXPECT_EQ(ExpandBytePairs(nested, 4), (Bytes{65, 66, 67, 65}));
  // Two blocks, each with its own table: 200 is a pair in the first only.
  Bytes twoBlocks{255, 128, 127 + 71, 'x', 'y', 127 + 55};
  AppendU32(twoBlocks, 1);
  twoBlocks.push_back(200);
  const Bytes second = LiteralBlock({200});
  twoBlocks.insert(twoBlocks.end(), second.begin(), second.end());
  // The second block starts right after the data of the first, and its table replaces the old one
  // completely. If pair 200 were carried over, the last byte would come out as 'x', 'y'.
  EXPECT_EQ(ExpandBytePairs(twoBlocks, 3), (Bytes{'x', 'y', 200}));
  // A count group: codes 0 and 1 given in one group of two entries (1 is a literal entry).
  Bytes group{1, 'a', 'b', 1, 255, 130, 127 + 125};
  // After the group, 255 skips codes 2 to 129, 130 is a literal entry and 127 + 125 skips 131 to
  // 255.
  AppendU32(group, 2);
  group.push_back(0);
  group.push_back(1);
  EXPECT_EQ(ExpandBytePairs(group, 3), (Bytes{'a', 'b', 1}));
  EXPECT_EQ(ExpandBytePairs({}, 0), Bytes{});
  // The deepest chain 256 codes allow, k = (k + 1, 0) for 1..254 and 255 = (0, 0), fills the
  // pending stack to exactly 256 codes and must still expand.
  Bytes deepest{127, 0};
  // A table byte up to 127 announces one entry more than its value, so 127 covers codes 0 to 127.
  // Code 0 is the literal already written, which leaves 127 pairs for this loop.
  for (int k = 1; k <= 127; ++k) {
    deepest.insert(deepest.end(), {static_cast<std::uint8_t>(k + 1), 0});
  }
  deepest.push_back(127);
  for (int k = 128; k <= 255; ++k) {
    deepest.insert(deepest.end(), {static_cast<std::uint8_t>(k == 255 ? 0 : k + 1), 0});
  }
  AppendU32(deepest, 1);
  deepest.push_back(1);
  // Each of the pairs 1 to 254 leaves one 0 waiting while its left half is followed, and 255 adds
  // two more: 254 + 2 = 256 zeros.
  EXPECT_EQ(ExpandBytePairs(deepest, 256), Bytes(256, 0));
}

TEST(BytePairs, RejectsMalformedDataInsteadOfLeavingTheBuffers) {
  auto withLength = [](Bytes table, std::uint32_t length, const Bytes& data) {
    AppendU32(table, length);
    table.insert(table.end(), data.begin(), data.end());
    return table;
  };
  struct Case {
    const char* label;
    Bytes packed;
    std::uint32_t size;
  };
  // Codes 200 and 201 name each other: the pending stack grows without end.
  const Bytes cycle{255, 128, 127 + 71, 201, 0, 0, 200, 1, 127 + 54};
  // In the group case the table has reached code 129, and 127 announces 128 entries, which would
  // end at 257. The skip of 128 from the same place ends there too. The cycle never yields a byte,
  // so the size limit of 1000 cannot stop it; the limit on the stack has to.
  const Case cases[] = {
      {"table cut short", {255}, 1},
      {"pair entry cut short", {0, 66}, 1},
      {"group runs past code 255", {255, 128, 127}, 1},
      {"skip runs past code 256", {255, 128, 255}, 1},
      {"length field cut short", {255, 128, 254, 1, 0}, 1},
      {"length beyond the data", withLength({255, 128, 254}, 10, {1}), 1},
      {"nesting beyond the stack", withLength(cycle, 1, {200}), 1000},
      {"more bytes than the expanded size", LiteralBlock({1, 2, 3}), 2},
      {"fewer bytes than the expanded size", LiteralBlock({1, 2, 3}), 4},
      {"data but no expanded bytes wanted", LiteralBlock({1}), 0},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(ExpandError(c.packed, c.size).empty()) << c.label;
  }
}

TEST(BytePairs, EncoderOutputExpandsToTheSameBytes) {
  // The fixed seed gives the same inputs in every run, so a failure can be repeated.
  std::mt19937 random(7);
  std::vector<Bytes> inputs;
  inputs.push_back({});
  inputs.push_back({42});
  inputs.push_back(Bytes(30000, 0xFF));  // one long run
  Bytes everyCode;
  // 7 shares no factor with 256, so any 256 steps in a row pass through all byte values.
  for (int i = 0; i < 4096; ++i) everyCode.push_back(static_cast<std::uint8_t>(i * 7));
  inputs.push_back(everyCode);  // no free codes: stored as literals
  // The sizes lie just below, at and just above the 8192-byte block, where an error in splitting
  // the input would show.
  for (std::size_t size : {1u, 100u, 8191u, 8192u, 8193u, 27708u, 70000u}) {
    Bytes noise(size);
    Bytes text(size);
    for (std::size_t i = 0; i < size; ++i) {
      noise[i] = static_cast<std::uint8_t>(random());
      // The index stays below 13, which leaves out the terminating zero. Spaces, dots and colons
      // are repeated in the string, so they turn up more often and pairs recur.
      text[i] = static_cast<std::uint8_t>("   ..::ab0123"[random() % 13]);
    }
    inputs.push_back(noise);
    inputs.push_back(text);
  }
  for (const Bytes& input : inputs) {
    for (std::size_t blockSize : {std::size_t{8192}, std::size_t{777}}) {
      const Bytes packed = CompressBytePairs(input, blockSize);
      EXPECT_EQ(ExpandBytePairs(packed, static_cast<std::uint32_t>(input.size())), input)
          << input.size() << " bytes in blocks of " << blockSize;
    }
  }
  // Repetitive data really shrinks.
  EXPECT_LT(CompressBytePairs(inputs[2]).size(), inputs[2].size() / 20);
}

TEST(QdaArchive, BuiltArchivesReadBackFromFileStreamAndMemory) {
  const Bytes stage(27708, 0xFF);
  Bytes comment{'h', 'e', 'l', 'l', 'o'};
  const std::vector<ArchiveMember> members{{"blockstg.bss", stage}, {"note.txt", comment}};
  for (std::uint32_t method : {0u, 1u}) {
    const Bytes archive = BuildArchive(method, members);
    EXPECT_EQ(ExtractFromMemory(archive, "BLOCKSTG.BSS"), stage);
    // Building the string from iterators keeps zero bytes, where a plain C string would end at the
    // first one.
    std::istringstream stream(std::string(archive.begin(), archive.end()));
    EXPECT_EQ(ExtractFromStream(stream, "note.txt"), comment);
    const auto path = std::filesystem::temp_directory_path() /
                      ("pelmarix_qda_test_" + std::to_string(::getpid()) + ".bt2");
    {
      // The inner scope closes the file, so its bytes are flushed before ExtractFromArchive opens
      // the same path.
      std::ofstream file(path, std::ios::binary);
      file.write(reinterpret_cast<const char*>(archive.data()),
                 static_cast<std::streamsize>(archive.size()));
    }
    EXPECT_EQ(ExtractFromArchive(path.string(), "blockstg.bss"), stage);
    std::filesystem::remove(path);
  }
  EXPECT_THROW(ExtractFromArchive("/nonexistent/none.bt2", "blockstg.bss"), ArchiveOpenError);
}

}  // namespace
