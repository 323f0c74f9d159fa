/*
 * Checks how ParseOptions turns a list of arguments into an Options object or refuses it with a
 * message. Tables of rows drive the larger tests: accepted lines are compared field by field, and
 * refused ones go through ExpectRefused, which wants the exact error text. The tests of value
 * handling, help text and README walk OptionTable itself, so a row added there is checked without
 * a change here. Some tests parse several lines into one Options object and so depend on
 * ParseOptions setting back what an earlier line left.
 */
#include "frontends/options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace frontends {
namespace {

// One accepted line and the options it must give. The rows are filled by position, so a field
// added or moved here has to be moved in every row; two neighbouring strings swapped by mistake
// would still compile.
struct Accepted {
  std::vector<std::string> args;
  // Holds the arguments that are neither options nor their values, each followed by one blank:
  // "14", "2" give "14 2 " with the blank at the end.
  std::string commandLine;
  bool headless, batch;
  // An empty runName stands for no run at all, not for a run with an empty name; pngDir is "plots"
  // wherever the line does not set it.
  std::string scriptFile, keys, screenLog, runName, pngDir;
  bool attrLog;
  SixelChoice sixel;
};

TEST(OptionsTest, AcceptedCommandLines) {
  // Edge cases among the rows: "-3" and "-.5" pass as plain arguments although they begin with a
  // dash, "--" is dropped and makes the "--help" after it plain text, "--keys=" turns headless on
  // with no keys to play, and --sixel given twice is the same as once.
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
    // The brackets show where each argument begins and ends, so a blank or empty argument can be
    // seen in a failure: {"--png-dir", "out"} is traced as [--png-dir][out].
    for (const std::string& a : c.args) joined += "[" + a + "]";
    SCOPED_TRACE(joined);
    // A new object for each row, so the expected defaults are those of Options and not leftovers
    // of the row before.
    Options o;
    std::string error;
    // A refused row ends the test here, since the fields compared below mean nothing after a
    // failed parse.
    ASSERT_TRUE(ParseOptions(c.args, o, error)) << error;
    EXPECT_EQ(o.commandLine, c.commandLine);
    EXPECT_EQ(o.headless, c.headless);
    EXPECT_EQ(o.batch, c.batch);
    EXPECT_EQ(o.scriptFile, c.scriptFile);
    EXPECT_EQ(o.keys, c.keys);
    EXPECT_EQ(o.screenLog, c.screenLog);
    // Turns the single name of the row into the list Options keeps: "" becomes an empty list,
    // "QAM16" a list of one.
    EXPECT_EQ(o.runNames, c.runName.empty() ? std::vector<std::string>() : std::vector<std::string>{c.runName});
    EXPECT_EQ(o.pngDir, c.pngDir);
    EXPECT_EQ(o.attrLog, c.attrLog);
    EXPECT_EQ(o.sixel, c.sixel);
    // This matters most for the row with "--" before "--help", where the word must not act as the
    // option.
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

TEST(OptionsTest, InitTakesAnOptionalFolder) {
  const struct {
    std::vector<std::string> args;
    // The folder expected in initDir. Without a value it is ".", and a number after --init is
    // taken as a folder name too: "7" does not become a colour or beep length.
    const char* dir;
  } cases[] = {{{"--init"}, "."}, {{"--init", "study"}, "study"}, {{"--init=my dir"}, "my dir"}, {{"--init", "7"}, "7"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir);
    Options o;
    std::string error;
    ASSERT_TRUE(ParseOptions(c.args, o, error)) << error;
    EXPECT_TRUE(o.init);
    EXPECT_EQ(o.initDir, c.dir);
  }
}

// One refused line with its full message. The message is a bare pointer, so the text must outlive
// the table: a literal, or a string declared before the table in the same test.
struct Refused {
  std::vector<std::string> args;
  const char* message;
};

// Each command line is refused with its message.
template <size_t n>
void ExpectRefused(const Refused (&cases)[n]) {
  // The table comes in as a reference to an array, so its length n is deduced and a new row needs
  // no count to be changed.
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.message);
    Options o;
    std::string error;
    // Both checks are EXPECT, so one wrong row does not hide the rows after it, and a line
    // accepted by mistake also shows its unexpected error text.
    EXPECT_FALSE(ParseOptions(c.args, o, error));
    EXPECT_EQ(error, c.message);
  }
}

