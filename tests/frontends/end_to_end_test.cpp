// The real binary driven from outside: headless with key scripts, batch, and its command line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/cp437.h"
#include "support/temp_dir.h"

namespace {

using frontends_test::ReadFile;
using frontends_test::TempDir;

// A status of -1 means that no exit code was obtained.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs the binary with `args` (already quoted for the shell) in `dir`, stdin from /dev/null.
Outcome RunBinary(const TempDir& dir, const std::string& args) {
  // The path stands in single quotes, so it must not contain one itself. The two output files land
  // in the same folder as the program's own files. A run that hangs is ended after 30 seconds, and
  // `timeout` then exits with 124, which no test expects.
  std::string cmd =
      "cd '" + dir.Path() + "' && timeout 30 '" TELVANOR_BINARY "' " + args + " </dev/null >stdout.txt 2>stderr.txt";
  int raw = std::system(cmd.c_str());
  Outcome o;
  // std::system returns a wait status rather than the exit code: on Linux an exit with 3 arrives
  // as 768, and WEXITSTATUS brings back the 3.
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  o.out = ReadFile(dir.File("stdout.txt"));
  o.err = ReadFile(dir.File("stderr.txt"));
  return o;
}

// A working directory prepared from share/ as the README's run command prepares it.
class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test works in a folder that
    // was never made.
    ASSERT_FALSE(dir_.Path().empty());
    std::filesystem::copy(TELVANOR_SOURCE_DIR "/share", dir_.Path(), std::filesystem::copy_options::recursive);
  }
  // The screen logged under `header`, "" when there is none.
  std::string LoggedScreen(const std::string& log, const std::string& header) const {
    // The closing " ===" and line feed are part of the search, so "wait 1" does not match the
    // entry of "wait 10".
    size_t at = log.find("=== " + header + " ===\n");
    if (at == std::string::npos) return "";
    // Starts one past the entry's own header and stops at the line feed before the next one. An
    // attribute block begins with "---", so it stays part of its entry; the last entry runs to the
    // end of the log.
    size_t end = log.find("\n=== ", at + 1);
    return log.substr(at, end == std::string::npos ? std::string::npos : end - at);
  }
  TempDir dir_;
};

TEST_F(EndToEnd, EscOnTheIntroductionEndsTheProgramAndTheLogShowsIt) {
  Outcome o = RunBinary(dir_, "--keys '{ESC}' --screen-log screen.log");
  EXPECT_EQ(o.status, 0) << o.err;
  std::string log = ReadFile(dir_.File("screen.log"));
  std::string first = LoggedScreen(log, "wait 1");
  EXPECT_NE(first.find("Screen #0"), std::string::npos) << log;
  EXPECT_NE(first.find("ESC : return to DOS"), std::string::npos);
  EXPECT_NE(first.find("\xE2\x95\x94\xE2\x95\x90"), std::string::npos) << "double box corner and line as UTF-8";
  EXPECT_NE(log.find("=== exit status 0 ===\n"), std::string::npos);
  // Esc was taken at the first wait, so a second must not appear.
  EXPECT_EQ(LoggedScreen(log, "wait 2"), "");
}

TEST_F(EndToEnd, ExhaustedScriptEndsWithItsOwnStatusAfterTheLastScreen) {
  // Made beforehand because a log in a missing folder is refused with status 2, as the command
  // line cases below show.
  std::filesystem::create_directory(dir_.File("logs"));
  // The one blank leaves the first screen; the second wait is logged and then finds no key. Status
  // 3 tells this end apart from a normal one with 0.
  Outcome o = RunBinary(dir_, "--keys ' ' --screen-log logs/s.log --attr-log");
  EXPECT_EQ(o.status, 3) << o.err;
  std::string log = ReadFile(dir_.File("logs/s.log"));
  std::string second = LoggedScreen(log, "wait 2");
  EXPECT_NE(second.find("Screen # 1"), std::string::npos) << log;
  EXPECT_NE(second.find("--- attributes ---\n"), std::string::npos);
  std::string last = LoggedScreen(log, "exit status 3");
  ASSERT_NE(last, "");
  EXPECT_NE(last.find("Screen # 1"), std::string::npos);
}

TEST_F(EndToEnd, ScriptFileWithCommentsAndLineBreaksDrivesTheProgram) {
  std::filesystem::create_directory(dir_.File("k"));
  {
    std::ofstream script(dir_.File("k/keys.txt"));
    // The comment and the line feeds must yield no keys, since {ESC} has to be the first key read
    // at wait 1.
    script << "{REM leave screen #0 at once}\n{ESC}\n";
  }
  Outcome o = RunBinary(dir_, "--script k/keys.txt --screen-log s.log");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(LoggedScreen(ReadFile(dir_.File("s.log")), "wait 1").find("Screen #0"), std::string::npos);
}

struct CommandLineCase {
  const char* args;
  int status;
  const char* inStdout;  // "" when stdout must stay empty
  const char* inStderr;  // "" when stderr must stay empty
};

