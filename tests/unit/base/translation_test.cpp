#include "base/translation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "base/utf8.h"
#include "render/text.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// A GNU message catalog as msgfmt lays it out: the header, the two string tables, no hash table,
// then the strings, each with its terminating zero.
std::vector<std::uint8_t> BuildCatalog(const Pairs& pairs, bool bigEndian = false) {
  const auto count = static_cast<std::uint32_t>(pairs.size());
  std::vector<std::uint8_t> out;
  const auto word = [&](std::uint32_t v) {
    for (int k = 0; k < 4; ++k) {
      const int shift = bigEndian ? 24 - 8 * k : 8 * k;
      out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
  };
  const std::uint32_t sources = 28;
  const std::uint32_t translations = sources + 8 * count;
  std::uint32_t next = translations + 8 * count;
  word(0x950412DE);
  word(0);
  word(count);
  word(sources);
  word(translations);
  word(0);
  word(next);
  std::string strings;
  for (const bool translated : {false, true}) {
    for (const auto& [source, text] : pairs) {
      const std::string& s = translated ? text : source;
      word(static_cast<std::uint32_t>(s.size()));
      word(next + static_cast<std::uint32_t>(strings.size()));
      strings += s;
      strings += '\0';
    }
  }
  out.insert(out.end(), strings.begin(), strings.end());
  return out;
}

const Pairs kCatalog = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"戻る", "Back"},
    {"やめる", "Quit"},
    {"フルスクリーン：%dx%d モード", "Full screen %dx%d"},
};

void SetWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}

class TranslationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTranslation();
    // The process id keeps parallel runs of the suite apart.
    dir_ = ::testing::TempDir() + "pelmarix_translation_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override {
    ResetTranslation();
    std::filesystem::remove_all(dir_);
  }
  void WriteCatalog(const std::vector<std::uint8_t>& bytes) const {
    const std::filesystem::path path = CatalogPath(dir_);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  // SetGameLanguage for English, returning what it wrote on standard error.
  std::string ChooseEnglish() const { return ChooseEnglishIn(dir_); }
  static std::string ChooseEnglishIn(const std::string& appDir) {
    ::testing::internal::CaptureStderr();
    SetGameLanguage(langEnglish, appDir);
    return ::testing::internal::GetCapturedStderr();
  }

  std::string dir_;
};

TEST(ChooseGameLanguage, SettingAndLocaleVariablesDecide) {
  struct Case {
    const char* setting;
    LocaleEnvironment environment;
    GameLanguage expected;
  };
  const Case cases[] = {
      // The setting decides alone when it names a language.
      {"ja", {"en", "en_US.UTF-8", "en_US.UTF-8", "en_US.UTF-8", ""}, langJapanese},
      {"en", {"ja", "ja_JP.UTF-8", "", "C", ""}, langEnglish},
      // No locale, or the plain C and POSIX locales, keep the original Japanese.
      {"auto", {"", "", "", "", ""}, langJapanese},
      {"auto", {"", "", "", "C", ""}, langJapanese},
      {"auto", {"", "", "", "C.UTF-8", ""}, langJapanese},
      {"auto", {"", "POSIX", "", "", ""}, langJapanese},
      {"auto", {"", "", "", "ja_JP.UTF-8", ""}, langJapanese},
      {"auto", {"", "", "", "ja", ""}, langJapanese},
      {"auto", {"", "", "", "ja_JP.eucJP@x", ""}, langJapanese},
      // Every other language reads English.
      {"auto", {"", "", "", "en_US.UTF-8", ""}, langEnglish},
      {"auto", {"", "", "", "de_DE.UTF-8", ""}, langEnglish},
      {"auto", {"", "", "", "jv_ID", ""}, langEnglish},  // Javanese is not Japanese
      // The first variable set wins: LANGUAGE, LC_ALL, LC_MESSAGES, LANG.
      {"auto", {"fr:ja", "ja_JP.UTF-8", "", "", ""}, langEnglish},
      {"auto", {"ja:en", "en_US.UTF-8", "", "", ""}, langJapanese},
      {"auto", {"", "ja_JP.UTF-8", "en_GB.UTF-8", "en_GB.UTF-8", ""}, langJapanese},
      {"auto", {"", "C", "en_GB.UTF-8", "", ""}, langJapanese},
      {"auto", {"", "", "en_GB.UTF-8", "ja_JP.UTF-8", ""}, langEnglish},
      {"auto", {"", "", "ja_JP.UTF-8", "en_GB.UTF-8", ""}, langJapanese},
      // Where no variable is set, the system's display language (Windows) decides.
      {"auto", {"", "", "", "", "en_GB"}, langEnglish},
      {"auto", {"", "", "", "", "ja_JP"}, langJapanese},
      {"auto", {"", "", "", "ja_JP.UTF-8", "en_US"}, langJapanese},
      // An empty first entry of LANGUAGE names nothing; the next entry does.
      {"auto", {":en", "", "", "ja_JP.UTF-8", ""}, langEnglish},
      {"auto", {":", "", "", "en_US.UTF-8", ""}, langEnglish},
      // Whatever else the setting holds counts as auto.
      {"", {"", "", "", "en_US.UTF-8", ""}, langEnglish},
  };
  for (const Case& c : cases) {
    const LocaleEnvironment& e = c.environment;
    EXPECT_EQ(ChooseGameLanguage(c.setting, e), c.expected)
        << "setting " << c.setting << ", LANGUAGE=" << e.language << " LC_ALL=" << e.lcAll
        << " LC_MESSAGES=" << e.lcMessages << " LANG=" << e.lang;
  }
}

