/*
 * Calls RunBatch in a scratch directory with a capturing front end installed, and checks its exit
 * status, its stderr text, the headings of its screens and the files it leaves. One fixture turns
 * a canal name or a whole request into a run; a second adds a three-module canal and a builder of
 * requests for it. Tests that need a working canal write its file first and then reset the state,
 * so the run starts from the disk. Afterwards they compare the files with the global S, which
 * still holds what the run computed.
 */
#include "driver/batch.h"

#include "driver_fixture.h"
#include "platform/frontend.h"
#include "platform/host_files.h"

#include <filesystem>
#include <string>
#include <vector>

#include "base/csv_text.h"

namespace {

class DriverBatchTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    // The front end is a plain pointer to a member of this fixture; DriverTest::TearDown sets it
    // back to null before the members are destroyed.
    platform::SetFrontend(&batch);
  }
  // Runs the batch asked, keeping what it wrote on stderr.
  int Run(const BatchRequest& request) {
    ::testing::internal::CaptureStderr();
    const int status = RunBatch(request);
    errors = ::testing::internal::GetCapturedStderr();
    return status;
  }
  int Run(const std::string& name) {
    BatchRequest request;
    request.canal = name;
    return Run(request);
  }
  // One capture serves each Run of a test, so a test that wants the headings of a single run
  // clears them first.
  BatchCapture batch;
  std::string errors;
};

TEST_F(DriverBatchTest, CanalsThatCannotBeRunGiveOneLineAndStatus2) {
  dir->Write("STOCK/TEXT.CAN", "just a line of text\r\n");
  // TEXT has a file in STOCK, but its content is not a canal; the other names have no file written
  // for them here.
  for (const char* name : {"NOPE", "..\\X", "a/b", "", "TEXT"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Run(name), 2);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    // rfind with position 0 can match only at the start of the text, which makes it a prefix test.
    for (const std::string& h : batch.headings) EXPECT_NE(h.rfind("--- Position", 0), 0u) << h;  // nothing run
  }
}

TEST_F(DriverBatchTest, CleanRunWritesEachPositionAndEndsWithStatus0) {
  WriteCanalOf("TWO", {kModulatorEntry, kModulatorEntry});
  ResetState();
  EXPECT_EQ(Run("TWO"), 0);
  EXPECT_EQ(errors, "");
  std::vector<std::string> positions;
  // The headings also hold screens that are not positions, such as the key wait checked below, so
  // the positions are picked out first.
  for (const std::string& h : batch.headings)
    if (h.rfind("--- Position", 0) == 0) positions.push_back(h);
  EXPECT_EQ(positions, (std::vector<std::string>{"--- Position 1: Digital modulator ---",
                                                 "--- Position 2: Digital modulator ---"}));
  ASSERT_FALSE(batch.headings.empty());
  EXPECT_EQ(batch.headings.back(), "--- Key wait ---");  // "Hit any key" after the run: no module named
  EXPECT_EQ(S.Pause, "NO");
  EXPECT_EQ(S.Domain, "T");
  EXPECT_EQ(batch.KeysLeft(), 0u);
  EXPECT_FALSE(platform::FileExists("RS.VAL"));  // a batch run never writes the settings
}

TEST_F(DriverBatchTest, BatchRunTakesNFromTheSettingsFile) {
  WriteCanalOf("MOD", {kModulatorEntry});
  ResetState();
  // N is the next-to-last line, quoted and with a leading blank; the test expects it to be read as
  // the number 512.
  dir->Write(
      "RS.VAL",
      "14\r\n2\r\n3\r\n12\r\n1\r\n\"YES\"\r\n\"A\"\r\n\"LAST\"\r\n\"ns\"\r\n\"MHz\"\r\n\"\"\r\n\" 512\"\r\n\"\"\r\n");
  EXPECT_EQ(Run("MOD"), 0);
  EXPECT_EQ(S.N, 512);  // the canal was saved with 256: warned, N kept
  EXPECT_EQ(S.A.Size(), 512);
}

TEST_F(DriverBatchTest, ModuleErrorPrintsTheErrorLineAndGivesStatus1) {
  // A filter first: the frame has no domain yet, so the transform refuses it.
  WriteCanalOf("BAD", {kRaisedCosineEntry});
  ResetState();
  // Status 1 is for a run that started and failed in a module; a request refused beforehand gives
  // 2.
  EXPECT_EQ(Run("BAD"), 1);
  EXPECT_NE(errors.find(" in module Raised cosine filter"), std::string::npos) << errors;
  EXPECT_EQ(errors.rfind("Error ", 0), 0u) << errors;
  EXPECT_FALSE(platform::FileExists("STOCK\\RECOVER.CAN"));  // the canal is its file: nothing to recover
}

