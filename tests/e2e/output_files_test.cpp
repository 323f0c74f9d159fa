// Output files of the real program written where the user points (through a link, into a file of
// several links, a FIFO, a device), standard output named "-" with --quiet, the Loop's files that
// cannot be written, and the recovery canal: kept when a key script runs out in the middle of an
// edit, never made by a batch run for the changes it made itself.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "support/device_node.h"
#include "support/temporary_files.h"

namespace {

namespace fs = std::filesystem;
using e2e::Outcome;

class OutputFiles : public e2e::Session {
 protected:
  // Runs the binary as Run does, with the shell command `before` started first in the same shell
  // (a reader of a FIFO, in the background) and waited for afterwards.
  Outcome RunBeside(const std::string& before, const std::string& args) const {
    const std::string cmd = "cd '" + dir_ + "' || exit 1; " + before + " timeout 30 '" TELVANOR_BINARY "' " + args +
                            " </dev/null >e2e.stdout 2>e2e.stderr; echo $? >e2e.status; wait";
    std::system(cmd.c_str());
    Outcome o;
    o.status = std::stoi(Read("e2e.status"));
    o.out = Read("e2e.stdout");
    o.err = Read("e2e.stderr");
    return o;
  }
  unsigned Mode(const std::string& name) const {
    struct stat st {};
    return stat(Path(name).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  bool IsDevice(const std::string& name) const {
    struct stat st {};
    return stat(Path(name).c_str(), &st) == 0 && S_ISCHR(st.st_mode);
  }
};

TEST_F(OutputFiles, ResultsAreWrittenWhereTheUserPoints) {
  const Outcome plain = Run("--run QPSK --results PLAIN.CSV");
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::string csv = Read("PLAIN.CSV");
  ASSERT_NE(csv.find("Coherent demodulation"), std::string::npos);

  // A link to a mode-600 file of another folder: the file is written, the link stays.
  fs::create_directories(Path("shared"));
  Write("shared/R.CSV", "old");
  chmod(Path("shared/R.CSV").c_str(), 0600);
  fs::create_symlink("shared/R.CSV", Path("LINK.CSV"));
  EXPECT_EQ(Run("--run QPSK --results LINK.CSV").status, 0);
  EXPECT_TRUE(fs::is_symlink(Path("LINK.CSV")));
  EXPECT_TRUE(Read("shared/R.CSV") == csv);
  EXPECT_EQ(Mode("shared/R.CSV"), 0600u);

  // A file of two links: both see the results.
  Write("ONE.CSV", "old");
  fs::create_hard_link(Path("ONE.CSV"), Path("TWO.CSV"));
  EXPECT_EQ(Run("--run QPSK --results ONE.CSV").status, 0);
  EXPECT_TRUE(Read("TWO.CSV") == csv);

  // A FIFO read by another program.
  ASSERT_EQ(mkfifo(Path("PIPE.CSV").c_str(), 0600), 0);
  const Outcome piped = RunBeside("cat PIPE.CSV >GOT.CSV &", "--run QPSK --results PIPE.CSV");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_TRUE(Read("GOT.CSV") == csv) << Read("GOT.CSV");
  EXPECT_TRUE(fs::is_fifo(Path("PIPE.CSV")));

  // Devices are written, never replaced; a full one fails the run with the reason.
  DeviceNode(Path("NULL.CSV"), Device::kNull);
  DeviceNode(Path("FULL.CSV"), Device::kFull);
  EXPECT_EQ(Run("--run QPSK --results NULL.CSV").status, 0);
  const Outcome full = Run("--run QPSK --results FULL.CSV");
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "telvanor: " + Path("FULL.CSV") + " cannot be written: the disk is full\n");
  EXPECT_TRUE(IsDevice("NULL.CSV"));
  EXPECT_TRUE(IsDevice("FULL.CSV"));

  // A directory is left as it is.
  fs::create_directory(Path("DIR.CSV"));
  const Outcome dir = Run("--run QPSK --results DIR.CSV");
  EXPECT_EQ(dir.status, 1);
  EXPECT_NE(dir.err.find("DIR.CSV cannot be written: it is a directory"), std::string::npos) << dir.err;
  EXPECT_TRUE(fs::is_directory(Path("DIR.CSV")));
  EXPECT_EQ(TemporaryFilesIn(dir_), std::vector<std::string>{});
}

TEST_F(OutputFiles, QuietLeavesStandardOutputToTheResultsOrTheTable) {
  const Outcome quiet = Run("--run QPSK --quiet");
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, "");

