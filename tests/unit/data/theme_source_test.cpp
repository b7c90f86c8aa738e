/*
 * Checks the text form of a theme in both directions: parsing it into a stage image and comments,
 * and writing it out again. Small sources are put together from a shared head and padded grids,
 * parsed, and compared cell by cell or by the error they give. The comment tests go on to the
 * separate Japanese and English comment files and to the width of a line on the pause panel. The
 * last test puts bad cells into a parsed image and compares the exact list of problems found.
 * Stages and cells are counted from 0 in the code, while the source text and the messages count
 * stages from 1.
 */
#include "data/theme_source.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "base/byte_io.h"
#include "data/shift_jis.h"
#include "data/stage_comments.h"

namespace {

// Builds a full grid of 24 rows of 24 cells between bars from just its top left corner. Short rows
// are filled with '.', the empty cell, and absent rows are empty throughout, so a test spells out
// only the cells it is about.
std::string Grid(const std::vector<std::string>& top) {
  std::string text;
  for (std::size_t r = 0; r < 24; ++r) {
    std::string row = r < top.size() ? top[r] : "";
    row.resize(24, '.');
    text += "|" + row + "|\n";
  }
  return text;
}

// A legend line gives a symbol its type, variant and, for two-cell blocks, a shape: T is type 3,
// variant 2, one cell wide and two high. A '#' after the values starts a remark.
const char kHead[] =
    "title: Test Theme\nauthor: Me\nlegend: a = 0 0\nlegend: T = 3 2 tall  # tall one\n"
    "legend: W = 1 4 wide\nlegend: H = 9 0\n";

TEST(ThemeSource, BuildsHeaderAndCells) {
  // A two-cell block is drawn with its symbol in both cells, so the T at column 1 fills rows 0 and
  // 1. Stage 2 is left out on purpose and has to come out empty.
  const std::string text = std::string(kHead) + "stage 1\ncomment: 最初の面\n" +
                           Grid({"aTWW", ".T..", "..TH", "..T."}) + "stage 3\n" + Grid({"a"});
  ThemeSource theme;
  std::vector<std::string> errors;
  ASSERT_TRUE(ParseThemeSource(text, theme, errors)) << (errors.empty() ? "" : errors[0]);
  const StageHeaderFields header = DecodeStageHeader(theme.image.data());
  EXPECT_EQ(header.signature, "MGS4STG");
  EXPECT_EQ(header.version, 122);
  EXPECT_EQ(header.title, "Test Theme");
  EXPECT_EQ(header.author, "Me");
  // An index from 0: stage 3 is the highest one given, so the value is 2.
  EXPECT_EQ(header.lastStage, 2);
  struct Cell {
    std::int32_t stage, column, row, type, variant, link;
  };
  // Links tell the halves apart: 0 is a single cell, 1 and 2 the upper and lower half, 3 and 4 the
  // left and right half. An empty cell has type -1.
  for (const Cell& c : {Cell{0, 0, 0, 0, 0, 0}, Cell{0, 1, 0, 3, 2, 1}, Cell{0, 1, 1, 3, 2, 2},
                        Cell{0, 2, 0, 1, 4, 3}, Cell{0, 3, 0, 1, 4, 4}, Cell{0, 2, 2, 3, 2, 1},
                        Cell{0, 2, 3, 3, 2, 2}, Cell{0, 3, 2, 9, 0, 0}, Cell{0, 5, 5, -1, 0, 0},
                        Cell{1, 0, 0, -1, 0, 0}, Cell{2, 0, 0, 0, 0, 0}}) {
    EXPECT_EQ(StageCell(theme.image, stageLayerType, c.stage, c.column, c.row), c.type);
    EXPECT_EQ(StageCell(theme.image, stageLayerVariant, c.stage, c.column, c.row), c.variant);
    EXPECT_EQ(StageCell(theme.image, stageLayerLink, c.stage, c.column, c.row), c.link);
  }
  EXPECT_EQ(theme.comments[0], std::vector<std::string>{"最初の面"});
  std::string expected;
  // The comment file is Shift-JIS with CRLF line ends. Stage 3 has no comment, so no header for it
  // follows.
  Utf8ToShiftJis("# Test Theme / Me\r\n[Comment1]\r\n最初の面\r\n", expected);
  EXPECT_EQ(BuildCommentFile(theme), expected);
}

// Each text has to be refused, and at least one of its errors has to contain the fragment. Other
// errors may come with it, so a case does not depend on which is reported first.
TEST(ThemeSource, ReportsMistakesWithTheirLine) {
  struct Case {
    const char* label;
    std::string text;
    const char* fragment;
  };
  const std::string head = kHead;
  // In "WWW" the first two cells pair up and the third is left without a partner. The title case
  // cuts the first line off the shared head and puts an 18-character title there, one more than
  // allowed.
  const Case cases[] = {
      {"unknown symbol", head + "stage 1\n" + Grid({"aQ"}), "symbol 'Q'"},
      {"tall without lower half", head + "stage 1\n" + Grid({"T"}), "needs its lower half"},
      {"wide without right half", head + "stage 1\n" + Grid({"WWW"}), "needs its right half"},
      {"short row", head + "stage 1\n|....|\n", "exactly 24 cells"},
      {"too few rows", head + "stage 1\n|........................|\n", "not 24"},
      {"stage number", head + "stage 17\n", "1 to 16"},
      {"stage twice", head + "stage 1\n" + Grid({"a"}) + "stage 1\n" + Grid({"a"}), "twice"},
      {"long title",
       "title: 123456789012345678\n" + head.substr(head.find('\n') + 1) + "stage 1\n" + Grid({"a"}),
       "at most 17"},
      {"no stages", head, "no stage"},
      {"bad legend", head + "legend: ab = 1 2\n", "legend line"},
      {"stray text", head + "hello\n", "unknown line"},
      {"remark as comment", head + "stage 1\ncomment: # hint\n" + Grid({"a"}), "may not begin"},
      {"header as comment", head + "stage 1\ncomment: [Comment2]\n" + Grid({"a"}), "may not begin"},
      {"six comment lines",
       head + "stage 1\ncomment: 1\ncomment: 2\ncomment: 3\ncomment: 4\ncomment: 5\ncomment: 6\n" +
           Grid({"a"}),
       "at most 5"},
  };
  for (const Case& c : cases) {
    ThemeSource theme;
    std::vector<std::string> errors;
    EXPECT_FALSE(ParseThemeSource(c.text, theme, errors)) << c.label;
    bool found = false;
    for (const std::string& error : errors) found |= error.find(c.fragment) != std::string::npos;
    EXPECT_TRUE(found) << c.label << ": " << (errors.empty() ? "(none)" : errors[0]);
  }
}

// Writing an image as text and parsing that text must give back the same bytes, even for images
// that no ordinary source would describe.
TEST(ThemeSource, FormatParsesBackToTheSameBytes) {
  std::vector<StageImage> images;
  // Our own themes.
  for (const char* name : {"2424v06", "garden", "clockwork"}) {
    std::ifstream file(std::string(PELMARIX_SOURCE_DIR) + "/assets/themes/" + name + "/theme.txt");
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ThemeSource theme;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseThemeSource(text, theme, errors)) << name;
    EXPECT_TRUE(CheckStageImage(theme.image).empty()) << name;
    images.push_back(theme.image);
  }
  // Arbitrary bytes: more kinds of cell than symbols, and a header the fields cannot say.
  std::mt19937 random(3);
  StageImage noise{};
  for (std::uint8_t& byte : noise) byte = static_cast<std::uint8_t>(random());
  images.push_back(noise);
  // Few odd cells: half-pairs, raw links, an empty cell with a variant.
  StageImage odd = images[0];
  // A lower half in row 0, where no upper half can stand above it.
  SetStageCell(odd, stageLayerLink, 0, 0, 0, 2);
  SetStageCell(odd, stageLayerVariant, 0, 23, 23, 5);
  // 77 is none of the link values 0 to 4, and the last stage of 40 below lies beyond the sixteen
  // stages; both have to survive the trip.
  SetStageCell(odd, stageLayerLink, 15, 1, 1, 77);
  WriteI32(odd, kStageLastStageOffset, 40);
  images.push_back(odd);
  for (const StageImage& image : images) {
    ThemeSource theme;
    theme.image = image;
    // Comments are kept beside the image, not in it, so they are compared separately. Index 2 is
    // stage 3.
    theme.comments[2] = {"note"};
    theme.commentsEn[2] = {"a note", "more"};
    ThemeSource back;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseThemeSource(FormatThemeSource(theme), back, errors))
        << (errors.empty() ? "" : errors[0]);
    EXPECT_TRUE(back.image == image);
    EXPECT_EQ(back.comments[2], std::vector<std::string>{"note"});
    EXPECT_EQ(back.commentsEn[2], (std::vector<std::string>{"a note", "more"}));
  }
}

