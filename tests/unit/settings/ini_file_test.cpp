/*
 * Checks the reading and editing of INI text and its way to and from disk. ParseIniText turns
 * bytes into an IniFile, the read functions look values up with a fallback, and the write
 * functions change the text in place, leaving unrelated bytes as they were. SaveIniFile and
 * LoadIniFile then carry that text to a file and back. Most tests are tables of input and exact
 * expected output, so a changed parsing rule shows up as one named or printed case. The file tests
 * work in a temporary folder.
 */
#include "settings/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "unit/failing_saves.h"
#include "unit/settings/temp_folder.h"

namespace {

using settings_test::ReadWholeFile;
using settings_test::TempFolder;
using settings_test::WriteWholeFile;

using namespace std::string_literals;

// The whole text must be a number, with no blanks or trailing characters. Decimal may carry a sign
// and must fit 32 signed bits. Hexadecimal, after 0x or $, takes no sign but may use all 32 bits,
// so $FFFFFFFF is -1. The limit is on the value and not on the digit count: 0x00000000010 is
// accepted as 16, while 0x100000000 is refused.
TEST(IniInteger, AcceptsDecimalAndHexadecimalWholeTexts) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  };
  const Case cases[] = {
      {"50", 50},
      {"-7", -7},
      {"+7", 7},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"0x1F", 31},
      {"0XfF", 255},
      {"$ff", 255},
      {"$7FFFFFFF", 2147483647},
      {"$FFFFFFFF", -1},
      {"0x00000000010", 16},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"12abc", std::nullopt},
      {"1 2", std::nullopt},
      {" 5", std::nullopt},
      {"-", std::nullopt},
      {"--1", std::nullopt},
      {"0x", std::nullopt},
      {"$", std::nullopt},
      {"-0x10", std::nullopt},
      {"$-1", std::nullopt},
      {"0x1G", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"0x100000000", std::nullopt},
      {"1.5", std::nullopt},
  };
  for (const Case& c : cases) {
    std::int32_t value = 12345;
    const bool ok = ParseIniInteger(c.text, value);
    EXPECT_EQ(ok, c.value.has_value()) << '"' << c.text << '"';
    // The number is compared only after a successful parse; what the variable holds after a
    // refusal is not checked.
    if (ok && c.value) {
      EXPECT_EQ(value, *c.value) << '"' << c.text << '"';
    }
  }
}

// Only the first section of a given name is searched: a key found solely in a second [Control]
// counts as missing. A line with an opening bracket but no closing one is no section line, so it
// neither starts a section nor ends the current one. Text after the closing bracket is ignored.
TEST(IniFile, FindsTrimmedValuesIgnoringCaseFirstMatchWinning) {
  struct Case {
    std::string text;
    const char* section;
    const char* key;
    std::optional<std::string> value;
  };
  // The entry with an embedded zero byte uses std::string literals (the s suffix), since a plain
  // literal would be cut at that byte.
  const Case cases[] = {
      {"[Control]\r\nSlider=60\r\n", "Control", "Slider", "60"},
      {"[control]\nSLIDER=60\n", "Control", "Slider", "60"},
      {"  [ Control ]  \n  Slider  =  6 0 \t\r\n", "Control", "Slider", "6 0"},
      {"[Control]\nSlider=60", "Control", "Slider", "60"},  // no final newline
      {"[Control]\nSlider=\n", "Control", "Slider", ""},
      {"[Control]\nSlider=a=b\n", "Control", "Slider", "a=b"},
      {"[Control]\nSlider=1\nSlider=2\n", "Control", "Slider", "1"},
      {"[Control]\nX=1\n[Control]\nSlider=2\n", "Control", "Slider", std::nullopt},
      {"[Control]\nSlider=1\n[Control]\nSlider=2\n", "Control", "Slider", "1"},
      {"[Other]\nSlider=1\n[Control]\nBall=2\n", "Control", "Slider", std::nullopt},
      {"Slider=1\n[Control]\n", "Control", "Slider", std::nullopt},  // before any section
      {"[Control]\n;Slider=1\n", "Control", "Slider", std::nullopt},
      {"[Control]\nSlider 1\n", "Control", "Slider", std::nullopt},
      {"[Control\nSlider=1\n", "Control", "Slider", std::nullopt},  // not a section line
      {"[Control]junk\nSlider=1\n", "Control", "Slider", "1"},
      {"[Control]\n[Broken\nSlider=1\n", "Control", "Slider", "1"},
      {"[Control]\nName=a\0b\n"s, "Control", "Name", "a\0b"s},
      {"[Control]\r\r\nSlider=5\r\r\n", "Control", "Slider", "5"},
      {"", "Control", "Slider", std::nullopt},
  };
  for (const Case& c : cases) {
    // Kept in a variable while the result is in use, because a string_view does not own its
    // characters.
    const IniFile file = ParseIniText(c.text);
    const std::optional<std::string_view> found = FindIniValue(file, c.section, c.key);
    // The assertion ends the test on a mismatch, so below it either both values exist or neither
    // does.
    ASSERT_EQ(found.has_value(), c.value.has_value()) << c.text;
    if (found) {
      EXPECT_EQ(std::string(*found), *c.value) << c.text;
    }
  }
}

