/*
 * Runs the Loop module at the end of a small canal and checks what a sweep leaves behind. RunLoop
 * writes the loop's parameters into the canal, queues the keys that answer its waits, and starts
 * the computation. The outcome is then read from the LOOP file, the two CSV files, the captured
 * screens and the state. RunOnce runs the same canal without the loop and supplies the reference
 * values that a pass must match. The later tests cover refused requests, files that cannot be
 * written and a loop that is not in last place.
 */
#include "modules/utility/loop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/basic_text.h"
#include "base/csv_text.h"
#include "driver/run.h"
#include "driver/session.h"
#include "library/library_build.h"
#include "modules/utility/loop_file.h"
#include "platform/host_files.h"
#include "state/state.h"
#include "support/device_node.h"
#include "support/fresh_state.h"
#include "support/module_params.h"
#include "support/scratch_dir.h"
#include "support/screen_capture.h"
#include "ui/console.h"

namespace {

// Library entry numbers, handed to PlaceInCanal. They are not positions: in the fixture the
// entries stand at positions 1, 2 and 3, and the texts such as "3,5" in the loop's parameters
// count positions.
constexpr int kModulator = 29;
constexpr int kNoise = 24;
constexpr int kDemodulation = 30;
constexpr int kLoopPos = 4;

// A 16QAM link (modulator, noise, coherent demodulation) followed by the loop, without pause and
// without graphics unless a test says otherwise.
class LoopTest : public FreshState<> {
 protected:
  void SetUp() override {
    FreshState::SetUp();
    BuildLibrary();
    PlaceInCanal(1, kModulator, {});
    PlaceInCanal(2, kNoise, {{1, "12"}});
    PlaceInCanal(3, kDemodulation, {{1, "10"}});
    // Parameters 5 to 7 name the results to collect as "position,result", here results 5, 6 and 7
    // of the demodulation. Parameter 1 names the swept variable in the same way, "0,0" sweeping
    // nothing, 2 to 4 give first value, last value and step, 8 the pause after a pass, 9 the
    // graphics and 10 the digits displayed.
    PlaceInCanal(kLoopPos, kLoopEntry, {{5, "3,5"}, {6, "3,6"}, {7, "3,7"}, {8, "0"}});
    S.CanalCount = kLoopPos;
  }
  // The computation as ENTER on screen #1 starts it; `keys` answer its waits.
  void RunLoop(const ParamChanges& loop, const std::string& keys = "{ENTER}") {
    // Parameters that are not listed keep the text of the previous call, so a test that calls this
    // several times must list each one that an earlier case changed.
    for (const auto& c : loop) S.CanalParam(kLoopPos, c.first) = c.second;
    // The keys must be queued before the computation starts, because its waits take them while it
    // runs and StartComputation returns only afterwards.
    front.Feed(keys);
    ASSERT_TRUE(AllocateFrame());
    StartComputation();
  }
  // Results 5, 6 and 7 of the demodulation after one run of the canal without the loop (and
  // without its waits, as the loop runs it without graphics).
  std::vector<std::string> RunOnce() {
    EXPECT_TRUE(AllocateFrame());
    // SkipWaits is put back to "N" after the run, since several tests check that value once a loop
    // has ended.
    S.SkipWaits = "Y";
    const std::vector<std::string> results = RunCanal("LOOP", {{3, 5}, {3, 6}, {3, 7}});
    S.SkipWaits = "N";
    return results;
  }
  // A LOOP file that cannot be read fails the test here and gives no lines, so callers check the
  // number of lines with ASSERT before they index them.
  static std::vector<LoopLine> FileLines() {
    std::string text;
    EXPECT_TRUE(platform::ReadWholeFile("LOOP", text));
    return ReadLoopFileText(text);
  }
  static std::vector<std::string> Results(const LoopLine& l) { return {l.results[0], l.results[1], l.results[2]}; }
  static std::vector<std::string> Parameters(const std::vector<LoopLine>& lines) {
    std::vector<std::string> p;
    for (const LoopLine& l : lines) p.push_back(l.parameter);
    return p;
  }