// Stage 1 has comments in both languages, stage 2 only in Japanese and stage 3 only in English, so
// a line that landed in the wrong file would show.
TEST(ThemeSource, EnglishCommentsGoToTheirOwnFile) {
  const std::string text = std::string(kHead) + "stage 1\ncomment: 最初の面\ncomment-en: First\n" +
                           "comment-en: Break them all\n" + Grid({"a"}) + "stage 2\ncomment: 二\n" +
                           Grid({"a"}) + "stage 3\ncomment-en: Third\n" + Grid({"a"});
  ThemeSource theme;
  std::vector<std::string> errors;
  ASSERT_TRUE(ParseThemeSource(text, theme, errors)) << errors[0];
  // The Japanese file stays as it was; the English one has the same layout in UTF-8.
  std::string japanese;
  Utf8ToShiftJis("# Test Theme / Me\r\n[Comment1]\r\n最初の面\r\n[Comment2]\r\n二\r\n", japanese);
  EXPECT_EQ(BuildCommentFile(theme), japanese);
  const std::string english = BuildEnglishCommentFile(theme);
  // Stage 2 has no English line, yet its header stands empty between the other two.
  EXPECT_EQ(english,
            "# Test Theme / Me\r\n[Comment1]\r\nFirst\r\nBreak them all\r\n[Comment2]\r\n"
            "[Comment3]\r\nThird\r\n");
  ThemeSource back;
  ReadEnglishCommentFile(english, back);
  EXPECT_EQ(back.commentsEn, theme.commentsEn);

  // Six English lines are one too many, as for the Japanese; a theme without any writes none.
  std::string six = std::string(kHead) + "stage 1\n";
  for (int i = 0; i < 6; ++i) six += "comment-en: line\n";
  EXPECT_FALSE(ParseThemeSource(six + Grid({"a"}), back, errors));
  // `back` still holds the English lines read above, so the empty result also shows that a parse
  // does not leave old comments in place.
  ASSERT_TRUE(ParseThemeSource(std::string(kHead) + "stage 1\ncomment: 一\n" + Grid({"a"}), back,
                               errors));
  EXPECT_EQ(BuildEnglishCommentFile(back), "");
}