TEST(OptionsTest, RefusedCommandLinesSayWhy) {
  // The values sit close to the limits: zoom 3 is no power of two, 131072 is one doubling past
  // 65536, and "04" is refused for its spelling although its value would do. "--keys" with an
  // empty value counts as given, so the line with --attr-log is refused for want of --screen-log
  // and not for want of keys. In "--init a b" the first word is the folder and the second is one
  // too many.
  const Refused cases[] = {
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"-x"}, "unknown option -x"},
      {{"--script"}, "option --script needs a value"},
      {{"--script="}, "option --script needs a value"},
      {{"--keys"}, "option --keys needs a value"},
      {{"--run"}, "option --run needs a value"},
      {{"--version=2"}, "option --version takes no value"},
      {{"--init="}, "option --init takes the folder to prepare, or none for the working directory"},
      {{"--init", "study", "--run", "X"}, "option --init takes no other option"},
      {{"--run", "X", "--init"}, "option --init takes no other option"},
      {{"--init", "a", "b"}, "option --init takes no other option"},
      {{"--script", "a", "--keys", "b"}, "options --script and --keys exclude each other"},
      {{"--run", "X", "--keys", "b"}, "option --run excludes --script and --keys"},
      {{"--run", "X", "14", "2"}, "option --run takes no colours or beep length"},
      {{"--screen-log", "s.log"}, "options --screen-log and --attr-log need --script or --keys"},
      {{"--keys", "", "--attr-log"}, "option --attr-log needs --screen-log"},
      {{"--png-dir", "d"}, "option --png-dir needs --run"},
      {{"--sixel", "--no-sixel"}, "options --sixel and --no-sixel exclude each other"},
      {{"--run", "X", "--sixel"}, "options --sixel and --no-sixel apply to the terminal only"},
      {{"--window", "--sixel"}, "options --sixel and --no-sixel apply to the terminal only"},
      {{"--window=1"}, "option --window takes no value"},
      {{"--window", "--run", "X"}, "option --window excludes --run, --sweep, --script and --keys"},
      {{"--keys", "", "--window"}, "option --window excludes --run, --sweep, --script and --keys"},
      {{"--zoom", "2"}, "options --point-size, --smoothing, --zoom and --template need --run"},
      {{"--keys", "", "--template", "MASK"}, "options --point-size, --smoothing, --zoom and --template need --run"},
      {{"--run", "X", "--point-size", "2"},
       "option --point-size takes 1 (a dot) or 3 (a dot in a square, as the plot key F6 draws)"},
      {{"--run", "X", "--zoom", "3"},
       "option --zoom takes a power of two from 1 to 65536 (each doubling is one plot key Z)"},
      {{"--run", "X", "--zoom", "131072"},
       "option --zoom takes a power of two from 1 to 65536 (each doubling is one plot key Z)"},
      {{"--run", "X", "--zoom", "04"},
       "option --zoom takes a power of two from 1 to 65536 (each doubling is one plot key Z)"},
      {{"--run", "X", "--zoom="}, "option --zoom needs a value"},
      {{"--run", "X", "--template", "../MASK"},
       "option --template takes a plain name of 1 to 8 letters or digits, without .GAB"},
      {{"--run", "X", "--template", "MASK.GAB"},
       "option --template takes a plain name of 1 to 8 letters or digits, without .GAB"},
  };
  ExpectRefused(cases);
}

