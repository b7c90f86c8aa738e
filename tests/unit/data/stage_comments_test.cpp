#include "data/stage_comments.h"

#include "data/shift_jis.h"
#include "data_fixture.h"
#include "game/state.h"

namespace {

using Lines = std::vector<std::string>;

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
  void SetUp() override {
    DataFixture::SetUp();
    ResetComments();
    themes.themeLast = 0;
    themes.themeIndex = 0;
    themes.themeList[0].fileName = "park.bt2";
  }
};

TEST_F(StageCommentTest, LoadsTheCurrentStageFromShiftJis) {
  std::string sjis;
  ASSERT_TRUE(Utf8ToShiftJis("# 公園\r\n[Comment2]\r\n広場の噴水\r\n端から崩そう\r\n", sjis));
  WriteBytes(Path("stage/park.exp"), {sjis.begin(), sjis.end()});
  game.stageIndex = 1;
  LoadStageComment();
  EXPECT_EQ(comments.commentLines, (Lines{" ", "広場の噴水", "端から崩そう"}));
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

TEST_F(StageCommentTest, InvalidBytesDoNotStopTheLine) {
  WriteBytes(Path("stage/park.exp"), {'[', 'C', 'o', 'm', 'm', 'e', 'n', 't', '1', ']', '\n', 'a',
                                      0x81, '\n', 0xFF, 'b', '\n'});
  LoadStageComment(0);
  EXPECT_EQ(comments.commentLines, (Lines{" ", "a?", "?b"}));
}

}  // namespace