// An empty value counts as present for a string but is no integer, so ReadIniString gives "" where
// ReadIniInteger gives the fallback. "yes" is no number either; it is read with both fallbacks to
// show that the fallback decides.
TEST(IniFile, ReadsIntegersBooleansAndStringsWithTheirFallbacks) {
  const IniFile file = ParseIniText(
      "[A]\nNum=0x10\nBad=12x\nOn=2\nOff=0\nJunkBool=yes\nText= spaced out \nEmpty=\n");
  EXPECT_EQ(ReadIniInteger(file, "a", "num", 7), 16);
  EXPECT_EQ(ReadIniInteger(file, "A", "Bad", 7), 7);
  EXPECT_EQ(ReadIniInteger(file, "A", "Missing", 7), 7);
  EXPECT_EQ(ReadIniInteger(file, "Missing", "Num", 7), 7);
  EXPECT_EQ(ReadIniInteger(file, "A", "Empty", 7), 7);
  EXPECT_TRUE(ReadIniBool(file, "A", "On", false));
  EXPECT_FALSE(ReadIniBool(file, "A", "Off", true));
  EXPECT_TRUE(ReadIniBool(file, "A", "JunkBool", true));
  EXPECT_FALSE(ReadIniBool(file, "A", "JunkBool", false));
  EXPECT_EQ(ReadIniString(file, "A", "Text", "x"), "spaced out");
  EXPECT_EQ(ReadIniString(file, "A", "Empty", "x"), "");
  EXPECT_EQ(ReadIniString(file, "A", "Missing", "x"), "x");
}

