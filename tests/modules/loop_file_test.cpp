/*
 * Checks the text forms of a loop's results: the quoted list that LoopFileText writes and
 * ReadLoopFileText reads back, and the two CSV forms meant for numbers. The first test ties writer
 * and reader together by a round trip, and the next two feed the reader hand-made text with bare,
 * missing or unclosed fields. The CSV tests pin the whole output, line ends included.
 */
#include "modules/utility/loop_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LoopFile, LinesAreWrittenAsQuotedListsAndReadBack) {
  const std::vector<LoopLine> lines = {{" 1", {" .5", "", "-2"}}, {"Mean value", {" .25", " 0", "-1D-05"}}};
  const std::string text = LoopFileText(lines);
  EXPECT_EQ(text, "\" 1\",\" .5\",\"\",\"-2\"\r\n\"Mean value\",\" .25\",\" 0\",\"-1D-05\"\r\n");
  const std::vector<LoopLine> back = ReadLoopFileText(text);
  ASSERT_EQ(back.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(back[i].parameter, lines[i].parameter);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(back[i].results[j], lines[i].results[j]);
  }
}

// For a bare field, blanks before it are skipped and those after it kept, so " 2 ," gives "2 ".
// After a closing quote the blanks up to the comma are dropped. Fields that the line lacks come
// back empty.
TEST(LoopFile, BareAndMissingFieldsReadAsASequentialReadGivesThem) {
  const std::vector<LoopLine> back = ReadLoopFileText(" 2 , \"x\"  ,3\n\"only\"");
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].parameter, "2 ");
  EXPECT_EQ(back[0].results[0], "x");
  EXPECT_EQ(back[0].results[1], "3");
  EXPECT_EQ(back[0].results[2], "");
  EXPECT_EQ(back[1].parameter, "only");
  EXPECT_EQ(back[1].results[0] + back[1].results[1] + back[1].results[2], "");
}

// The comma in "a,b belongs to the open field, so the parameter is "a,b" and no result follows.
// The problem names the line counted from 1, and stays empty when all quotes close.
TEST(LoopFile, AQuoteLeftOpenTakesTheRestOfItsLineAndIsNamed) {
  struct Case {
    const char* text;
    const char* parameter;
    const char* problem;
  };
  const Case cases[] = {
      {"\"", "", "line 1 has a quote that is not closed"},
      {"\" 1\",\" .5\"\r\n\" 2\",\"cut off", " 2", "line 2 has a quote that is not closed"},
      {"\"a,b", "a,b", "line 1 has a quote that is not closed"},
      {"\" 1\",\"2\"", " 1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string problem;
    const std::vector<LoopLine> back = ReadLoopFileText(c.text, &problem);
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back.back().parameter, c.parameter);
    EXPECT_EQ(problem, c.problem);
  }
}

// Texts that read as numbers are rewritten, so " .5" becomes 0.5 and "1D-05" becomes 1e-05. An
// empty result keeps its place between two commas, and other text such as x stays quoted.
TEST(LoopFile, TableAsCsvHasAHeaderAndNumbers) {
  const std::string csv = LoopCsvText({{" 1.5", {" .5", "", "1D-05"}}, {" 2", {"x", " 0", "-3"}}});
  EXPECT_EQ(csv,
            "\"Parameter\",\"Result #1\",\"Result #2\",\"Result #3\"\r\n"
            "1.5,0.5,,1e-05\r\n"
            "2,\"x\",0,-3\r\n");
}

TEST(LoopFile, MeansAsCsvOfTheirOwn) {
  const LoopLine mean{"Mean value", {" .25", " 0", " 1D-05"}};
  EXPECT_EQ(LoopMeanCsvText(4, &mean),
            "\"Passes\",\"Result #1\",\"Result #2\",\"Result #3\"\r\n"
            "4,0.25,0,1e-05\r\n");
  EXPECT_EQ(LoopMeanCsvText(0, nullptr), "\"Passes\",\"Result #1\",\"Result #2\",\"Result #3\"\r\n")
      << "no pass, no mean";
}

}  // namespace