TEST(ThemeSource, CommentLinesThatRunPastThePausePanel) {
  // The panel holds 40 half-width cells from the comments' left edge.
  EXPECT_EQ(kCommentLineMaxCells, 40);
  struct Case {
    const char* line;
    std::int32_t cells;
  };
  // Width is counted in cells, not bytes or characters: full-width characters take two, ASCII and
  // half-width katakana one. "Aあ1" is 1 + 2 + 1 = 4. The accented letter and the emoji count as
  // two.
  const Case cases[] = {{"", 0},           {"Hit", 3},          {"一二三", 6},
                        {"Aあ1", 4},       {"ｱｲｳ", 3},          {"é", 2},
                        {"😀x", 3}};
  for (const Case& c : cases) EXPECT_EQ(CommentLineCells(c.line), c.cells) << c.line;

  ThemeSource theme;
  // Twenty full-width characters are 40 cells, which just fits; the added full stop makes 42. The
  // English pair tests the same limit with 40 and 41 single cells.
  const std::string twenty = "一二三四五六七八九十一二三四五六七八九十";
  theme.comments[4] = {"題", twenty, twenty + "。"};
  theme.commentsEn[9] = {std::string(40, 'x'), std::string(41, 'x')};
  const std::vector<CommentOverflow> found = FindCommentOverflows(theme);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].stage, 4);
  // Lines are numbered from 1 within their stage, while the stage is an index from 0.
  EXPECT_EQ(found[0].line, 3);
  EXPECT_FALSE(found[0].english);
  EXPECT_EQ(found[0].cells, 42);
  EXPECT_EQ(found[1].stage, 9);
  EXPECT_EQ(found[1].line, 2);
  EXPECT_TRUE(found[1].english);
}

// A stage needs at least one block that can be broken, or it could not be cleared. Stages 2 and 3
// hold one unbreakable block each and are reported; stage 4 has one too, but the G beside it
// counts. The empty stages after the last one are not reported.
TEST(StageCheck, NamesStageColumnAndRow) {
  ThemeSource theme;
  std::vector<std::string> errors;
  // Hard blocks of variants 0..4 never break; from 5 on they do, and count.
  ASSERT_TRUE(ParseThemeSource(std::string(kHead) + "legend: F = 9 4\nlegend: G = 9 5\nstage 1\n" +
                                   Grid({"a"}) + "stage 2\n" + Grid({"H"}) + "stage 3\n" +
                                   Grid({"F"}) + "stage 4\n" + Grid({"GF"}),
                               theme, errors));
  // The cells are changed in the image directly, past the parser. Type 12 is outside the range,
  // the left half at column 7 has an empty cell beside it, and variant 11 is given a valid type so
  // that only the variant is wrong.
  SetStageCell(theme.image, stageLayerType, 0, 4, 6, 12);
  SetStageCell(theme.image, stageLayerType, 0, 7, 8, 2);
  SetStageCell(theme.image, stageLayerLink, 0, 7, 8, 3);
  SetStageCell(theme.image, stageLayerVariant, 0, 9, 9, 11);
  SetStageCell(theme.image, stageLayerType, 0, 9, 9, 1);
  std::vector<std::string> texts;
  for (const StageProblem& problem : CheckStageImage(theme.image)) texts.push_back(problem.text);
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "stage 1, column 4, row 6: type 12 is outside -1..9",
                       "stage 1, column 7, row 8: link 3 has no right half (link 4) beside it",
                       "stage 1, column 9, row 9: variant 11 is outside 0..9",
                       "stage 2: no block that counts toward the clear (all hard or empty)",
                       "stage 3: no block that counts toward the clear (all hard or empty)"}));
}

}  // namespace