// A replacement swaps only the value: spelling and spacing before it stay, blanks after it go. A
// new key goes below the section's last non-blank line, where a comment counts as a line too. A
// new section is set off by one blank line unless the text already ends with one. Added lines use
// the file's own line ending, or CR LF when the text is empty.
TEST(IniFile, WritesInPlaceAtSectionEndOrAsNewSection) {
  struct Case {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
  };
  const Case cases[] = {
      {"empty file", "", "Control", "Slider", "60", "[Control]\r\nSlider=60\r\n"},
      {"replace keeps spelling, spacing, comments, unknown lines",
       "; mine\r\n[control]\r\n  slider = 50   \r\nUnknown line\r\nOther=1\r\n", "Control",
       "Slider", "60", "; mine\r\n[control]\r\n  slider = 60\r\nUnknown line\r\nOther=1\r\n"},
      {"replace only the first duplicate", "[C]\nK=1\nK=2\n", "C", "K", "3", "[C]\nK=3\nK=2\n"},
      {"replace empty value", "[C]\nK=\nL=1\n", "C", "K", "3", "[C]\nK=3\nL=1\n"},
      {"replace on a last line without newline", "[C]\nK=1", "C", "K", "22", "[C]\nK=22"},
      {"add after last line, before blank and next section",
       "[A]\r\nX=1\r\n; note\r\n\r\n[B]\r\nY=2\r\n", "A", "Z", "3",
       "[A]\r\nX=1\r\n; note\r\nZ=3\r\n\r\n[B]\r\nY=2\r\n"},
      {"add to empty section", "[A]\n[B]\n", "a", "Z", "3", "[A]\nZ=3\n[B]\n"},
      {"add to last section without final newline", "[A]\nX=1", "A", "Z", "3", "[A]\nX=1\nZ=3\n"},
      {"new section after a blank separator", "[A]\r\nX=1\r\n", "B", "Y", "2",
       "[A]\r\nX=1\r\n\r\n[B]\r\nY=2\r\n"},
      {"new section, file ends without newline", "[A]\nX=1", "B", "Y", "2",
       "[A]\nX=1\n\n[B]\nY=2\n"},
      {"new section, file already ends with a blank line", "[A]\nX=1\n\n", "B", "Y", "2",
       "[A]\nX=1\n\n[B]\nY=2\n"},
      {"key before any section is not the section's", "Y=1\n", "B", "Y", "2", "Y=1\n\n[B]\nY=2\n"},
      {"a line break in the value cannot add lines", "[A]\nX=1\n", "A", "X", "9\n[Evil]",
       "[A]\nX=9\n"},
      {"a lone CR stays inside the value", "[A]\nX=1\n", "A", "X", "a\rb", "[A]\nX=a\rb\n"},
  };
  for (const Case& c : cases) {
    IniFile file = ParseIniText(c.before);
    WriteIniString(file, c.section, c.key, c.value);
    // Compares the complete text, so a stray change anywhere else in the file fails the case as
    // well.
    EXPECT_EQ(file.text, c.after) << c.name;
  }
}

TEST(IniFile, WritesIntegersAndBooleansInDecimal) {
  // Starts from an empty IniFile, so the first write creates the section and the later ones append
  // to it in call order.
  IniFile file;
  WriteIniInteger(file, "A", "N", -42);
  WriteIniInteger(file, "A", "M", INT32_MIN);
  WriteIniBool(file, "A", "T", true);
  WriteIniBool(file, "A", "F", false);
  EXPECT_EQ(file.text, "[A]\r\nN=-42\r\nM=-2147483648\r\nT=1\r\nF=0\r\n");
}

TEST(IniFile, SavesAndLoadsTheExactBytes) {
  TempFolder folder;
  const std::string path = folder.File("block.ini");
  // A missing file is no error for the loader; it reads as empty text.
  EXPECT_EQ(LoadIniFile(path).text, "");  // missing file

  // The second line is neither key nor section and contains a zero byte and 0xFF. It has to
  // survive parsing, editing, saving and loading unchanged.
  IniFile file = ParseIniText("[A]\nX=1\n"s + "\0\xff garbage\n"s);
  WriteIniInteger(file, "A", "X", 2);
  std::string error;
  ASSERT_TRUE(SaveIniFile(file, path, error)) << error;
  EXPECT_EQ(ReadWholeFile(path), "[A]\nX=2\n"s + "\0\xff garbage\n"s);
  // No temporary file of this name may be left beside the saved one.
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

  const IniFile again = LoadIniFile(path);
  EXPECT_EQ(again.text, file.text);
  // The line ending is worked out again from the loaded text, so later additions will match it.
  EXPECT_EQ(again.lineEnd, "\n");
}

