/*
 * Checks how the comment lines of a stage are cut out of a theme's text file and end up in
 * comments.commentLines. The section rules are tried on plain strings through SelectCommentLines.
 * The fixture tests then write real files into the stage folder and call LoadStageComment, which
 * takes its input from the shared themes, game and translation state. Since that state is global,
 * the fixture resets the parts it uses before a test, and the tests set language and stage before
 * loading.
 */
#include "data/stage_comments.h"

#include "base/translation.h"
#include "data/shift_jis.h"
#include "game/stage_start.h"
#include "data_fixture.h"
#include "game/state.h"

namespace {

using Lines = std::vector<std::string>;

// The index counts from 0 and the headers from 1, so stageIndex 2 selects [Comment3]. A section
// ends only at the header with the next number: in section 1 the line [Comment3] is kept as text,
// while [Comment2] ends it. If that next header stands before the section's own, as in
// "[Comment2]\n[Comment1]\nx\n", the result is empty.
TEST(CommentSections, FollowTheHeaderRules) {
  struct Case {
    const char* label;
    const char* file;
    std::int32_t stageIndex;
    Lines expected;
  };
  const Case cases[] = {
      {"three lines up to the next header",
       "[Comment3]\na\nb\nc\n[Comment4]\nd\n",
       2,
       {"a", "b", "c"}},
      {"seven lines give five", "[Comment1]\n1\n2\n3\n4\n5\n6\n7\n", 0, {"1", "2", "3", "4", "5"}},
      {"remarks are skipped and not counted",
       "[Comment1]\n#x\n1\n#y\n2\n3\n4\n5\n6\n",
       0,
       {"1", "2", "3", "4", "5"}},
      {"the last stage runs to the end", "[Comment2]\nx\n[Comment16]\np\nq", 15, {"p", "q"}},
      {"stage 10 is not stage 1", "[Comment10]\nten\n[Comment1]\none\n", 0, {"one"}},
      {"CR LF line ends", "[Comment1]\r\nab\r\n\r\ncd\r\n", 0, {"ab", "", "cd"}},
      {"rest of the header line ignored", "[Comment1] the first\nx\n", 0, {"x"}},
      {"a later header inside is a line",
       "[Comment1]\nx\n[Comment3]\ny\n[Comment2]\nz\n",
       0,
       {"x", "[Comment3]", "y"}},
      {"the next header before ends it all", "[Comment2]\n[Comment1]\nx\n", 0, {}},
      {"no header of the stage", "[Comment1]\nx\n", 4, {}},
      {"lines before any header", "free\n[Comment1]\n", 0, {}},
      {"an empty file", "", 0, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SelectCommentLines(c.file, c.stageIndex), c.expected) << c.label;
  }
}

class StageCommentTest : public DataFixture {
 protected:
  // themeLast is the highest valid index, so 0 means a list of one theme. The loaded text files
  // take their base name from its fileName: park.bt2 leads to stage/park.exp and
  // stage/park.en.exp.
  void SetUp() override {
    DataFixture::SetUp();
    ResetComments();
    ResetTranslation();
    themes.themeLast = 0;
    themes.themeIndex = 0;
    themes.themeList[0].fileName = "park.bt2";
  }
  // Some tests switch the language to English, which would otherwise carry over into tests that
  // run later.
  void TearDown() override {
    ResetTranslation();
    DataFixture::TearDown();
  }
  void WriteText(const std::string& relative, std::string_view text) const {
    WriteBytes(Path(relative), {text.begin(), text.end()});
  }
  // The text is given in UTF-8 and converted first. A failed ASSERT_TRUE leaves just this helper,
  // before a file is written, and the calling test goes on.
  void WriteShiftJis(const std::string& relative, std::string_view utf8) const {
    std::string sjis;
    ASSERT_TRUE(Utf8ToShiftJis(utf8, sjis));
    WriteText(relative, sjis);
  }
};

TEST_F(StageCommentTest, LoadsTheCurrentStageFromShiftJis) {
  std::string sjis;
  ASSERT_TRUE(Utf8ToShiftJis("# 公園\r\n[Comment2]\r\n広場の噴水\r\n端から崩そう\r\n", sjis));
  WriteBytes(Path("stage/park.exp"), {sjis.begin(), sjis.end()});
  game.stageIndex = 1;
  // Without an argument the stage comes from game.stageIndex, here 1, hence [Comment2].
  LoadStageComment();
  EXPECT_EQ(comments.commentLines, (Lines{" ", "広場の噴水", "端から崩そう"}));
  // The file has no [Comment1], so the two lines loaded before must be gone: a load replaces the
  // list and does not append to it.
  LoadStageComment(0);
  EXPECT_EQ(comments.commentLines, Lines{" "});
}

TEST_F(StageCommentTest, AnyProblemLeavesTheSpaceLine) {
  LoadStageComment(0);  // no file
  EXPECT_EQ(comments.commentLines, Lines{" "});
  std::filesystem::create_directory(Path("stage/park.exp"));  // cannot be read as a file
  LoadStageComment(0);
  EXPECT_EQ(comments.commentLines, Lines{" "});
  themes.themeIndex = 5;  // beyond the list
  LoadStageComment(0);
  EXPECT_EQ(comments.commentLines, Lines{" "});
}

// 0x81 begins a two-byte Shift-JIS character, but the line feed after it cannot complete one. The
// lone byte becomes '?' and the line feed must survive, or "a" and "b" would run together in one
// line.
TEST_F(StageCommentTest, InvalidBytesDoNotStopTheLine) {
  WriteBytes(Path("stage/park.exp"), {'[', 'C', 'o', 'm', 'm', 'e', 'n', 't', '1', ']', '\n', 'a',
                                      0x81, '\n', 0xFF, 'b', '\n'});
  LoadStageComment(0);
  EXPECT_EQ(comments.commentLines, (Lines{" ", "a?", "?b"}));
}

// In English the theme's UTF-8 file is read when it exists, with the same section rules; the
// Shift-JIS file serves otherwise, and Japanese never looks at the English one.
TEST_F(StageCommentTest, EnglishCommentsComeFromTheirOwnFileWhenThereIsOne) {
  WriteShiftJis("stage/park.exp",
                "[Comment1]\r\n広場の噴水\r\n[Comment2]\r\n端から\r\n[Comment3]\r\n崩そう\r\n");
  // The byte order mark must not hide the '#' of the first line. The lone 0xE9 in the last line of
  // section 1 is not valid UTF-8 and comes out as '?'.
  WriteText("stage/park.en.exp",
            "\xEF\xBB\xBF# The park\r\n[Comment1]\r\nThe fountain\r\n# a remark\r\n"
            "Caf\xC3\xA9 \xE2\x80\x9Cquotes\xE2\x80\x9D\r\nLatin-1 caf\xE9\r\n"
            "[Comment2]\r\nFrom the edge\r\n");
  struct Case {
    GameLanguage language;
    std::int32_t stageIndex;
    Lines expected;
  };
  const Case cases[] = {
      {langJapanese, 0, {" ", "広場の噴水"}},
      {langJapanese, 2, {" ", "崩そう"}},
      {langEnglish,
       0,
       {" ", "The fountain", "Caf\xC3\xA9 \xE2\x80\x9Cquotes\xE2\x80\x9D", "Latin-1 caf?"}},
      {langEnglish, 1, {" ", "From the edge"}},
      // The English file decides alone: a stage it has no section for has no comment.
      {langEnglish, 2, {" "}},
  };
  for (const Case& c : cases) {
    translation.language = c.language;
    LoadStageComment(c.stageIndex);
    EXPECT_EQ(comments.commentLines, c.expected)
        << (c.language == langEnglish ? "en" : "ja") << " stage " << c.stageIndex + 1;
  }
}

TEST_F(StageCommentTest, EnglishFallsBackToTheShiftJisFile) {
  WriteShiftJis("stage/park.exp", "[Comment1]\n広場の噴水\n");
  translation.language = langEnglish;
  LoadStageComment(0);
  EXPECT_EQ(comments.commentLines, (Lines{" ", "広場の噴水"}));
  // An English file that cannot be read counts as none.
  std::filesystem::create_directory(Path("stage/park.en.exp"));
  // The line is still decoded as Shift-JIS although the language is English, so the encoding
  // follows the file and not the language.
  LoadStageComment(0);
  EXPECT_EQ(comments.commentLines, (Lines{" ", "広場の噴水"}));
}

}  // namespace
