/*
 * Drives the Stock module against real .SIG files and checks the screen, the files, the arrays and
 * the run position it leaves. Each test loads the arrays of the global state S with a known ramp
 * and parabola, runs one operation through the fixture, then compares the result with the formula
 * worked out again in the test. Control shows in S.CurrentPos: it stays at 2 after an operation
 * that succeeds and jumps to S.CanalCount, here 6, when the run is ended. A refusal also waits for
 * a key, so such cases must feed one before the call.
 */
#include "modules/utility/stock.h"

#include <gtest/gtest.h>

#include <complex>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/basic_text.h"
#include "platform/host_files.h"
#include "platform/text_screen.h"
#include "state/state.h"
#include "support/module_fixture.h"
#include "support/screen_capture.h"

namespace {

class StockTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    SetUpFrame(32, "T");
    S.TempPath = "";
    S.CanalCount = 6;
    S.CurrentPos = 2;
    Fill(1);
  }
  // The seed tells one filling from another, so a test can overwrite the arrays and still know
  // which values came from the file. The halves and quarters are exact in binary, which lets the
  // read-back test compare with equality: seed 1 gives A(3) = 2.5 and B(3) = -1.25.
  void Fill(double seed) {
    for (int i = 0; i < S.N; ++i) {
      S.A(i) = seed + 0.5 * i;
      S.B(i) = seed - 0.25 * i * i;
    }
  }
  // Inside the fixture this method hides the module of the same name, hence the :: in front of the
  // module. The screen is cleared first so that the row checks can't match text left by an earlier
  // operation.
  void Stock(const std::string& op, const std::string& name, const std::string& comment = "") {
    Cls();
    Compute(::Stock, {{1, op}, {2, name}, {3, comment}});
  }
};

TEST_F(StockTest, WrittenSignalAndCommentReadBack) {
  std::string comment = "Signal after the transmit filter, a comment longer than its fifty-two places";
  Stock("WRITE", "SIGA", comment);
  EXPECT_EQ(ScreenRow(5), "Operation type: WRITE");
  EXPECT_EQ(ScreenRow(6), "File          : SIGA.SIG");
  EXPECT_EQ(ScreenRow(7), comment.substr(0, 52));
  EXPECT_TRUE(platform::FileExists("SIGA.SIG"));
  EXPECT_EQ(S.CurrentPos, 2);

  // New values replace the written ones, otherwise a READ that did nothing would pass. The READ
  // call also passes an empty comment, so the text on row 7 has to come from the file.
  Fill(-3);
  Stock("READ", "SIGA");
  EXPECT_EQ(ScreenRow(7), comment.substr(0, 52)) << "the comment read from the file";
  for (int i = 0; i < S.N; ++i) {
    ASSERT_EQ(S.A(i), 1 + 0.5 * i);
    ASSERT_EQ(S.B(i), 1 - 0.25 * i * i);
  }
  EXPECT_EQ(S.CurrentPos, 2);
}

TEST_F(StockTest, TheFileGoesToTheTemporaryDirectory) {
  std::filesystem::create_directory("TEMP");
  // The path is put directly in front of the name, so it must bring its own trailing backslash:
  // "TEMP\" and SIGB give TEMP\SIGB.SIG.
  S.TempPath = "TEMP\\";
  Stock("WRITE", "SIGB");
  EXPECT_EQ(ScreenRow(6), "File          : TEMP\\SIGB.SIG");
  EXPECT_TRUE(platform::FileExists("TEMP\\SIGB.SIG"));
}