TEST(IniFile, ReadsAHugeFileOnlyUpToTheCapDroppingTheCutLine) {
  TempFolder folder;
  const std::string path = folder.File("block.ini");
  std::string bytes = "[A]\nX=1\n";
  // The text so far has 8 bytes, and this line adds 4 + (cap - 16) + 1, which makes cap - 3 in
  // all.
  bytes += "Pad=" + std::string(kIniReadCap - bytes.size() - 8, 'p') + "\n";
  const std::size_t keptSize = bytes.size();
  // The three bytes still below the cap are exactly "Y=2", which would pass for a complete line.
  // The size check shows that it is dropped because its line end was not reached. Section B lies
  // wholly beyond the cap, so Z reads as its fallback.
  bytes += "Y=2" + std::string(3 * kIniReadCap, 'y') + "\n[B]\nZ=1\n";
  WriteWholeFile(path, bytes);

  const IniFile file = LoadIniFile(path);
  EXPECT_EQ(file.text.size(), keptSize);
  EXPECT_EQ(ReadIniInteger(file, "A", "X", 0), 1);
  EXPECT_EQ(ReadIniInteger(file, "B", "Z", 0), 0);

  // One long line and nothing else gives an empty file, not a partial key.
  WriteWholeFile(path, "[A]" + std::string(2 * kIniReadCap, 'a'));
  EXPECT_EQ(LoadIniFile(path).text, "");
}

TEST(IniFile, FailedSaveLeavesTheOldFileIntact) {
  TempFolder folder;
  const std::string path = folder.File("block.ini");
  WriteWholeFile(path, "[A]\nX=1\n");
  IniFile file = LoadIniFile(path);
  WriteIniInteger(file, "A", "X", 2);
  std::string error;
  {
    // Saves are made to fail while this object lives. The block ends its effect before the file is
    // read back and before the next save is tried.
    const FailingSaves failing;
    EXPECT_FALSE(SaveIniFile(file, path, error));
  }
  EXPECT_NE(error.find("block.ini"), std::string::npos) << error;
  EXPECT_EQ(ReadWholeFile(path), "[A]\nX=1\n");

  // Here the save fails by itself, as the target folder does not exist.
  EXPECT_FALSE(SaveIniFile(file, folder.File("no/such/folder/block.ini"), error));
}

// Random bytes built from the characters that matter to the parser: whatever comes in, reads and
// writes stay inside the text and a written key reads back as written.
TEST(IniFile, GarbageNeverBreaksReadsOrWrites) {
  // The fixed seed gives the same byte sequences on each run with the same standard library, so a
  // failing round can be repeated.
  std::mt19937 generator(20240607);
  // The literal is split because a hexadecimal escape takes in all hex digits that follow: joined
  // up, \xff would swallow the "AaBb0" after it. The s suffix applies to the joined literal and
  // keeps the zero byte.
  const std::string alphabet =
      "[]=;\r\n \t\0\xff"
      "AaBb0x$-"s;
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<std::size_t> length(0, 300);
  const char* names[] = {"A", "a", "B", "", "0x"};
  for (int round = 0; round < 500; ++round) {
    std::string bytes(length(generator), ' ');
    for (char& c : bytes) c = alphabet[pick(generator)];
    IniFile file = ParseIniText(bytes);
    for (const char* section : names) {
      for (const char* key : names) {
        // The results are not checked; these calls only have to get through the text, also with an
        // empty name.
        ReadIniInteger(file, section, key, 0);
        ReadIniString(file, section, key, "");
      }
    }
    // The first three names give nine pairs of section and key, which the rounds step through.
    // Round 5 writes section "B", key "a", value "v5".
    const char* section = names[round % 3];
    const char* key = names[(round / 3) % 3];
    // The letter v is not in the alphabet, so the value read back can only come from this write.
    // It has no blanks that trimming could remove.
    const std::string value = "v" + std::to_string(round);
    WriteIniString(file, section, key, value);
    EXPECT_EQ(ReadIniString(file, section, key, "missing"), value) << testing::PrintToString(bytes);
  }
}

}  // namespace
