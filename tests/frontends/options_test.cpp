#include "frontends/options.h"

#include <gtest/gtest.h>

namespace frontends {
namespace {

struct Accepted {
  std::vector<std::string> args;
  std::string commandLine;
  bool headless, batch;
  std::string scriptFile, keys, screenLog, runName, pngDir;
  bool attrLog;
  SixelChoice sixel;
};

TEST(OptionsTest, AcceptedCommandLines) {
  const Accepted cases[] = {
      {{}, "", false, false, "", "", "", "", "plots", false, SixelChoice::kDetect},
      {{"14", "2", "3", "12", "1", "5"},
       "14 2 3 12 1 5 ",
       false,
       false,
       "",
       "",
       "",
       "",
       "plots",
       false,
       SixelChoice::kDetect},
      {{"0"}, "0 ", false, false, "", "", "", "", "plots", false, SixelChoice::kDetect},
      {{"-3", "-.5"}, "-3 -.5 ", false, false, "", "", "", "", "plots", false, SixelChoice::kDetect},
      {{"--", "--help"}, "--help ", false, false, "", "", "", "", "plots", false, SixelChoice::kDetect},
      {{"--script", "k.txt", "--screen-log", "s.log", "--attr-log", "7"},
       "7 ",
       true,
       false,
       "k.txt",
       "",
       "s.log",
       "",
       "plots",
       true,
       SixelChoice::kDetect},
      {{"--script=k.txt"}, "", true, false, "k.txt", "", "", "", "plots", false, SixelChoice::kDetect},
      {{"--keys", "{ENTER}{ESC}"}, "", true, false, "", "{ENTER}{ESC}", "", "", "plots", false, SixelChoice::kDetect},
      {{"--keys="}, "", true, false, "", "", "", "", "plots", false, SixelChoice::kDetect},
      {{"--run", "QAM16", "--png-dir", "out"},
       "",
       false,
       true,
       "",
       "",
       "",
       "QAM16",
       "out",
       false,
       SixelChoice::kDetect},
      {{"--sixel", "--sixel"}, "", false, false, "", "", "", "", "plots", false, SixelChoice::kOn},
      {{"--no-sixel", "1", "2"}, "1 2 ", false, false, "", "", "", "", "plots", false, SixelChoice::kOff},
  };
  for (const Accepted& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += "[" + a + "]";
    SCOPED_TRACE(joined);
    Options o;
    std::string error;
    ASSERT_TRUE(ParseOptions(c.args, o, error)) << error;
    EXPECT_EQ(o.commandLine, c.commandLine);
    EXPECT_EQ(o.headless, c.headless);
    EXPECT_EQ(o.batch, c.batch);
    EXPECT_EQ(o.scriptFile, c.scriptFile);
    EXPECT_EQ(o.keys, c.keys);
    EXPECT_EQ(o.screenLog, c.screenLog);
    EXPECT_EQ(o.runName, c.runName);
    EXPECT_EQ(o.pngDir, c.pngDir);
    EXPECT_EQ(o.attrLog, c.attrLog);
    EXPECT_EQ(o.sixel, c.sixel);
    EXPECT_FALSE(o.help || o.version);
  }
}

TEST(OptionsTest, HelpAndVersion) {
  Options o;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--help"}, o, error));
  EXPECT_TRUE(o.help);
  ASSERT_TRUE(ParseOptions({"-h"}, o, error));
  EXPECT_TRUE(o.help);
  ASSERT_TRUE(ParseOptions({"--version"}, o, error));
  EXPECT_TRUE(o.version);
  EXPECT_NE(UsageText().find("--script FILE"), std::string::npos);
}

struct Refused {
  std::vector<std::string> args;
  const char* message;
};

TEST(OptionsTest, RefusedCommandLinesSayWhy) {
  const Refused cases[] = {
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"-x"}, "unknown option -x"},
      {{"--script"}, "option --script needs a value"},
      {{"--script="}, "option --script needs a value"},
      {{"--keys"}, "option --keys needs a value"},
      {{"--run"}, "option --run needs a value"},
      {{"--version=2"}, "option --version takes no value"},
      {{"--script", "a", "--keys", "b"}, "options --script and --keys exclude each other"},
      {{"--run", "X", "--keys", "b"}, "option --run excludes --script and --keys"},
      {{"--run", "X", "14", "2"}, "option --run takes no colours or beep length"},
      {{"--screen-log", "s.log"}, "options --screen-log and --attr-log need --script or --keys"},
      {{"--keys", "", "--attr-log"}, "option --attr-log needs --screen-log"},
      {{"--png-dir", "d"}, "option --png-dir needs --run"},
      {{"--sixel", "--no-sixel"}, "options --sixel and --no-sixel exclude each other"},
      {{"--run", "X", "--sixel"}, "options --sixel and --no-sixel apply to the terminal only"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.message);
    Options o;
    std::string error;
    EXPECT_FALSE(ParseOptions(c.args, o, error));
    EXPECT_EQ(error, c.message);
  }
}

}  // namespace
}  // namespace frontends