TEST(OptionsTest, ResultsAndSweepOptions) {
  Options o;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--run", "LINK", "--results", "r.csv", "--set", "3,1=10", "--set=2,1=15"}, o, error))
      << error;
  EXPECT_EQ(o.resultsFile, "r.csv");
  // Both spellings add to one list in the order typed. The inline form is cut at its first "="
  // only, so "--set=2,1=15" keeps "2,1=15" whole.
  EXPECT_EQ(o.sets, (std::vector<std::string>{"3,1=10", "2,1=15"}));

  ASSERT_TRUE(ParseOptions({"--sweep", "LINK", "--vary", "2,1=10:20:5", "--vary", "2,3=YES,NO", "--result", "3,5",
                            "--result", "3,7", "--out", "t.csv", "--jobs", "8"},
                           o, error))
      << error;
  EXPECT_TRUE(o.sweep);
  EXPECT_EQ(o.sweepName, "LINK");
  // The values are kept as typed, neither split at commas nor expanded: "2,3=YES,NO" stays one
  // entry, unlike the names after --run.
  EXPECT_EQ(o.vary, (std::vector<std::string>{"2,1=10:20:5", "2,3=YES,NO"}));
  EXPECT_EQ(o.resultColumns, (std::vector<std::string>{"3,5", "3,7"}));
  EXPECT_EQ(o.outFile, "t.csv");
  EXPECT_EQ(o.jobs, 8);

  // With --print-jobs the row directory takes the place of --out, which a plain sweep cannot do
  // without.
  ASSERT_TRUE(ParseOptions({"--sweep", "LINK", "--vary", "2,1=1", "--result", "3,5", "--print-jobs", "--row-dir", "d"},
                           o, error))
      << error;
  EXPECT_TRUE(o.printJobs);
  EXPECT_EQ(o.rowDir, "d");
  EXPECT_EQ(o.slurmFile, "");
  ASSERT_TRUE(ParseOptions({"--sweep", "LINK", "--vary", "2,1=1", "--result", "3,5", "--print-jobs", "--row-dir", "d",
                            "--slurm", "s.sbatch", "--max-array-size", "5001"},
                           o, error))
      << error;
  EXPECT_EQ(o.slurmFile, "s.sbatch");
  EXPECT_EQ(o.maxArraySize, 5001);

  ASSERT_TRUE(ParseOptions(
      {"--sweep-job", "LINK", "--run-number", "12", "--set", "2,1=10", "--result", "3,5", "--out", "d/RUN000012.CSV"},
      o, error))
      << error;
  EXPECT_EQ(o.sweepJob, "LINK");
  EXPECT_EQ(o.runNumber, 12);
  // A sweep job is a mode of its own and sets none of the three flags. The sweeps parsed into this
  // object before had set o.sweep, so the check also shows that the flag is set back.
  EXPECT_FALSE(o.batch || o.sweep || o.headless);
}

// --quiet keeps the screens off standard output, which "-" then names for the results or the table.
TEST(OptionsTest, QuietAndStandardOutput) {
  Options o;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--run", "QPSK", "--quiet", "--results", "-"}, o, error)) << error;
  EXPECT_TRUE(o.quiet);
  EXPECT_EQ(o.resultsFile, "-");
  ASSERT_TRUE(ParseOptions({"--sweep", "L", "--vary", "2,1=1", "--result", "3,5", "--out", "-"}, o, error)) << error;
  // The parse before left quiet true in this same object, so false here shows that each call
  // starts afresh. It also shows that a sweep may write its table to "-" without --quiet, while
  // --results - is refused without it.
  EXPECT_FALSE(o.quiet);
  EXPECT_EQ(o.outFile, "-");
}