TEST_F(TranslationTest, EnglishTextsComeFromTheCatalogAndMissingOnesStayJapanese) {
  WriteCatalog(BuildCatalog(kCatalog));
  EXPECT_EQ(ChooseEnglish(), "");
  EXPECT_EQ(translation.entries.size(), 3u);  // the header is no text
  EXPECT_EQ(Translate("戻る"), "Back");
  EXPECT_EQ(Translate("やめる"), "Quit");
  // A text without an entry is the source itself, not a copy.
  const std::string_view missing = "続ける";
  EXPECT_EQ(Translate(missing).data(), missing.data());
  EXPECT_EQ(Translate(""), "");
  // The same view every time: screens may keep it for the frame.
  EXPECT_EQ(Translate("戻る").data(), Translate("戻る").data());

  // Japanese never looks at the catalog.
  SetGameLanguage(langJapanese, dir_);
  EXPECT_EQ(Translate("戻る"), "戻る");
  EXPECT_TRUE(translation.entries.empty());
}

TEST_F(TranslationTest, BigEndianCatalogsReadAlike) {
  WriteCatalog(BuildCatalog(kCatalog, true));
  EXPECT_EQ(ChooseEnglish(), "");
  EXPECT_EQ(Translate("やめる"), "Quit");
}

TEST_F(TranslationTest, MissingOrDamagedCatalogKeepsJapaneseWithOneLine) {
  const std::vector<std::uint8_t> good = BuildCatalog(kCatalog);
  struct Case {
    const char* what;
    bool write;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"missing", false, {}});
  cases.push_back({"empty", true, {}});
  cases.push_back({"cut in the header", true, {good.begin(), good.begin() + 20}});
  cases.push_back({"cut in the strings", true, {good.begin(), good.end() - 3}});
  std::vector<std::uint8_t> bad = good;
  bad[0] ^= 0xFF;
  cases.push_back({"wrong magic", true, bad});
  bad = good;
  SetWord(bad, 4, 0x00020000);
  cases.push_back({"unknown revision", true, bad});
  bad = good;
  SetWord(bad, 8, 0x20000000);  // a count whose tables run past the end
  cases.push_back({"huge count", true, bad});
  bad = good;
  SetWord(bad, 16, 0xFFFFFFF0);
  cases.push_back({"table outside", true, bad});
  bad = good;
  SetWord(bad, 28 + 8 + 4, 0xFFFFFFFF);  // the second source string's offset
  cases.push_back({"string outside", true, bad});
  bad = good;
  SetWord(bad, 28 + 8, 0xFFFFFFFE);  // its length, so offset + length wraps in 32 bits
  cases.push_back({"length wraps", true, bad});
  bad = good;
  bad.back() = 'x';  // the last string loses its terminating zero
  cases.push_back({"no terminator", true, bad});

  for (const Case& c : cases) {
    ResetTranslation();
    std::filesystem::remove_all(dir_);
    if (c.write) WriteCatalog(c.bytes);
    const std::string said = ChooseEnglish();
    EXPECT_EQ(translation.language, langEnglish) << c.what;  // the comments still follow it
    EXPECT_TRUE(translation.entries.empty()) << c.what;
    EXPECT_EQ(Translate("戻る"), "戻る") << c.what;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.what << ": " << said;
    EXPECT_NE(said.find("pelmarix.mo"), std::string::npos) << c.what << ": " << said;
  }
}

