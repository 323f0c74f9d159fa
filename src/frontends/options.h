// The command line of the telvanor binary: its options, and the remaining items that form the
// program's own DOS-style command line (the five colours and the beep length).
#pragma once
#include <string>
#include <vector>

namespace frontends {

enum class SixelChoice { kDetect, kOn, kOff };

struct BatchPlotOptions {
  int pointSize = 1;  // --point-size: 1 a dot, 3 a dot in a square (the plot key F6)
  bool smoothingGiven = false;
  std::string smoothing;     // --smoothing BW: the presentation screen's smoothing bandwidth
  int zoom = 1;              // --zoom Z: a power of two, one plot key Z per doubling
  std::string templateName;  // --template NAME: STOCK/NAME.GAB drawn over the plots
  bool Any() const { return pointSize != 1 || smoothingGiven || zoom != 1 || !templateName.empty(); }
};

struct Options {
  bool help = false;
  bool version = false;
  // --init [DIR]: prepare DIR (default: the working directory) as a working directory.
  bool init = false;
  std::string initDir = ".";
  std::string scriptFile;  // --script FILE
  std::string keys;        // --keys TEXT
  bool headless = false;   // --script or --keys given
  std::string screenLog;   // --screen-log FILE
  bool attrLog = false;    // --attr-log
  // --run NAME[,NAME...] (repeatable): the canals run one after another in one process, then
  // those of --run-list FILE (one name a line).
  std::vector<std::string> runNames;
  std::string runList;
  bool batch = false;             // --run or --run-list given
  std::string pngDir = "plots";   // --png-dir DIR
  bool noPng = false;             // --no-png: the plots are not written
  std::string resultsFile;        // --results FILE: every published result as CSV (batch)
  std::vector<std::string> sets;  // --set P,K=TEXT, repeated: values set in the canal (batch, sweep run)
  // The parallel sweep (--sweep NAME) and one run of it (--sweep-job NAME, as the sweep starts it).
  std::string sweepName;  // --sweep NAME
  bool sweep = false;
  std::vector<std::string> vary;           // --vary P,K=FROM:TO:STEP or P,K=V1,V2,..., once or twice
  std::vector<std::string> resultColumns;  // --result P,R, repeated
  std::string outFile;                     // --out FILE: the sweep's table, or a run's row
  int jobs = 0;                            // --jobs N: worker processes (0: one per processor)
  std::string rowDir;                      // --row-dir DIR: where the runs write their rows
  bool printJobs = false;                  // --print-jobs
  bool gather = false;                     // --gather
  std::string sweepJob;                    // --sweep-job NAME
  int runNumber = 0;                       // --run-number I
  // --share K/W: a worker of the sweep, making runs K, K + W, K + 2W, ... of it in one process.
  int shareIndex = 0, shareCount = 0;
  SixelChoice sixel = SixelChoice::kDetect;
  bool window = false;  // --window: the desktop window front end
  // Batch (--run) plot options: what a person would do on the plot screen before printing.
  BatchPlotOptions plot;
  // Each remaining argument followed by one blank, as the DOS command line counted an item only
  // when a blank followed it.
  std::string commandLine;
};

// Parses argv[1..argc-1]. False, with a one-line message in `error`, for an unknown option, a
// missing value or options that do not go together.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
// The --help text.
std::string UsageText();

// Exit statuses of the binary besides the program's own (0 after a normal end).
constexpr int kExitError = 1;  // an error outside a computation (message on stderr)
constexpr int kExitUsage = 2;  // bad command line, unreadable key script, log not writable
// 3 is the headless front end's "key script exhausted" (headless_frontend.h); 128 + n: signal n.

}  // namespace frontends