// Entry numbers in the library that BuildLibrary fills; WriteCanalOf stores them as the modules of
// a canal, so they must agree with that library.
constexpr int kNoiseEntry = 24;
constexpr int kDemodulationEntry = 30;
constexpr int kLoopModule = 6;

// The rows of a CSV file written with CR LF.
std::vector<std::string> CsvRows(const std::string& path) {
  std::string text;
  // EXPECT, because ASSERT needs a function returning void; after a failed read the caller's own
  // checks still run on the rows.
  EXPECT_TRUE(platform::ReadWholeFile(path, text)) << path;
  return platform::SplitLines(text);
}

// A link of modulator, noise and coherent demodulation (which publishes 7 results).
class DriverBatchResultsTest : public DriverBatchTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it creates the scratch directory that the canal file is
    // written into.
    DriverBatchTest::SetUp();
    WriteCanalOf("LINK", {kModulatorEntry, kNoiseEntry, kDemodulationEntry});
    ResetState();
  }
  BatchRequest Link(std::vector<std::string> changes) {
    BatchRequest r;
    r.canal = "LINK";
    r.changes = std::move(changes);
    // A change reads position,parameter=value. This one goes in front, so its value comes first in
    // a sweep row, before those of the caller's changes.
    r.changes.insert(r.changes.begin(), "3,1=10");  // a noise bandwidth given: no filter needed
    return r;
  }
  // A full path, so that the file lands in the scratch directory even when the run works in
  // another one.
  std::string Out(const std::string& name) const { return (dir->Path() / name).string(); }
};

TEST_F(DriverBatchResultsTest, ResultsFileHoldsEveryResultPublished) {
  BatchRequest r = Link({"2,1=15"});
  r.resultsFile = Out("R.CSV");
  ASSERT_EQ(Run(r), 0) << errors;
  EXPECT_EQ(S.CanalParam(2, 1), "15");
  const std::vector<std::string> rows = CsvRows(r.resultsFile);
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0], "\"Pass\",\"Position\",\"Module\",\"Result\",\"Name\",\"Value\"");
  EXPECT_EQ(rows[1], "1,3,\"Coherent demodulation\",1,\"Equivalent RF noise bandwidth\"," + CsvValue(S.Result(1)));
  for (int k = 2; k <= 7; ++k) {
    const std::string row = rows[static_cast<size_t>(k)];
    EXPECT_EQ(row.rfind("1,3,\"Coherent demodulation\"," + std::to_string(k) + ",\"", 0), 0u) << row;
    // The value is what follows the last comma; for these rows the result's name is not compared.
    EXPECT_EQ(row.substr(row.rfind(',') + 1), CsvValue(S.Result(k))) << row;
  }
}

TEST_F(DriverBatchResultsTest, ValuesThatDoNotFitTheCanalAreRefused) {
  // In turn: a fourth position in a canal of three, a parameter number too high for the modulator,
  // a change without a value, and a position below 1.
  for (const char* change : {"4,1=3", "1,10=3", "2,1", "0,1=3"}) {
    SCOPED_TRACE(change);
    ResetState();
    EXPECT_EQ(Run(Link({change})), 2);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  }
  BatchRequest r = Link({});
  r.runNumber = 1;
  r.rowFile = Out("ROW.CSV");
  // The demodulation publishes 7 results, so a seventeenth cannot be a column; the message must
  // quote the column as it was given.
  r.columns = {"3,17"};
  ResetState();
  EXPECT_EQ(Run(r), 2);
  EXPECT_NE(errors.find("\"3,17\""), std::string::npos) << errors;
  // What is wrong is said of the value given, before anything runs.
  struct Case {
    std::vector<std::string> changes, columns;
    const char* says;
  };
  const Case cases[] = {
      {{"2,1=ten"}, {}, "telvanor: parameter 1 of position 2 (Gaussian noise): \"ten\" is not a number\n"},
      {{}, {"2,1"}, "telvanor: result 1 of position 2: Gaussian noise publishes no results\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    BatchRequest bad = Link(c.changes);
    bad.columns = c.columns;
    // Run number 1 goes with the case that asks for a column; the other case keeps 0.
    bad.runNumber = c.columns.empty() ? 0 : 1;
    bad.rowFile = Out("ROW.CSV");
    ResetState();
    batch.headings.clear();
    EXPECT_EQ(Run(bad), 2);
    EXPECT_EQ(errors, c.says);
    EXPECT_TRUE(batch.headings.empty()) << "nothing ran";
  }
}

TEST_F(DriverBatchResultsTest, SweepRunWritesItsRowFromAPrivateDirectory) {
  dir->Write("PAST.SIG", "left by an earlier session");
  // Counts the top level alone, where STOCK is one entry whatever it holds; the empty braces stand
  // for the end iterator.
  const auto before = std::distance(std::filesystem::directory_iterator(dir->Path()), {});
  BatchRequest r = Link({"2,1=12.5"});
  r.runNumber = 4;
  // Asked in reverse order, to show that the row follows the request and not the result numbers.
  r.columns = {"3,7", "3,6"};
  r.rowFile = Out("ROW.CSV");
  ASSERT_EQ(Run(r), 0) << errors;
  EXPECT_EQ(std::filesystem::current_path(), dir->Path());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir->Path()), {}), before + 1) << "only the row";
  // The row is the run number 4, the changed values 10 and 12.5 in the order of the changes, then
  // results 7 and 6.
  EXPECT_EQ(CsvRows(r.rowFile),
            (std::vector<std::string>{"4,10,12.5," + CsvValue(S.Result(7)) + "," + CsvValue(S.Result(6))}));
}

