// The parallel sweep of the real program: the same table whatever the number of workers, the same
// values as a Loop over the same range, runs printed as command lines and gathered afterwards, and
// a run that fails.
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"

namespace {

using e2e::CrLfLines;
using e2e::CsvFields;
using e2e::Outcome;

// Runs the real program in the session's directory and judges it by exit status, messages and the
// tables it leaves there. kSweep leaves out the output name and the number of workers, so that a
// test adds its own. Tests that name QAM16L call WriteLoopedLink first, since that canal is made
// from the shipped one.
class SweepSession : public e2e::Session {
 protected:
  // The shipped 16QAM link: 1 modulator, 2 filter, 3 noise, 4 filter, 5 coherent demodulation.
  static constexpr const char* kSweep = "--sweep QAM16 --vary 3,1=10:20:2.5 --result 5,5 --result 5,7";

  // STOCK/QAM16L.CAN: the same link with a Loop over the noise C/N after it.
  void WriteLoopedLink() const {
    // Empty lines at the end are dropped first, so that the Loop block follows the last module
    // directly.
    std::vector<std::string> lines = CrLfLines(Read("STOCK/QAM16.CAN"));
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    // The number on the 27th line goes up by one along with the one module appended below.
    lines[26] = std::to_string(std::stoi(lines[26]) + 1);
    lines.push_back("\"Loop\"");
    // Ten is the number of quoted values that follow.
    lines.push_back("10");
    // The first six values repeat kSweep: the parameter varied, its start, end and step, and the
    // two results. Change one and the other must follow, or the comparison of sweep and Loop no
    // longer covers the same runs.
    for (const char* v : {"3,1", "10", "20", "2.5", "5,5", "5,7", " , ", "0", "NO", "9,9"})
      lines.push_back(std::string("\"") + v + "\"");
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    Write("STOCK/QAM16L.CAN", text);
  }
};

TEST_F(SweepSession, TableIsTheSameWithOneAndEightWorkersAndAsALoopOverTheSameValues) {
  Outcome one = Run(std::string(kSweep) + " --out ONE.CSV --jobs 1");
  ASSERT_EQ(one.status, 0) << one.err;
  Outcome eight = Run(std::string(kSweep) + " --out EIGHT.CSV --jobs 8");
  ASSERT_EQ(eight.status, 0) << eight.err;
  const std::vector<std::string> table = CrLfLines(Read("ONE.CSV"));
  EXPECT_EQ(Read("EIGHT.CSV"), Read("ONE.CSV"));
  // The range 10:20:2.5 gives 10, 12.5, 15, 17.5 and 20.
  ASSERT_EQ(table.size(), 6u) << Read("ONE.CSV");  // the header and five runs
  EXPECT_EQ(table[0],
            "\"Run\",\"3,1 Gaussian noise: Carrier to noise ratio C/N\","
            "\"5,5 Coherent demodulation: BER, taken into account noise BW, for the theorical C/N\","
            "\"5,7 Coherent demodulation: RMS error, in %\"");

  WriteLoopedLink();
  Outcome loop = Run("--run QAM16L");
  ASSERT_EQ(loop.status, 0) << loop.err;
  const std::vector<std::string> passes = CrLfLines(Read("LOOP.CSV"));
  ASSERT_EQ(passes.size(), 6u);  // the header and five passes
  for (size_t run = 1; run <= 5; ++run) {
    SCOPED_TRACE(run);
    const std::vector<std::string> row = CsvFields(table[run]), pass = CsvFields(passes[run]);
    ASSERT_EQ(row.size(), 4u);
    ASSERT_EQ(pass.size(), 4u);
    EXPECT_EQ(row[0], std::to_string(run));
    // A sweep row has the run number before the varied value and the two results; a Loop row
    // starts with the varied value, and its fourth field is not compared. The fields are compared
    // as text, so the digits written must agree too.
    EXPECT_EQ(std::vector<std::string>(row.begin() + 1, row.end()),
              std::vector<std::string>(pass.begin(), pass.begin() + 3));
  }
}

TEST_F(SweepSession, PrintedRunsMadeElsewhereGatherIntoTheSameTable) {
  Outcome printed = Run(std::string(kSweep) + " --vary 3,3=YES,NO --print-jobs --row-dir ROWS");
  ASSERT_EQ(printed.status, 0) << printed.err;
  std::vector<std::string> commands;
  std::stringstream lines(printed.out);
  for (std::string line; std::getline(lines, line);) commands.push_back(line);
  ASSERT_EQ(commands.size(), 10u) << printed.out;  // a grid of five by two
  // The last --vary changes fastest: the second command still has 3,1=10 but already the second
  // value of 3,3.
  EXPECT_NE(commands[1].find("'--set' '3,1=10' '--set' '3,3=NO'"), std::string::npos) << commands[1];
  // The commands run one after another and must all succeed before the gathering, which takes
  // their rows from ROWS.
  for (const std::string& c : commands) ASSERT_EQ(std::system((c + " 2>/dev/null").c_str()), 0) << c;
  // The gathering is given the same --vary and --result options as the printing, so that both
  // speak of the same grid.
  Outcome gathered = Run(std::string(kSweep) + " --vary 3,3=YES,NO --gather --row-dir ROWS --out GATHERED.CSV");
  ASSERT_EQ(gathered.status, 0) << gathered.err;
  Outcome direct = Run(std::string(kSweep) + " --vary 3,3=YES,NO --out DIRECT.CSV --jobs 3");
  ASSERT_EQ(direct.status, 0) << direct.err;
  EXPECT_EQ(Read("GATHERED.CSV"), Read("DIRECT.CSV"));
  EXPECT_EQ(CrLfLines(Read("DIRECT.CSV")).size(), 11u);
}

TEST_F(SweepSession, ARunThatFailsKeepsItsRowAndTheSweepSaysSo) {
  // A noise bandwidth of 0 stops the first run with an error.
  Outcome o = Run("--sweep QAM16 --vary 3,2=0,10 --result 5,7 --out T.CSV --jobs 2");
  // Status 1 is for a sweep that ran with a failed run in it; a sweep refused before it starts
  // gives 2.
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("run 1 ended with status 1"), std::string::npos) << o.err;
  const std::vector<std::string> table = CrLfLines(Read("T.CSV"));
  ASSERT_EQ(table.size(), 3u);
  // The failed run keeps its number and its varied value 0, with the result left empty; the second
  // run still has to give a value.
  EXPECT_EQ(table[1], "1,0,");
  EXPECT_EQ(CsvFields(table[2]).size(), 3u);
  EXPECT_NE(CsvFields(table[2])[2], "");
}

TEST_F(SweepSession, RefusedSweepsSayWhyAndRunNothing) {
  WriteLoopedLink();
  struct Case {
    const char* args;
    const char* message;
  };
  const Case cases[] = {
      {"--sweep QAM16L --vary 3,1=1 --result 5,7 --out T.CSV", "a canal that ends with module Loop cannot be swept"},
      {"--sweep NONE --vary 3,1=1 --result 5,7 --out T.CSV", "canal STOCK/NONE.CAN cannot be read"},
      {"--sweep QAM16 --vary 9,1=1 --result 5,7 --out T.CSV", "position 9 is beyond the 5 modules of the canal"},
      {"--sweep QAM16 --vary 3,1=1 --result 5,7 --gather --out T.CSV", "need --row-dir"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Outcome o = Run(c.args);
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    // All the cases share one directory, so a table left by one of them would also show in those
    // after it.
    EXPECT_FALSE(Exists("T.CSV"));
  }
}

}  // namespace