// Several canals in one process: names separated by commas, --run repeated, a list file; plots
// left out; a worker's share of a sweep.
TEST(OptionsTest, ManyRunsNoPlotsAndSweepShares) {
  Options o;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--run", "QAM16,QPSK", "--run=DQPSK", "--run-list", "more.txt", "--no-png"}, o, error))
      << error;
  // Names split at commas and names from a repeated --run end up in one list, in command line
  // order.
  EXPECT_EQ(o.runNames, (std::vector<std::string>{"QAM16", "QPSK", "DQPSK"}));
  EXPECT_EQ(o.runList, "more.txt");
  EXPECT_TRUE(o.batch && o.noPng);
  ASSERT_TRUE(ParseOptions({"--run-list", "all.txt"}, o, error)) << error;
  // A list file alone is enough for batch mode. Its names are not put into runNames, and the three
  // names of the parse before are gone.
  EXPECT_TRUE(o.batch && o.runNames.empty());
  ASSERT_TRUE(ParseOptions(
      {"--sweep", "L", "--vary", "2,1=1:3:1", "--result", "3,5", "--row-dir", "d", "--share", "2/3"}, o, error))
      << error;
  // Shares count from 1, so "2/3" is the second of three and "3/3" would be the last; "0/2" is
  // refused below.
  EXPECT_EQ(o.shareIndex, 2);
  EXPECT_EQ(o.shareCount, 3);

  // A sweep to which a valid --share can be added as it stands. The rows built from it are
  // therefore refused for what they add, not for something the sweep lacks.
  const std::vector<std::string> sweep = {"--sweep", "L", "--vary", "2,1=1", "--result", "3,5", "--row-dir", "d"};
  // Gives a copy of the sweep with more arguments at its end; the shared list itself stays as it
  // is for the next row.
  const auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = sweep;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  // Kept in a named string because rows below hold its c_str(); a temporary would be gone before
  // ExpectRefused reads the message.
  const std::string shareNeeds =
      "option --share needs --sweep and --row-dir, without --out, --jobs, --print-jobs or --gather";
  // An empty name is tried in the middle, at the start and at the end of the list. For --results
  // and --set, more than a single canal means a comma list, a repeated --run, or one --run beside
  // a --run-list. The shares tried are below the range, above it, and without the slash.
  const Refused cases[] = {
      {{"--run", "A,,B"}, "option --run needs canal names separated by commas"},
      {{"--run", ",A"}, "option --run needs canal names separated by commas"},
      {{"--run", "A,"}, "option --run needs canal names separated by commas"},
      {{"--run-list"}, "option --run-list needs a value"},
      {{"--no-png"}, "option --no-png needs --run"},
      {{"--run", "A", "--no-png=1"}, "option --no-png takes no value"},
      {{"--run", "A", "--no-png", "--png-dir", "p"}, "options --png-dir and --no-png exclude each other"},
      {{"--run", "A,B", "--results", "r.csv"}, "options --results and --set take a single canal"},
      {{"--run", "A", "--run", "B", "--set", "1,1=2"}, "options --results and --set take a single canal"},
      {{"--run", "A", "--run-list", "f", "--set", "1,1=2"}, "options --results and --set take a single canal"},
      {with({"--share", "0/2"}), "option --share needs K/W, two whole numbers with 1 <= K <= W"},
      {with({"--share", "3/2"}), "option --share needs K/W, two whole numbers with 1 <= K <= W"},
      {with({"--share", "2"}), "option --share needs K/W, two whole numbers with 1 <= K <= W"},
      {{"--sweep", "L", "--vary", "2,1=1", "--result", "3,5", "--share", "1/2"}, shareNeeds.c_str()},
      {with({"--share", "1/2", "--out", "t"}), shareNeeds.c_str()},
      {with({"--share", "1/2", "--jobs", "2"}), shareNeeds.c_str()},
  };
  ExpectRefused(cases);
}

TEST(OptionsTest, ResultsAndSweepOptionsGoWithTheirMode) {
  // Left without --out and --row-dir on purpose of the table below: with({}) is itself refused,
  // and each row adds just enough to reach the check it is after.
  const std::vector<std::string> sweep = {"--sweep", "L", "--vary", "2,1=1", "--result", "3,5"};
  const auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = sweep;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  // The base already has one --vary, so the row that adds two more makes three, one over the
  // limit; the row without any is the other side of it. The array size 1 lies just under the
  // smallest allowed, 2. Rows that are about something else carry "--out t", or else the missing
  // output could be what is reported.
  const Refused cases[] = {
      {{"--results", "r.csv"}, "option --results needs --run"},
      {{"--run", "X", "--results", "-"},
       "option --results - (standard output) needs --quiet: the screens go there otherwise"},
      {{"--quiet"}, "option --quiet needs --run or --sweep"},
      {{"--keys", "x", "--quiet"}, "option --quiet needs --run or --sweep"},
      {{"--run", "X", "--quiet=1"}, "option --quiet takes no value"},
      {{"--set", "1,1=2"}, "option --set needs --run"},
      {{"--result", "1,2"}, "option --result needs --sweep"},
      {{"--vary", "1,1=2"}, "options --vary, --jobs, --row-dir, --print-jobs, --gather, --slurm and --max-array-size need --sweep"},
      {{"--run", "X", "--jobs", "2"}, "options --vary, --jobs, --row-dir, --print-jobs, --gather, --slurm and --max-array-size need --sweep"},
      {{"--run", "X", "--slurm", "s.sbatch"}, "options --vary, --jobs, --row-dir, --print-jobs, --gather, --slurm and --max-array-size need --sweep"},
      {{"--run", "X", "--run-number", "2"}, "option --run-number needs --sweep-job"},
      {with({"--jobs", "0"}), "option --jobs needs a whole number from 1 to 999999"},
      {with({"--jobs", "x"}), "option --jobs needs a whole number from 1 to 999999"},
      {{"--sweep", "L", "--result", "3,5", "--out", "t"}, "option --sweep needs --vary once or twice"},
      {with({"--vary", "2,2=1", "--vary", "2,3=1", "--out", "t"}), "option --sweep needs --vary once or twice"},
      {{"--sweep", "L", "--vary", "2,1=1", "--out", "t"}, "option --sweep needs at least one --result"},
      {with({}), "option --sweep needs --out (or --print-jobs)"},
      {with({"--print-jobs"}), "options --print-jobs and --gather need --row-dir"},
      {with({"--print-jobs", "--gather", "--row-dir", "d"}), "options --print-jobs and --gather exclude each other"},
      {with({"--out", "t", "--slurm", "s.sbatch"}), "option --slurm needs --print-jobs"},
      {with({"--print-jobs", "--row-dir", "d", "--max-array-size", "10"}), "option --max-array-size needs --slurm"},
      {with({"--print-jobs", "--row-dir", "d", "--slurm", "s", "--max-array-size", "1"}),
       "option --max-array-size needs a number from 2 to 999999"},
      {with({"--out", "t", "--run", "X"}),
       "options --run, --sweep, --sweep-job, --script and --keys exclude each other"},
      {with({"--out", "t", "7"}), "a sweep takes no colours or beep length"},
      {{"--sweep-job", "L", "--result", "3,5", "--out", "r"},
       "option --sweep-job needs --run-number, --result and --out"},
  };
  ExpectRefused(cases);
}