TEST_F(DriverBatchResultsTest, ARunThatFailsStillWritesWhatItHas) {
  BatchRequest r = Link({"2,2=0"});  // a noise bandwidth of 0: error 11 in the noise module
  r.resultsFile = Out("R.CSV");
  r.runNumber = 2;
  r.columns = {"3,1"};
  r.rowFile = Out("ROW.CSV");
  EXPECT_EQ(Run(r), 1);
  EXPECT_NE(errors.find("Error 11  in module Gaussian noise"), std::string::npos) << errors;
  // The failure at position 2 comes before the demodulation at position 3 has published its
  // results.
  EXPECT_EQ(CsvRows(r.resultsFile).size(), 1u) << "the header alone";
  // Run 2 with the changes 10 and 0; the result never computed leaves an empty last field, so the
  // row keeps its number of columns.
  EXPECT_EQ(CsvRows(r.rowFile), (std::vector<std::string>{"2,10,0,"}));
}

TEST_F(DriverBatchResultsTest, LoopPassesAreNumberedInTheResultsFile) {
  WriteCanalOf("LOOPED", {kModulatorEntry, kNoiseEntry, kDemodulationEntry, kLoopModule});
  ResetState();
  BatchRequest r;
  r.canal = "LOOPED";
  // The value of a change may hold a comma itself: 4,1=2,1 gives the text 2,1 to parameter 1 of
  // the loop. From 10 to 20 in steps of 5 makes three passes, and 3,6 is the result logged.
  r.changes = {"3,1=10", "4,1=2,1", "4,2=10", "4,3=20", "4,4=5", "4,5=3,6", "4,8=0"};
  r.resultsFile = Out("R.CSV");
  ASSERT_EQ(Run(r), 0) << errors;
  const std::vector<std::string> rows = CsvRows(r.resultsFile);
  ASSERT_EQ(rows.size(), 1u + 3 * 7);
  for (int pass = 1; pass <= 3; ++pass)
    for (int k = 1; k <= 7; ++k) {
      // Row 0 is the header and each pass takes 7 rows: result 3 of pass 2 is at 1 + 7 + 2 = 10.
      const std::string& row = rows[static_cast<size_t>(1 + (pass - 1) * 7 + k - 1)];
      EXPECT_EQ(row.rfind(std::to_string(pass) + ",3,\"Coherent demodulation\"," + std::to_string(k) + ",", 0), 0u)
          << row;
    }
  // The table of the loop beside its LOOP file: the same residual errors, pass by pass.
  const std::vector<std::string> table = CsvRows("LOOP.CSV");
  ASSERT_EQ(table.size(), 4u);  // the header and the passes; the means are in LOOPMEAN.CSV
  for (int pass = 1; pass <= 3; ++pass) {
    // The offset 5 is result 6, the one the loop logs; for pass 2 this is row 13.
    const std::string& logged = rows[static_cast<size_t>(1 + (pass - 1) * 7 + 5)];
    EXPECT_EQ(table[static_cast<size_t>(pass)],
              std::to_string(5 + 5 * pass) + "," + logged.substr(logged.rfind(',') + 1) + ",,");
  }
}

}  // namespace