  // The tests open LOOP, LOOP.CSV and LOOPMEAN.CSV by bare names, so each test needs a directory
  // of its own as the current one. Without it, a file left by one test would upset those that
  // expect none.
  ScratchDir dir;
};

// Nothing is swept, so the five passes must give the same texts as a single run. The file holds
// six lines, five passes and the mean. The screen is captured before RunOnce, which runs the canal
// again.
TEST_F(LoopTest, RepeatsTheCanalAndAveragesIdenticalPasses) {
  RunLoop({{1, "0,0"}, {2, "1"}, {3, "5"}, {4, "1"}});
  const std::string screen = ScreenText();
  const std::vector<LoopLine> lines = FileLines();
  ASSERT_EQ(lines.size(), 6u);
  const std::vector<std::string> once = RunOnce();
  ASSERT_FALSE(once[0].empty());
  for (int pass = 0; pass < 5; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(lines[pass].parameter, Str(pass + 1));
    EXPECT_EQ(Results(lines[pass]), once);
  }
  EXPECT_EQ(lines[5].parameter, "Mean value");
  for (int j = 0; j < 3; ++j) {
    double sum = 0;
    // The value is added five times rather than multiplied by 5, because the two can round
    // differently and the mean is compared as exact text.
    for (int pass = 0; pass < 5; ++pass) sum += Val(once[j]);
    EXPECT_EQ(lines[5].results[j], Str(sum / 5)) << j;
  }

  // The last table: the heading, the five passes, an empty row and the means (pattern 9,9).
  const std::string pattern = "#########.#########";
  const auto row = [&](const std::string& first, const std::vector<std::string>& r) {
    return RowOf({{1, first},
                  {20, Using(pattern, Val(r[0]))},
                  {40, Using(pattern, Val(r[1]))},
                  {60, Using(pattern, Val(r[2]))}});
  };
  std::string expected = RowOf({{6, "Parameter"}, {26, "Result #1"}, {46, "Result #2"}, {66, "Result #3"}}) + "\n\n";
  for (int pass = 0; pass < 5; ++pass) expected += row(Using(pattern, pass + 1), once) + "\n";
  expected += "\n" + row("Mean value", Results(lines[5])) + "\n";
  // Only the start of the screen is compared, up to the row of means. What follows the table, such
  // as the final wait, is not pinned here.
  EXPECT_EQ(screen.substr(0, expected.size()), expected);

  // No wait stops the passes: the only one is the final "Hit any key".
  EXPECT_EQ(front.screens.size(), 1u);
  EXPECT_EQ(S.SkipWaits, "N");

  std::string csv;
  ASSERT_TRUE(platform::ReadWholeFile("LOOP.CSV", csv));
  const std::vector<std::string> rows = platform::SplitLines(csv);
  ASSERT_EQ(rows.size(), 6u) << "the passes only: a plotting tool reads it as it is";
  EXPECT_EQ(rows[0], "\"Parameter\",\"Result #1\",\"Result #2\",\"Result #3\"");
  for (int pass = 1; pass <= 5; ++pass)
    EXPECT_EQ(rows[pass], std::to_string(pass) + "," + CsvValue(once[0]) + "," + CsvValue(once[1]) + "," +
                              CsvValue(once[2]));
  std::string means;
  ASSERT_TRUE(platform::ReadWholeFile("LOOPMEAN.CSV", means));
  EXPECT_EQ(platform::SplitLines(means),
            (std::vector<std::string>{"\"Passes\",\"Result #1\",\"Result #2\",\"Result #3\"",
                                      "5," + CsvValue(lines[5].results[0]) + "," + CsvValue(lines[5].results[1]) +
                                          "," + CsvValue(lines[5].results[2])}));
}

// The sweep from 10 to 20 by 5 makes three passes, at 10, 15 and 20, and the file adds the mean as
// a fourth line. Each pass is then repeated alone with its value written into the canal. Parameter
// 8 asks for a pause of 2, which must be taken once after each pass.
TEST_F(LoopTest, EachPassGivesWhatTheCanalGivesRunAloneWithThatValue) {
  RunLoop({{1, "2,1"}, {2, "10"}, {3, "20"}, {4, "5"}, {8, "2"}});
  const std::vector<LoopLine> lines = FileLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(S.CanalParam(2, 1), Str(20)) << "the canal keeps the last value";
  EXPECT_TRUE(S.CanalEdited);
  EXPECT_EQ(front.pauses, (std::vector<double>{2, 2, 2}));
  std::vector<double> rmsErrors;
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    const double v = 10 + 5 * pass;
    EXPECT_EQ(lines[pass].parameter, Str(v));
    S.CanalParam(2, 1) = Str(v);
    // The texts are compared exactly, so a pass may not depend on the passes before it: the noise
    // has to come out the same in the loop and in the single run.
    EXPECT_EQ(Results(lines[pass]), RunOnce());
    rmsErrors.push_back(Val(lines[pass].results[2]));
  }
  EXPECT_GT(rmsErrors[0], rmsErrors[1]) << "less noise, a smaller RMS error";
  EXPECT_GT(rmsErrors[1], rmsErrors[2]);
}