// The report of a run: one canal, the plots written beside it.
TEST(OptionsTest, ReportOfARun) {
  Options o;
  std::string error;
  // The report goes together with --set and --results, which ask for a single canal as well.
  ASSERT_TRUE(ParseOptions({"--run", "LINK", "--report", "rep", "--set", "3,1=10", "--results", "r.csv"}, o, error))
      << error;
  EXPECT_EQ(o.reportDir, "rep");
  ASSERT_TRUE(ParseOptions({"--run", "LINK", "--report=out/rep"}, o, error)) << error;
  EXPECT_EQ(o.reportDir, "out/rep");
  const char* const single = "option --report needs --run with a single canal";
  const char* const beside = "option --report excludes --png-dir and --no-png (the plots are written beside the report)";
  // A --run-list does not count as a single canal whatever it holds, and --keys with --report is
  // refused with the same message, there being no run.
  const Refused cases[] = {
      {{"--report", "rep"}, single},
      {{"--run", "A,B", "--report", "rep"}, single},
      {{"--run", "A", "--run", "B", "--report", "rep"}, single},
      {{"--run-list", "f", "--report", "rep"}, single},
      {{"--keys", "{ESC}", "--report", "rep"}, single},
      {{"--run", "A", "--report", "rep", "--png-dir", "p"}, beside},
      {{"--run", "A", "--report", "rep", "--no-png"}, beside},
      {{"--run", "A", "--report"}, "option --report needs a value"},
  };
  ExpectRefused(cases);
}