// Status 2 stands for a command line that cannot be carried out, 1 for a run that went through but
// lost its log. The case without arguments depends on RunBinary, which gives the program /dev/null
// and a file where it wants a terminal.
TEST_F(EndToEnd, CommandLineAnswersAsCommandLinePrograms) {
  const CommandLineCase cases[] = {
      {"--help", 0, "usage: telvanor", ""},
      {"--version", 0, "telvanor " TELVANOR_VERSION " (commit ", ""},
      {"--frobnicate", 2, "", "telvanor: unknown option --frobnicate\nusage: telvanor"},
      {"--script missing.txt", 2, "", "telvanor: cannot read key script missing.txt"},
      {"--script STOCK", 2, "", "telvanor: cannot read key script STOCK"},
      {"--keys '{NOKEY}'", 2, "", "unknown token {NOKEY}"},
      {"--keys x --screen-log no/such/dir/s.log", 2, "", "telvanor: cannot write screen log no/such/dir/s.log"},
      {"--keys '{ESC}' --screen-log /dev/full", 1, "", "telvanor: the screen log /dev/full could not be written whole"},
      {"", 2, "", "standard input and output must be a terminal"},
  };
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE(c.args);
    Outcome o = RunBinary(dir_, c.args);
    EXPECT_EQ(o.status, c.status);
    // An empty expectation needs its own comparison: find("") succeeds at position 0 in whatever
    // text there is, so it would prove nothing. The same holds for standard error below.
    if (*c.inStdout)
      EXPECT_NE(o.out.find(c.inStdout), std::string::npos) << o.out;
    else
      EXPECT_EQ(o.out, "");
    if (*c.inStderr)
      EXPECT_NE(o.err.find(c.inStderr), std::string::npos) << o.err;
    else
      EXPECT_EQ(o.err, "");
  }
}

TEST_F(EndToEnd, BatchRunOfAMissingCanalFailsWithOneLine) {
  Outcome o = RunBinary(dir_, "--run NOSUCH");
  EXPECT_NE(o.status, 0);
  EXPECT_NE(o.err.find("NOSUCH"), std::string::npos) << o.err;
  // The first line feed is also the last character, so there is exactly one line. On empty text
  // both sides would be npos and agree; the search for NOSUCH above rules that out.
  EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
  EXPECT_FALSE(std::filesystem::exists(dir_.File("plots")));
}

TEST_F(EndToEnd, BatchRunWhosePlotCannotBeWrittenDoesNotEndWithSuccess) {
  { std::ofstream(dir_.File("taken")) << "a file, not a folder"; }
  const struct {
    const char* canal;
    int status;
  } cases[] = {{"QPSKEYE", 1}, {"QPSK", 0}};  // QPSK has no plot: nothing is lost
  for (const auto& c : cases) {
    SCOPED_TRACE(c.canal);
    Outcome o = RunBinary(dir_, std::string("--run ") + c.canal + " --png-dir taken");
    EXPECT_EQ(o.status, c.status) << o.err;
    // The message must appear exactly when the run fails: a folder that cannot be made does no
    // harm to a canal that draws no plot.
    EXPECT_EQ(o.err.find("cannot create folder") != std::string::npos, c.status != 0) << o.err;
  }
}

TEST_F(EndToEnd, BatchRunWhoseOutputIsLostDoesNotEndWithSuccess) {
  // RunBinary sends standard output to a file, so this command is built by hand. /dev/full accepts
  // being opened but fails writes as a full disk would.
  std::string cmd =
      "cd '" + dir_.Path() + "' && timeout 30 '" TELVANOR_BINARY "' --run QPSK </dev/null >/dev/full 2>stderr.txt";
  int raw = std::system(cmd.c_str());
  // WEXITSTATUS has a meaning only after a normal exit, so the test stops here otherwise.
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  EXPECT_NE(ReadFile(dir_.File("stderr.txt")).find("could not be written to standard output"), std::string::npos);
}

TEST_F(EndToEnd, BatchRunWritesEachModuleScreenUnderItsHeadingAsTrimmedUtf8) {
  Outcome o = RunBinary(dir_, "--run QPSK");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  size_t first = o.out.find("--- Position 1: ");
  ASSERT_NE(first, std::string::npos) << o.out;
  EXPECT_NE(o.out.find("--- Position 2: ", first), std::string::npos);
  EXPECT_EQ(o.out.find(" \n"), std::string::npos) << "trailing blanks are removed";
  EXPECT_EQ(o.out.find("\n\n--- Position"), std::string::npos) << "empty rows at the bottom are left out";
  EXPECT_EQ(o.out.find('\r'), std::string::npos);
  // The loop has no step of its own: DecodeUtf8 moves `pos` past each character. U+FFFD marks a
  // bad sequence, and the assertion stops at the first.
  for (size_t pos = 0; pos < o.out.size();)
    ASSERT_NE(platform::DecodeUtf8(o.out, pos), U'\uFFFD') << "not UTF-8 at " << pos;
}

}  // namespace