TEST_F(TranslationTest, BadEntriesAreLeftOutAndTheRestKept) {
  Pairs pairs = kCatalog;
  pairs.push_back({"再開する", "Res\xFFume"});                     // not UTF-8
  pairs.push_back({"フルスクリーン：%dx%d", "Full screen %s%n"});  // other conversions
  pairs.push_back({"%d個", "%d%d items"});                         // one too many
  pairs.push_back({"オプション", ""});                             // untranslated
  // A plural entry: the game asks for none, so it is passed over without a word.
  pairs.push_back({std::string("項目") + '\0' + "項目たち", std::string("item") + '\0' + "items"});
  std::vector<CatalogEntry> entries;
  std::size_t skipped = 0;
  std::string error;
  const std::vector<std::uint8_t> bytes = BuildCatalog(pairs);
  ASSERT_TRUE(ParseMessageCatalog(bytes, entries, skipped, error)) << error;
  EXPECT_EQ(skipped, 4u);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
                             [](const auto& a, const auto& b) { return a.source < b.source; }));

  WriteCatalog(bytes);
  const std::string said = ChooseEnglish();
  EXPECT_NE(said.find("4 damaged entries"), std::string::npos) << said;
  EXPECT_EQ(Translate("再開する"), "再開する");
  EXPECT_EQ(Translate("フルスクリーン：%dx%d モード"), "Full screen %dx%d");
  EXPECT_EQ(Translate("戻る"), "Back");
}

// The catalog the build makes from po/en.po: readable, complete, and every line of every text
// fits a help balloon across the screen (50 half-width cells).
TEST_F(TranslationTest, TheGamesEnglishCatalogReadsAndFitsTheScreen) {
  const std::string gameDir = std::string(PELMARIX_GAME_DIR) + "/";
  if (!std::filesystem::exists(CatalogPath(gameDir))) {
    GTEST_SKIP() << "no catalog built in " << gameDir;
  }
  EXPECT_EQ(ChooseEnglishIn(gameDir), "");
  EXPECT_GE(translation.entries.size(), 60u);
  for (const CatalogEntry& e : translation.entries) {
    std::size_t start = 0;
    while (start <= e.translation.size()) {
      std::size_t end = e.translation.find('\n', start);
      if (end == std::string::npos) end = e.translation.size();
      const std::string_view line(e.translation.data() + start, end - start);
      EXPECT_LE(ShiftJisLength(line), 50) << line;
      start = end + 1;
    }
  }
  EXPECT_EQ(Translate("ぱるまり"), "Pelmarix");
  EXPECT_EQ(Translate("＜説明はありません＞"), "<No description>");
}

TEST(Utf8, WellFormedTextPassesAndEverythingElseBecomesQuestionMarks) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain ASCII", "plain ASCII"},
      {"ステージ1「芽生え」", "ステージ1「芽生え」"},
      {"caf\xC3\xA9 \xF0\x9F\x8E\xB2", "caf\xC3\xA9 \xF0\x9F\x8E\xB2"},
      {"Latin-1 caf\xE9!", "Latin-1 caf?!"},
      {"cut \xE3\x81", "cut ??"},
      {"overlong \xC0\xAF", "overlong ??"},
      {"overlong \xE0\x80\xAF", "overlong ???"},
      {"surrogate \xED\xA0\x80", "surrogate ???"},
      {"too high \xF4\x90\x80\x80", "too high ????"},
      {"stray \x80 byte", "stray ? byte"},
  };
  for (const auto& [text, clean] : cases) {
    EXPECT_EQ(IsValidUtf8(text), text == clean) << text;
    EXPECT_EQ(CleanUtf8(text), clean) << text;
  }
}

}  // namespace