// The batch plot options, what a person would set on the plot screen: the values as given, the
// smoothing bandwidth as the presentation screen's field takes it.
TEST(OptionsTest, BatchPlotOptions) {
  Options o;
  std::string error;
  ASSERT_TRUE(ParseOptions(
      {"--run", "QAM16SPE", "--point-size", "3", "--smoothing=1", "--zoom", "4", "--template", "QAM16MSK"}, o, error))
      << error;
  EXPECT_EQ(o.plot.pointSize, 3);
  EXPECT_TRUE(o.plot.smoothingGiven);
  // Smoothing is kept as the text typed, while point size and zoom are compared as numbers.
  EXPECT_EQ(o.plot.smoothing, "1");
  EXPECT_EQ(o.plot.zoom, 4);
  EXPECT_EQ(o.plot.templateName, "QAM16MSK");
  ASSERT_TRUE(ParseOptions({"--run", "QAM16SPE"}, o, error));
  // The parse before had set all four plot options in this object; none of them may linger into a
  // run that names none.
  EXPECT_FALSE(o.plot.Any());
  ASSERT_TRUE(ParseOptions({"--window", "14"}, o, error));
  EXPECT_TRUE(o.window);
  // The window takes colours and beep length as the terminal does, whereas --run refuses them.
  EXPECT_EQ(o.commandLine, "14 ");
  struct Bandwidth {
    const char* text;
    bool accepted;
  };
  // The accepted texts may leave out the digits on one side of the point, but not on both: ".5"
  // and "5." pass, "." does not. "1e" has no exponent digits, "1e400" is beyond the range of a
  // double (about 1.8e308), and hexadecimal, a sign in front or a unit is refused. The 24 digits
  // are refused although a double reaches far past 1.2e23, so range is not the only limit.
  for (const Bandwidth& b :
       {Bandwidth{"0", true}, Bandwidth{"2.5", true}, Bandwidth{".5", true}, Bandwidth{"5.", true},
        Bandwidth{"1E-3", true}, Bandwidth{"1e+12", true}, Bandwidth{"-1", false}, Bandwidth{"", false},
        Bandwidth{".", false}, Bandwidth{"1e", false}, Bandwidth{"1e400", false}, Bandwidth{"0x10", false},
        Bandwidth{"1.2.3", false}, Bandwidth{"1 MHz", false}, Bandwidth{"123456789012345678901234", false}}) {
    SCOPED_TRACE(b.text);
    EXPECT_EQ(ParseOptions({"--run", "X", "--smoothing", b.text}, o, error), b.accepted) << error;
  }
}


// The spellings of a row of the option table.
std::vector<std::string> SpellingsOf(const OptionRow& row) {
  // The names of a row stand in one string with blanks between them, so "-h --help" would give two
  // entries.
  std::istringstream in(row.names);
  std::vector<std::string> names;
  for (std::string name; in >> name;) names.push_back(name);
  return names;
}

// How every option of the table takes its value: none after "=", a value as the next argument or
// after "=" alike, an empty value only where the row allows it.
TEST(OptionsTest, ValuesAreTakenAsTheTableSays) {
  for (const OptionRow& row : OptionTable()) {
    for (const std::string& name : SpellingsOf(row)) {
      SCOPED_TRACE(name);
      Options o;
      std::string error;
      if (row.value == OptionValue::kNone) {
        // Only a name with two dashes can carry "=" and a value.
        if (name.rfind("--", 0) != 0) continue;  // "-h=1" is no spelling of -h
        EXPECT_FALSE(ParseOptions({name + "=1"}, o, error));
        EXPECT_EQ(error, "option " + name + " takes no value");
        continue;
      }
      if (row.value == OptionValue::kOptional) {
        // Left out the value is none; after "=" it may not be empty.
        error.clear();
        // The result is left unchecked, because the option alone may be refused for a missing
        // companion; only the complaint about a missing value is ruled out.
        ParseOptions({name}, o, error);
        EXPECT_NE(error, "option " + name + " needs a value");
        EXPECT_FALSE(ParseOptions({name + "="}, o, error));
        // A row may bring its own text for an empty value, as --init does; a null pointer means
        // the common message.
        EXPECT_EQ(error, row.emptyValueMessage ? row.emptyValueMessage : "option " + name + " needs a value");
      } else {
        EXPECT_FALSE(ParseOptions({name}, o, error));
        EXPECT_EQ(error, "option " + name + " needs a value");
      }
      // Emptied so that the "needs a value" text of the parse above cannot be mistaken for the
      // outcome of the next one, should that succeed without writing an error.
      error.clear();
      const bool emptyAccepted = ParseOptions({name + "="}, o, error);
      if (row.value == OptionValue::kRequired) {
        EXPECT_FALSE(emptyAccepted);
        EXPECT_EQ(error, "option " + name + " needs a value");
      } else if (row.value == OptionValue::kMayBeEmpty) {
        // An option that may be empty can still be refused here for want of a companion, so the
        // test looks at the message and not at the result.
        EXPECT_NE(error, "option " + name + " needs a value");
      }
      // The same value, next or inline, gives the same outcome (alone most options are refused
      // for a missing companion, with the same message).
      for (const char* value : {"1", "A=B", "3,1=10"}) {
        std::string nextError, inlineError;
        Options next, inlined;
        // Each spelling has its own Options and error, so neither parse can colour the other and
        // the order in which the two calls run does not matter.
        EXPECT_EQ(ParseOptions({name, value}, next, nextError), ParseOptions({name + "=" + value}, inlined, inlineError));
        EXPECT_EQ(nextError, inlineError);
        // Shows that the value was used up by the option: a "1" left over would appear here as "1
        // ".
        EXPECT_EQ(next.commandLine, "");
        EXPECT_EQ(nextError.find("unknown option"), std::string::npos);
      }
    }
  }
  // The argument after an option that takes a value is its value, even when it looks like an option.
  Options o;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--script", "--help", "--screen-log=a=b"}, o, error)) << error;
  EXPECT_EQ(o.scriptFile, "--help");
  EXPECT_EQ(o.screenLog, "a=b");
  EXPECT_FALSE(o.help);
  EXPECT_FALSE(ParseOptions({"--frobnicate=1"}, o, error));
  // For a long option the message names only the part before "="; a short one is not split, so
  // below "-h=1" is reported whole.
  EXPECT_EQ(error, "unknown option --frobnicate");
  EXPECT_FALSE(ParseOptions({"-h=1"}, o, error));
  EXPECT_EQ(error, "unknown option -h=1");
}