  ASSERT_EQ(Run("--run QPSK --results PLAIN.CSV").status, 0);
  const Outcome results = Run("--run QPSK --quiet --results -");
  EXPECT_EQ(results.status, 0) << results.err;
  EXPECT_TRUE(results.out == Read("PLAIN.CSV")) << results.out;

  const Outcome refused = Run("--run QPSK --results -");
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err.rfind("telvanor: option --results - (standard output) needs --quiet", 0), 0u) << refused.err;
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(Run("--quiet").status, 2);

  const std::string sweep = "--sweep QAM16 --vary 3,1=10:20:5 --result 5,5 --jobs 2";
  ASSERT_EQ(Run(sweep + " --out TABLE.CSV").status, 0);
  const Outcome table = Run(sweep + " --out -");
  EXPECT_EQ(table.status, 0) << table.err;
  EXPECT_TRUE(table.out == Read("TABLE.CSV")) << table.out;
  EXPECT_FALSE(Exists("-"));
}

// The shipped SIGLOOP canal ends with a Loop (position 6) that writes LOOP.CSV and LOOP in the
// working directory, its directory of temporary files.
TEST_F(OutputFiles, ALoopThatCannotWriteItsFilesEndsWithStatus4) {
  const Outcome limited = RunUnderFileSizeLimit(0, "--run SIGLOOP");
  EXPECT_EQ(limited.status, 4) << limited.err;
  // (the box's two lines joined on one line of standard error)
  EXPECT_EQ(limited.err.rfind("telvanor: position 6 (Loop): The file LOOP.CSV cannot be written:", 0), 0u)
      << limited.err;
  EXPECT_NE(limited.err.find("the disk is full for it (the file size limit is reached)\n"), std::string::npos)
      << limited.err;
  EXPECT_EQ(std::count(limited.err.begin(), limited.err.end(), '\n'), 1) << limited.err;
  EXPECT_FALSE(Exists("LOOP")) << "no empty table left";
  EXPECT_EQ(TemporaryFilesIn(dir_), std::vector<std::string>{});

  DeviceNode(Path("LOOP"), Device::kFull);
  const Outcome full = Run("--run SIGLOOP");
  EXPECT_EQ(full.status, 4) << full.err;
  EXPECT_EQ(full.err.rfind("telvanor: position 6 (Loop): The file LOOP cannot be written:", 0), 0u) << full.err;
  EXPECT_NE(full.err.find("the disk is full\n"), std::string::npos) << full.err;
  EXPECT_TRUE(IsDevice("LOOP"));
}

// A batch run of a Loop canal that ends on a module error: the Loop's values in the canal are
// the run's own, not a person's work, and no recovery canal is written.
TEST_F(OutputFiles, ABatchRunKeepsNoRecoveryCanal) {
  // Noise with no modulator before it: a division by zero on the first pass.
  const std::string modules =
      "\"Gaussian noise\"\r\n3\r\n\"7.32\"\r\n\"10\"\r\n\"YES\"\r\n\"Loop\"\r\n10\r\n\"1,1\"\r\n\"5\"\r\n\"9\"\r\n"
      "\"2\"\r\n\",\"\r\n\",\"\r\n\",\"\r\n\"0\"\r\n\"NO\"\r\n\"9,9\"\r\n";
  Write("STOCK/NOISEL.CAN", e2e::CanalFile("Noise in a loop", 2, modules));
  const Outcome o = Run("--run NOISEL --set 1,2=12");
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_EQ(o.err, "Error 11  in module Gaussian noise\n");
  for (const auto& e : fs::directory_iterator(Path("STOCK")))
    EXPECT_EQ(e.path().filename().string().rfind("RECOVER", 0), std::string::npos) << e.path();
}

TEST_F(OutputFiles, AKeyScriptThatRunsOutInAnEditKeepsTheCanal) {
  const Outcome o = Play(" {PGUP}{INS}");  // screen #2, a module put in the canal, then no key
  EXPECT_EQ(o.status, 3) << o.Dump();
  EXPECT_NE(Read("STOCK/RECOVER.CAN").find("\"Graphics\""), std::string::npos) << o.err;
}

// The library listing (a first colour 0) that cannot be written says so on standard error too.
TEST_F(OutputFiles, TheLibraryListingThatCannotBeWrittenSaysSoOnStandardError) {
  fs::create_directory(Path("STOCK/MODULE.TXT"));
  const Outcome o = Play("{ENTER}{ENTER}{ENTER}", "0");
  EXPECT_EQ(o.status, 1) << o.Dump();
  EXPECT_EQ(o.err, "telvanor: STOCK/MODULE.TXT cannot be written: it is a directory\n");
  EXPECT_GE(o.Find("could not be written"), 0) << o.Dump();
}

}  // namespace