// No variable is swept and no result is collected, so the parameter column alone shows which
// values the loop goes through. The mean line is taken off before the comparison.
TEST_F(LoopTest, SweepValuesAccumulateTheStep) {
  struct Case {
    const char *first, *last, *step;
    std::vector<std::string> values;
  };
  std::vector<std::string> tenths;
  double v = 0;
  // The reference adds the step as a running sum. Ten additions of 0.1 give 0.9999999999999999,
  // which is still below 1 and makes an eleventh pass, whereas 0.1 * 10 would give exactly 1.
  for (int k = 0; k < 11; ++k, v += 0.1) tenths.push_back(Str(v));
  const Case cases[] = {
      {"2", "1", "-.5", {Str(2), Str(1.5), Str(1)}},
      {"1", "5", "", {Str(1)}},   // the library's empty step: one pass, never an endless loop
      {"1", "5", "0", {Str(1)}},  // a step of 0 read from a canal file
      {"0", "1", ".1", tenths},   // the last value is just below 1 after ten additions
      {"3", "1", "1", {}},        // no pass at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " to " + c.last + " by " + c.step);
    RunLoop({{1, "0,0"}, {2, c.first}, {3, c.last}, {4, c.step}, {5, " , "}, {6, " , "}, {7, " , "}});
    std::vector<LoopLine> lines = FileLines();
    if (c.values.empty()) {
      EXPECT_TRUE(lines.empty()) << "no pass: no mean line either";
      EXPECT_EQ(ScreenRow(5), "");
      continue;
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().parameter, "Mean value");
    lines.pop_back();
    EXPECT_EQ(Parameters(lines), c.values);
  }
}

TEST_F(LoopTest, AnEmptyResultLeavesItsColumnBlankAndCountsZeroInTheMean) {
  // Theoretical BER 0 is refused by the demodulation: the first pass publishes nothing. The
  // modulator publishes nothing, position 5 is never reached.
  RunLoop({{1, "3,3"}, {2, "0"}, {3, ".0002"}, {4, ".0001"}, {5, "3,5"}, {6, "1,1"}, {7, "5,1"}, {10, "3,6"}});
  const std::vector<LoopLine> lines = FileLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(Results(lines[0]), (std::vector<std::string>{"", "", ""}));
  for (int pass = 1; pass < 3; ++pass) {
    EXPECT_FALSE(lines[pass].results[0].empty());
    EXPECT_EQ(lines[pass].results[1] + lines[pass].results[2], "");
  }
  // The divisor is the number of passes, 3, and not the number of results found, 2.
  EXPECT_EQ(lines[3].results[0], Str((Val(lines[1].results[0]) + Val(lines[2].results[0])) / 3));
  EXPECT_EQ(lines[3].results[1], Str(0));
  EXPECT_EQ(lines[3].results[2], Str(0));
  // Pattern "###.######": indent 4, the blank pass shows its parameter alone.
  EXPECT_EQ(ScreenRow(3), RowOf({{5, Using("###.######", 0)}}));
  // The columns start at 1 and 20 as in the wide table, each moved right by the indent of 4: 1 + 4
  // = 5 and 20 + 4 = 24.
  EXPECT_EQ(ScreenRow(4),
            RowOf({{5, Using("###.######", .0001)}, {24, Using("###.######", Val(lines[1].results[0]))}}));
}