// Options that need, or exclude, others: the checks made once the whole command line is read.
TEST(OptionsTest, CombinationsAreCheckedAfterTheWholeLine) {
  // "--keys=" has an empty value yet counts as given in these rows, and options stand before the
  // ones they clash with, so a check made while reading from left to right would miss some of
  // them.
  const Refused cases[] = {
      {{"--out", "t.csv"}, "option --out needs --sweep"},
      {{"--keys=", "--script", "k"}, "options --script and --keys exclude each other"},
      {{"--attr-log", "--keys="}, "option --attr-log needs --screen-log"},
      {{"--run-list", "l", "--keys="}, "option --run excludes --script and --keys"},
      {{"--sweep-job", "L", "--sweep", "M"}, "options --run, --sweep, --sweep-job, --script and --keys exclude each other"},
      {{"--sweep-job", "L", "--run-number", "2", "--result", "1,1", "--out", "o", "--jobs", "2"},
       "options --vary, --jobs, --row-dir, --print-jobs, --gather, --slurm and --max-array-size need --sweep"},
      {{"--no-sixel", "--keys="}, "options --sixel and --no-sixel apply to the terminal only"},
  };
  ExpectRefused(cases);
  // The same options in another order, or with what they need after them, are accepted.
  Options o;
  std::string error;
  EXPECT_TRUE(ParseOptions({"--screen-log", "s", "--attr-log", "--keys="}, o, error)) << error;
  EXPECT_TRUE(ParseOptions({"--png-dir", "p", "--run", "A"}, o, error)) << error;
  EXPECT_TRUE(o.pngDirGiven && o.batch);
  // Here --results and --set are accepted without --run, because --sweep-job, which comes after
  // them, also allows them.
  EXPECT_TRUE(ParseOptions({"--results", "r", "--set", "1,1=2", "--sweep-job", "L", "--run-number", "1", "--result",
                            "1,1", "--out", "o"},
                           o, error))
      << error;
}

// The text with each run of blanks and line ends made one blank.
std::string OneLine(const std::string& text) {
  std::istringstream in(text);
  std::string joined;
  // The blank goes before each word but the first, so the result has none at either end and two
  // texts wrapped differently compare equal.
  for (std::string word; in >> word;) joined += (joined.empty() ? "" : " ") + word;
  return joined;
}

// --help is made from the option table: each option shown there at the start of a line with its
// help after it, wrapped to the 80 columns of a terminal; the options the program gives its
// workers left out.
TEST(OptionsTest, UsageTextShowsTheTable) {
  const std::string usage = UsageText();
  std::istringstream lines(usage);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  const std::string joined = OneLine(usage);
  for (const OptionRow& row : OptionTable()) {
    SCOPED_TRACE(row.names);
    // An empty usage text marks an option that --help leaves out; the other branch makes sure its
    // names do not slip in.
    if (*row.usage) {
      // The line end and two blanks tie the match to the start of a line, so a mention of the
      // option inside another help text does not count.
      const size_t at = usage.find("\n  " + std::string(row.usage));
      ASSERT_NE(at, std::string::npos);
      // The help is wrapped in the usage text, so both sides are compared with their line ends and
      // indents reduced to single blanks.
      EXPECT_NE(joined.find(OneLine(std::string(row.usage) + " " + row.help)), std::string::npos);
    } else {
      // The blanks around the name make it match as a whole word; a longer option that begins the
      // same way is not taken for it.
      for (const std::string& name : SpellingsOf(row)) EXPECT_EQ(OneLine(usage).find(" " + name + " "), std::string::npos);
    }
  }
  // Pins the layout: the help starts after 21 characters, and wrapped lines are indented by 21
  // blanks.
  EXPECT_NE(usage.find("\n  --run NAME         batch: run STOCK/NAME.CAN without keys, screens to stdout;\n"
                       "                     NAME,NAME,... or --run repeated: one canal after another\n"),
            std::string::npos);
  // An option text too long for that column has its line to itself, and the help begins on the
  // next one at the same indent.
  EXPECT_NE(usage.find("\n    --vary P,K=FROM:TO:STEP or P,K=V1,V2,...\n                     the swept parameter"),
            std::string::npos);
}