TEST_F(StockTest, AFileThatCannotBeReadEndsTheRun) {
  Stock("WRITE", "SIGC");
  struct Case {
    const char* what;
    int n;
    const char* op;
    const char* name;
    const char* shown;  // in the message: the file's N
  };
  const Case cases[] = {
      {"another N", 64, "READ", "SIGC", "N =  32"},
      {"another N, adding", 64, "READ+", "SIGC", "N =  32"},
      {"no such file", 32, "READ*", "NOSUCH", "N =  0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file was written with 32 samples. A frame of 64 makes the first two cases disagree with
    // it, while the last keeps 32 so that the absent file is the sole reason for refusal, reported
    // as N = 0.
    SetUpFrame(c.n, "T");
    Fill(5);
    S.CurrentPos = 2;
    front.screens.clear();
    front.Feed("x");
    Stock(c.op, c.name);
    EXPECT_NE(front.Seen().find("are not compatible with those of the programm"), std::string::npos);
    EXPECT_NE(front.Seen().find(c.shown), std::string::npos);
    EXPECT_EQ(S.CurrentPos, S.CanalCount);
    EXPECT_EQ(S.A(2), 5 + 0.5 * 2) << "the arrays are untouched";
  }
}

TEST_F(StockTest, OperationAndNameAreCheckedAtEntryAndAtCompute) {
  struct Entry {
    int field;
    const char* op;
    const char* name;
    const char* answer;
    bool message;
  };
  // "N" refuses the field, "Y" accepts it and "+1" also steps over the next one: the comment is
  // asked for after a plain WRITE, but not after READ or WRITE*. TOOLONGXY has nine characters,
  // one more than a name may have.
  const Entry entries[] = {
      {1, "", "SIG", "N", true},         {1, "READ", "", "Y", false},       {1, "WRITE/", "", "Y", false},
      {2, "WRITE", "", "N", true},       {2, "WRITE", "..\\X", "N", true},  {2, "WRITE", "TOOLONGXY", "N", true},
      {2, "WRITE", "SIG_1", "Y", false}, {2, "READ", "SIG_1", "+1", false}, {2, "WRITE*", "SIG_1", "+1", false},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(std::to_string(e.field) + " " + e.op + " " + e.name);
    front.screens.clear();
    if (e.message) front.Feed("x");
    SetParams(::Stock, {{1, e.op}, {2, e.name}});
    S.ParamIndex = e.field;
    S.Answer = "Y";
    Call(::Stock, "EXCEPT");
    EXPECT_EQ(S.Answer, e.answer);
    EXPECT_EQ(front.screens.size(), e.message ? 1u : 0u);
  }
  // Values read from a canal file.
  struct Bad {
    const char* op;
    const char* name;
    const char* message;
  };
  const Bad bad[] = {{"ERASE", "SIG", "Choose an operation"},
                     {"", "SIG", "Choose an operation"},
                     {"WRITE", "", "File name: 1 to 8"},
                     {"WRITE", "../SIG", "File name: 1 to 8"},
                     {"WRITE", "DIR\\SIG", "File name: 1 to 8"}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(std::string(b.op) + " " + b.name);
    S.CurrentPos = 2;
    front.screens.clear();
    front.Feed("x");
    Stock(b.op, b.name);
    EXPECT_NE(front.Seen().find(b.message), std::string::npos);
    EXPECT_EQ(S.CurrentPos, S.CanalCount);
  }
  EXPECT_TRUE(platform::ListFiles(".", ".SIG").empty());
}

TEST_F(StockTest, HelpNamesTheOperations) {
  Locate(5, 1);
  Call(::Stock, "HELP");
  EXPECT_EQ(Trim(ScreenRow(5)), "Reading, writing, adding or multiplying signal on a file");
  EXPECT_EQ(ScreenRow(7), "    File is in the repertory of temporary files, extension is .SIG");
  EXPECT_EQ(ScreenRow(16), "    In cases  * and /   fix manually the signal domain (cf user's guide)");
  // Column 29 is the "m" of "manually" in the row checked above.
  EXPECT_EQ(platform::Text().At(16, 29).fg, 0) << "manually: black on white";
  EXPECT_EQ(platform::Text().At(16, 29).bg, 7);
}

TEST_F(StockTest, EveryOperationCombinesAsItsNameSays) {
  using C = std::complex<double>;
  struct Case {
    const char* op;
    bool toFile;                           // the result is in the file (read back to check it)
    std::function<C(C file, C arrays)> f;  // the result for one sample
  };
  const Case cases[] = {
      {"READ", false, [](C f, C) { return f; }},        {"READ+", false, [](C f, C a) { return a + f; }},
      {"READ*", false, [](C f, C a) { return a * f; }}, {"READ/", false, [](C f, C a) { return a * std::conj(f); }},
      {"WRITE", true, [](C, C a) { return a; }},        {"WRITE+", true, [](C f, C a) { return f + a; }},
      {"WRITE*", true, [](C f, C a) { return f * a; }}, {"WRITE/", true, [](C f, C a) { return f * std::conj(a); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    Fill(1);
    Stock("WRITE", "SIGD");
    // The file now holds seed 1 and the arrays seed -2, so f and a differ at every sample and
    // swapped operands show up in the two divisions, where just one side is conjugated.
    Fill(-2);
    Stock(c.op, "SIGD");
    if (c.toFile) {
      EXPECT_EQ(S.A(3), -2 + 0.5 * 3) << "the arrays are not modified";
      Stock("READ", "SIGD");
    }
    for (int i = 0; i < S.N; ++i) {
      C f(1 + 0.5 * i, 1 - 0.25 * i * i), a(-2 + 0.5 * i, -2 - 0.25 * i * i), want = c.f(f, a);
      // The tolerance scales with the modulus of the complex result, not with the part compared,
      // because one part can be 0: for READ+ at i = 1 the real part is 1.5 - 1.5 = 0 while the
      // imaginary part is -1.5.
      ASSERT_NEAR(S.A(i), want.real(), 1e-12 * std::abs(want)) << i;
      ASSERT_NEAR(S.B(i), want.imag(), 1e-12 * std::abs(want)) << i;
    }
    EXPECT_EQ(S.CurrentPos, 2);
  }
}

}  // namespace