// Each case breaks one bound, of the position or of the number within it, for the swept variable
// or for the first result. The loop runs from 7 to 7, a single pass, so the file must hold two
// lines. In the notes a number keeps a blank where its minus sign would stand, hence "# 45" but
// "#-1".
TEST_F(LoopTest, RequestsOutsideTheTablesAreIgnoredWithANote) {
  struct Case {
    const char *swept, *result;
    const char* note;
  };
  const Case cases[] = {
      {"45,1", "3,5", "Variable to be incremented (module # 45, # 1) ignored:"},
      {"2,11", "3,5", "Variable to be incremented (module # 2, # 11) ignored:"},
      {"-1,1", "3,5", "Variable to be incremented (module #-1, # 1) ignored:"},
      {"0,0", "3,17", "Result #1 (module # 3, # 17) ignored:"},
      {"0,0", "41,1", "Result #1 (module # 41, # 1) ignored:"},
      {"0,0", "3,0", "Result #1 (module # 3, # 0) ignored:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.swept) + " " + c.result);
    front.screens.clear();
    const std::string noise = S.CanalParam(2, 1);
    RunLoop({{1, c.swept}, {2, "7"}, {3, "7"}, {4, "1"}, {5, c.result}, {6, " , "}, {7, " , "}}, "{ENTER}{ENTER}");
    ASSERT_EQ(front.screens.size(), 2u) << "the note, then the final wait";
    EXPECT_NE(front.screens[0].find(c.note), std::string::npos) << front.screens[0];
    const std::vector<LoopLine> lines = FileLines();
    ASSERT_EQ(lines.size(), 2u) << "the pass is made all the same";
    // An ignored sweep must leave the noise parameter as it was, while the pass still reports 7 as
    // its value.
    EXPECT_EQ(S.CanalParam(2, 1), noise);
    EXPECT_EQ(lines[0].parameter, Str(7));
    // The cases that sweep "0,0" are those whose result request is out of bounds. In the others
    // the request "3,5" is good and its column must be filled.
    const bool resultIgnored = std::string(c.swept) == "0,0";
    EXPECT_EQ(lines[0].results[0].empty(), resultIgnored);
  }
}

// Both counts must be 0 or more and their sum at most 18. So "10,9" is refused for its sum of 19
// although each count is below 18, and "-1,5" is refused for its sign. The same rule is checked
// twice, since a canal file can bring in a pattern that was never typed on the screen.
TEST_F(LoopTest, DisplayPatternIsCheckedOnTheScreenAndAtTheComputation) {
  struct Case {
    const char* digits;
    bool accepted;
  };
  const Case cases[] = {{"9,9", true},   {"10,9", false}, {"0,18", true}, {"0,0", true},
                        {"-1,5", false}, {"3,-2", false}, {"19,0", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    SetParams(Loop, {{10, c.digits}});
    S.ParamIndex = 10;
    // The check starts from "Y" and a refusal turns it to "N", so the answer has to be set again
    // for each case.
    S.Answer = "Y";
    CallModule(Loop, "EXCEPT");
    EXPECT_EQ(S.Answer, c.accepted ? "Y" : "N");
  }
  // A refused pattern read from a canal file: a message and no pass.
  RunLoop({{1, "0,0"}, {2, "1"}, {3, "1"}, {4, "1"}, {10, "10,9"}}, "{ENTER}");
  EXPECT_NE(front.Seen().find("Display: digit counts from 0 to 18"), std::string::npos);
  EXPECT_FALSE(platform::FileExists("LOOP"));
}

TEST_F(LoopTest, WithGraphicsTheWaitsOfTheCanalStopEachPass) {
  PlaceInCanal(3, kDemodulation, {{1, "10"}, {3, "0"}});  // refused BER: a message box at every pass
  struct Case {
    const char* graphics;
    size_t waits;
  };
  // Two passes are made. With graphics each one stops at its message box, and the final wait makes
  // 3 screens. Without graphics the boxes do not wait and the final wait is the only one.
  for (const Case& c : {Case{"YES", 3}, Case{"NO", 1}}) {
    SCOPED_TRACE(c.graphics);
    front.screens.clear();
    RunLoop({{1, "0,0"}, {2, "1"}, {3, "2"}, {4, "1"}, {9, c.graphics}}, "{ENTER}{ENTER}{ENTER}");
    EXPECT_EQ(front.screens.size(), c.waits);
    EXPECT_EQ(S.SkipWaits, "N");
  }
}

TEST_F(LoopTest, ALoopFileThatCannotBeWrittenStopsBeforeAnyPass) {
  S.TempPath = "NOWHERE\\";
  RunLoop({{1, "2,1"}, {2, "10"}, {3, "20"}, {4, "5"}}, "{ENTER}{ENTER}");
  EXPECT_NE(front.Seen().find("The file NOWHERE\\LOOP cannot be written"), std::string::npos);
  EXPECT_EQ(S.CanalParam(2, 1), "12") << "no pass was made";
  EXPECT_EQ(S.SkipWaits, "N");
  EXPECT_EQ(S.RunStopPosition, kLoopPos) << "the run tells it stopped";
}

// LOOP on a full disk (a device that takes nothing) or LOOP.CSV that cannot be replaced: the run
// stops as the Loop's own stop with the reason, and no LOOP file holding nothing is left.
TEST_F(LoopTest, FilesThatCannotBeWrittenStopTheRunWithTheReason) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    const char* message;
    int passes;  // the passes made before the stop
    bool loopFileKept;
  };
  const Case cases[] = {
      {"LOOP on a full disk", [] { DeviceNode("LOOP", Device::kFull); }, "The file LOOP cannot be written:", 1,
       true},
      {"LOOP.CSV a directory", [] { std::filesystem::create_directory("LOOP.CSV"); },
       "The file LOOP.CSV cannot be written:", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A case leaves a device node or a directory under these names, which would decide the outcome
    // of the next one. remove_all takes away either kind and accepts a name that does not exist.
    std::filesystem::remove_all("LOOP");
    std::filesystem::remove_all("LOOP.CSV");
    c.prepare();
    front.screens.clear();
    // The first case stops after one pass and leaves " 10" here, so the text is restored for the
    // second, which must find "12" unchanged.
    S.CanalParam(2, 1) = "12";
    RunLoop({{1, "2,1"}, {2, "10"}, {3, "20"}, {4, "5"}}, "{ENTER}{ENTER}");
    EXPECT_NE(front.Seen().find(c.message), std::string::npos) << front.Seen();
    EXPECT_EQ(S.RunStopPosition, kLoopPos);
    // A match at index 0 means that the stop message begins with the expected text. The reason
    // that follows it is free, apart from the check after the loop.
    EXPECT_EQ(S.RunStopMessage.rfind(c.message, 0), 0u) << S.RunStopMessage;
    EXPECT_EQ(S.CanalParam(2, 1), c.passes == 0 ? "12" : " 10");
    EXPECT_EQ(std::filesystem::exists("LOOP"), c.loopFileKept);
    EXPECT_EQ(S.SkipWaits, "N");
  }
  // This reads the message of the last case, so the LOOP.CSV directory has to stay last in the
  // table.
  EXPECT_NE(S.RunStopMessage.find("it is a directory"), std::string::npos) << S.RunStopMessage;
}

TEST_F(LoopTest, RunAsAnOrdinaryModuleItSaysItMustBeLast) {
  PlaceInCanal(1, kLoopEntry, {{1, "0,0"}, {2, "1"}, {3, "3"}, {4, "1"}});
  PlaceInCanal(2, kModulator, {});
  S.CanalCount = 2;
  front.Feed("{ENTER}");
  ASSERT_TRUE(AllocateFrame());
  RunCanal("NO");
  EXPECT_NE(front.Seen().find("Module Loop must be the last module of the canal"), std::string::npos);
  EXPECT_FALSE(platform::FileExists("LOOP"));
  // The module stands at position 1 of 2. Moving the current position to the last one ends the
  // run, so the modulator after it is not reached.
  EXPECT_EQ(S.CurrentPos, 2);
}

}  // namespace