// The README's table of options names the options --help shows, and only options there are.
TEST(OptionsTest, ReadmeTableNamesTheOptions) {
  // The path is built from the source directory, so the test does not depend on the directory it
  // is started in.
  std::ifstream in(std::string(TELVANOR_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(in);
  std::string table;
  bool inTable = false;
  for (std::string line; std::getline(in, line);) {
    // Collects the lines after the heading up to the first that does not begin with "|". The
    // heading is not collected, but the rule under it is; having no "`-" it adds no names below.
    if (line.rfind("| Option | Meaning |", 0) == 0) inTable = true;
    else if (inTable && line.rfind("|", 0) != 0) break;
    else if (inTable) table += line + "\n";
  }
  // Without the heading the table is empty; stopping here gives one clear failure instead of one
  // for each option.
  ASSERT_FALSE(table.empty());
  for (const OptionRow& row : OptionTable()) {
    if (!*row.usage) continue;
    // Only the opening tick is part of the search, because a value may follow the name before the
    // closing one, as in `--run NAME`.
    for (const std::string& name : SpellingsOf(row)) EXPECT_NE(table.find("`" + name), std::string::npos) << name;
  }
  std::istringstream rows(table);
  for (std::string line; std::getline(rows, line);) {
    // The search for the second bar starts at 1 to pass the one that opens the line. Only the
    // first cell is kept, so options mentioned in the meaning column are not checked.
    const std::string first = line.substr(0, line.find('|', 1));
    // One cell may hold several spellings, each in its own ticks, so the search goes on after
    // every hit.
    for (size_t tick = first.find("`-"); tick != std::string::npos; tick = first.find("`-", tick + 1)) {
      // The name ends at a blank or at the closing tick. In "`--run NAME`" the tick is at 0 and
      // the blank at 6, so 6 - 0 - 1 = 5 characters from position 1 give "--run".
      const std::string name = first.substr(tick + 1, first.find_first_of(" `", tick + 1) - tick - 1);
      bool known = false;
      for (const OptionRow& row : OptionTable())
        for (const std::string& spelling : SpellingsOf(row)) known = known || spelling == name;
      EXPECT_TRUE(known) << name;
    }
  }
}

TEST(OptionsTest, WindowScaleAndOpen) {
  Options o;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--window", "--window-scale", "whole", "--open", "QPSK"}, o, error)) << error;
  EXPECT_TRUE(o.windowScaleWhole);
  EXPECT_EQ(o.openCanal, "QPSK");
  // A new object, so that false below cannot be confused with how the "whole" just parsed is set
  // back.
  Options smooth;
  ASSERT_TRUE(ParseOptions({"--window", "--window-scale=smooth"}, smooth, error)) << error;
  EXPECT_FALSE(smooth.windowScaleWhole);
  // The sweep in the last row is complete with --vary, --result and --out, which leaves --open as
  // the only ground for refusing it.
  const Refused cases[] = {
      {{"--window-scale", "whole"}, "option --window-scale needs --window"},
      {{"--window", "--window-scale", "2"}, "option --window-scale needs smooth or whole"},
      {{"--open"}, "option --open needs a value"},
      {{"--sweep", "L", "--vary", "2,1=1", "--result", "3,5", "--out", "t", "--open", "Q"},
       "option --open applies to the screens (terminal, window, --script or --keys), not to --run or --sweep"},
  };
  ExpectRefused(cases);
}

}  // namespace
}  // namespace frontends
