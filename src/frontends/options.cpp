/*
 * Turns the command-line arguments into a checked Options and writes the --help text, both from
 * one option table. ParseOptions walks the arguments once: it finds each option's row, gathers its
 * value as the row prescribes, and lets the row's handler check and store it; other arguments
 * become items of the program's own command line. Only after the walk does it derive headless,
 * batch and sweep and try the combination rules, which read those flags, so the order in which
 * options are given seldom matters. UsageText prints the same rows. Handlers and rules report
 * through a message and false, and the first failure ends the parse.
 */
#include "frontends/options.h"

#include <cctype>
#include <sstream>
#include <string>

#include "figures/figure.h"
#include "platform/host_files.h"
#include "platform/whole_file.h"

namespace frontends {

namespace {

// True for an argument that is an option rather than a command-line item ("-3" is an item).
bool LooksLikeOption(const std::string& a) {
  // An empty argument and a lone "-" count as items, since neither has a second character to tell
  // an option by.
  if (a.size() < 2 || a[0] != '-') return false;
  // "-.5" is an item like "-3", while "-h" and "--" are options.
  return !(std::isdigit(static_cast<unsigned char>(a[1])) || a[1] == '.');
}

// A whole number written with 1 to 6 digits, above 0.
bool PositiveCount(const std::string& text, int& n) {
  // The limit of 6 digits comes before std::stoi, which throws on a number too large for int;
  // "1000000" is refused here.
  if (text.empty() || text.size() > 6) return false;
  // Checking each character also refuses signs, blanks and trailing text, which std::stoi alone
  // would accept: "+5" and "5x" fail.
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  // n is written even when the result is false: "0" stores 0 and is then refused. Leading zeros
  // pass, so "007" gives 7.
  n = std::stoi(text);
  return n > 0;
}

// "K/W" with 1 <= K <= W.
bool ShareOf(const std::string& text, int& k, int& w) {
  // The split is at the first slash, so "1/2/3" fails because "2/3" is not all digits. "2/4" gives
  // k = 2 and w = 4; "5/4" fails on k <= w, with k and w already overwritten.
  const size_t slash = text.find('/');
  return slash != std::string::npos && PositiveCount(text.substr(0, slash), k) &&
         PositiveCount(text.substr(slash + 1), w) && k <= w;
}

// The canal names of "A,B,C" appended to `names`; false when one is empty.
bool AddRunNames(const std::string& list, std::vector<std::string>& names) {
  // Names go into the list as they are found, so "A,,B" leaves A there before it fails. The caller
  // gives up the whole parse on false, so the partial list does not matter.
  size_t start = 0;
  for (;;) {
    const size_t comma = list.find(',', start);
    // With a trailing comma start equals the length of the list, which substr allows: "A," yields
    // A and then an empty name, and is refused.
    const std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (name.empty()) return false;
    names.push_back(name);
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

// A smoothing bandwidth as the presentation screen's field takes it: a number >= 0 of at most 23
// characters, written with digits, at most one point and an exponent of one or two digits.
bool IsBandwidth(const std::string& t) {
  // The length is tested first, so that what follows only has to judge the form.
  if (t.size() > 23) return false;
  // digits counts those before and after the point together, so "5." and ".5" pass while "." and
  // the empty text fail. A leading sign is never skipped, so "-1" has no digits and fails too.
  size_t i = 0, digits = 0;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  if (i < t.size() && t[i] == '.') ++i;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  if (digits == 0) return false;
  // An exponent letter must be followed by its digits: "1E5" and "1e-05" pass, "1E" and "1E100"
  // fail.
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t exponent = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++exponent;
    if (exponent == 0 || exponent > 2) return false;
  }
  // The scan stops at the first character that does not fit, so anything left over refuses the
  // text: "1.2.3" stops at the second point.
  return i == t.size();
}

// The value of a batch plot option, checked; false with the message in `error`.
bool ParsePlotOption(const std::string& option, const std::string& value, BatchPlotOptions& plot, std::string& error) {
  // The last branch takes every name not tested before it as --template. A further option sent
  // here by the table needs its own branch above that one.
  if (option == "--point-size") {
    if (value != "1" && value != "3") {
      error = "option --point-size takes 1 (a dot) or 3 (a dot in a square, as the plot key F6 draws)";
      return false;
    }
    plot.pointSize = value == "3" ? 3 : 1;
  } else if (option == "--smoothing") {
    if (!IsBandwidth(value)) {
      error = "option --smoothing takes a bandwidth >= 0 in the frequency unit, such as 1 or 0.5";
      return false;
    }
    // The flag tells a given bandwidth of 0 from none given; BatchPlotOptions::Any relies on it.
    // The bandwidth itself stays as typed, not converted to a number.
    plot.smoothingGiven = true;
    plot.smoothing = value;
  } else if (option == "--zoom") {
    int zoom = 0;
    // Tries 1, 2, 4 and so on up to 65536 and compares as text, so "8" matches but "08" and "+8"
    // do not. zoom stays 0 when nothing matched, and the loop ends at the first match.
    for (int z = 1; z <= 65536 && zoom == 0; z *= 2)
      if (value == std::to_string(z)) zoom = z;
    if (zoom == 0) {
      error = "option --zoom takes a power of two from 1 to 65536 (each doubling is one plot key Z)";
      return false;
    }
    plot.zoom = zoom;
  } else {
    if (!platform::IsPlainName(value)) {
      error = "option --template takes a plain name of 1 to 8 letters or digits, without .GAB";
      return false;
    }
    plot.templateName = value;
  }
  return true;
}

// Handlers of the option table: the value stored in a field of Options, or a flag set.
template <std::string Options::*field>
bool Store(Options& o, const std::string&, const std::string& value, std::string&) {
  // The field is a template argument, so each field gets its own function with the one signature
  // the table needs. A repeated option overwrites, and the last value counts.
  o.*field = value;
  return true;
}

// For repeatable options: each use adds one entry, in the order given. The combination rules use
// the number of entries, for example to limit --vary to two.
template <std::vector<std::string> Options::*field>
bool Append(Options& o, const std::string&, const std::string& value, std::string&) {
  (o.*field).push_back(value);
  return true;
}

// The handler ignores its value; ParseOptions has already refused one given after "=".
template <bool Options::*field>
bool Flag(Options& o, const std::string&, const std::string&, std::string&) {
  o.*field = true;
  return true;
}

// A whole number from 1 to 999999 (--jobs, --run-number).
template <int Options::*field>
bool Count(Options& o, const std::string& name, const std::string& value, std::string& error) {
  // Zero is refused, so a field that still holds its default 0 means the option was not given. The
  // rules depend on that when they test jobs, runNumber or maxArraySize for being above 0.
  if (PositiveCount(value, o.*field)) return true;
  error = "option " + name + " needs a whole number from 1 to 999999";
  return false;
}

// An empty value means that no folder followed, and initDir then keeps its default ".".
bool StoreInit(Options& o, const std::string&, const std::string& value, std::string&) {
  o.init = true;
  if (!value.empty()) o.initDir = value;
  return true;
}

// An empty key script is allowed, so the text cannot show whether --keys was given. keysGiven
// does, and ParseOptions derives headless from it.
bool StoreKeys(Options& o, const std::string&, const std::string& value, std::string&) {
  o.keys = value;
  o.keysGiven = true;
  return true;
}

// Repeated --run options add to the same list: --run A,B --run C gives A, B, C.
bool StoreRunNames(Options& o, const std::string&, const std::string& value, std::string& error) {
  if (AddRunNames(value, o.runNames)) return true;
  error = "option --run needs canal names separated by commas";
  return false;
}

// pngDir has a default, so the separate flag is what lets the rules refuse --png-dir without --run
// or together with --no-png.
bool StorePngDir(Options& o, const std::string&, const std::string& value, std::string&) {
  o.pngDir = value;
  o.pngDirGiven = true;
  return true;
}

// A successful share leaves shareCount at 1 or more, which is how Share() recognises one.
bool StoreShare(Options& o, const std::string&, const std::string& value, std::string& error) {
  if (ShareOf(value, o.shareIndex, o.shareCount)) return true;
  error = "option --share needs K/W, two whole numbers with 1 <= K <= W";
  return false;
}

// --plot-style, --plot-size and --plot (a sweep's figure).
bool StorePlotFileOption(Options& o, const std::string& option, const std::string& value, std::string& error) {
  // As in ParsePlotOption, the last branch is the catch-all, here for --plot, so a new option
  // routed to this handler needs a branch before it.
  PlotFileOptions& files = o.plotFiles;
  if (option == "--plot-style") {
    if (value != "report" && value != "pc") {
      error = "option --plot-style takes report (figures for a report) or pc (the PC's screen, the default)";
      return false;
    }
    files.report = value == "report";
  } else if (option == "--plot-size") {
    if (!figures::ParseSize(value, files.size)) {
      error = "option --plot-size takes WxH in pixels, each from 200 to 8000, such as 800x560";
      return false;
    }
    // Records that a size was asked for, so that the rules can refuse one when no report figure or
    // sweep figure is to be drawn.
    files.sizeGiven = true;
  } else {
    if (!figures::FormatOfPath(value)) {
      error = "option --plot takes a file name ending in .svg, .png or .pdf";
      return false;
    }
    files.sweepFigure = value;
  }
  return true;
}

// windowScaleGiven is set for "smooth" as well, although that is the default, so that either word
// without --window is refused.
bool StoreWindowScale(Options& o, const std::string&, const std::string& value, std::string& error) {
  if (value != "smooth" && value != "whole") {
    error = "option --window-scale needs smooth or whole";
    return false;
  }
  o.windowScaleWhole = value == "whole";
  o.windowScaleGiven = true;
  return true;
}

bool StorePlotOption(Options& o, const std::string& name, const std::string& value, std::string& error) {
  return ParsePlotOption(name, value, o.plot, error);
}

// --sixel and --no-sixel: repeating one is harmless, giving both is refused.
template <SixelChoice choice>
bool StoreSixel(Options& o, const std::string&, const std::string&, std::string& error) {
  // kDetect means that neither option has been given so far. The conflict is caught here because
  // o.sixel holds one choice, and a later option would otherwise silently replace the earlier one.
  if (o.sixel != SixelChoice::kDetect && o.sixel != choice) {
    error = "options --sixel and --no-sixel exclude each other";
    return false;
  }
  o.sixel = choice;
  return true;
}

// The option table. A row: the option's spellings (separated by blanks), whether it takes a value
// (kNone, kRequired: not empty, kMayBeEmpty, kOptional: may be left out), the handler that stores it in Options (Store, Append,
// Flag and Count for a plain field, a function of its own where the value is checked), then its
// usage and help in --help (usage "" for the options the program gives its own workers; a help of
// up to 59 characters keeps to one line). The value comes as the next argument or after "=". The
// rows are in the order --help shows them. Two fields are left out but where needed: `alone` and
// the message for an empty value of a kOptional option. A new option is a field of Options, one row here, a
// rule in kCombinationRules when it goes with other options, and a row in the README's table.
const std::vector<OptionRow> kOptionTable = {
    {"-h --help", OptionValue::kNone, Flag<&Options::help>, "-h, --help", "show this help and exit"},
    {"--version", OptionValue::kNone, Flag<&Options::version>, "--version",
     "show the version and the build's commit and exit"},
    {"--init", OptionValue::kOptional, StoreInit, "--init [DIR]",
     "prepare DIR (default: here) as a working directory: STOCK/ with the example canals and tables, "
     "nothing overwritten",
     true, "option --init takes the folder to prepare, or none for the working directory"},
    {"--script", OptionValue::kRequired, Store<&Options::scriptFile>, "--script FILE",
     "headless: read the keys from the key-script FILE"},
    {"--keys", OptionValue::kMayBeEmpty, StoreKeys, "--keys TEXT",
     "headless: the key script given inline, e.g. \"{ENTER}{ESC}\""},
    {"--screen-log", OptionValue::kRequired, Store<&Options::screenLog>, "--screen-log FILE",
     "headless: log the screen to FILE at each key wait and exit"},
    {"--attr-log", OptionValue::kNone, Flag<&Options::attrLog>, "--attr-log",
     "headless: add the colour attributes to the screen log"},
    {"--run", OptionValue::kRequired, StoreRunNames, "--run NAME",
     "batch: run STOCK/NAME.CAN without keys, screens to stdout; NAME,NAME,... or --run repeated: one "
     "canal after another"},
    {"--run-list", OptionValue::kRequired, Store<&Options::runList>, "--run-list FILE",
     "batch: run the canals FILE names (one a line) in turn"},
    {"--png-dir", OptionValue::kRequired, StorePngDir, "--png-dir DIR",
     "batch: folder of the plot PNG, SVG and CSV (default: plots)"},
    {"--no-png", OptionValue::kNone, Flag<&Options::noPng>, "--no-png", "batch: write no plot files"},
    {"--results", OptionValue::kRequired, Store<&Options::resultsFile>, "--results FILE",
     "batch: every result the modules publish, as CSV (- with --quiet: to standard output)"},
    {"--report", OptionValue::kRequired, Store<&Options::reportDir>, "--report DIR",
     "batch: a report of the run as DIR/index.html, the plots beside it"},
    {"--quiet", OptionValue::kNone, Flag<&Options::quiet>, "--quiet",
     "batch, sweep: no screens on standard output (messages stay on stderr)"},
    {"--set", OptionValue::kRequired, Append<&Options::sets>, "--set P,K=VALUE",
     "batch: set parameter K of position P to VALUE (repeatable)"},
    {"--sweep", OptionValue::kRequired, Store<&Options::sweepName>, "--sweep NAME",
     "parallel sweep of STOCK/NAME.CAN, with:"},
    {"--vary", OptionValue::kRequired, Append<&Options::vary>, "  --vary P,K=FROM:TO:STEP or P,K=V1,V2,...",
     "the swept parameter (once, or twice: a grid)"},
    {"--result", OptionValue::kRequired, Append<&Options::resultColumns>, "  --result P,R",
     "result R of position P in the table (repeatable)"},
    {"--out", OptionValue::kRequired, Store<&Options::outFile>, "  --out FILE",
     "the table: one CSV row per run (-: to standard output)"},
    {"--jobs", OptionValue::kRequired, Count<&Options::jobs>, "  --jobs N",
     "worker processes (default: one per processor it may use)"},
    {"--print-jobs", OptionValue::kNone, Flag<&Options::printJobs>, "  --print-jobs",
     "print the runs as shell commands instead (needs --row-dir)"},
    {"--slurm", OptionValue::kRequired, Store<&Options::slurmFile>, "  --slurm FILE",
     "with --print-jobs: a Slurm job-array script of them too"},
    {"--max-array-size", OptionValue::kRequired, Count<&Options::maxArraySize>, "  --max-array-size N",
     "the cluster's MaxArraySize (1001): --slurm splits beyond"},
    {"--gather", OptionValue::kNone, Flag<&Options::gather>, "  --gather",
     "gather the table from the rows left in --row-dir"},
    {"--row-dir", OptionValue::kRequired, Store<&Options::rowDir>, "  --row-dir DIR",
     "the folder of the rows of the printed runs"},
    {"--plot", OptionValue::kRequired, StorePlotFileOption, "  --plot FILE",
     "draw the table as FILE.svg, .png or .pdf (each result against the varied value, a curve per "
     "value of a second --vary)"},
    {"--share", OptionValue::kRequired, StoreShare, "", ""},
    {"--sweep-job", OptionValue::kRequired, Store<&Options::sweepJob>, "", ""},
    {"--run-number", OptionValue::kRequired, Count<&Options::runNumber>, "", ""},
    {"--point-size", OptionValue::kRequired, StorePlotOption, "--point-size N",
     "batch: plot points of 1 pixel or 3 (a square, as F6)"},
    {"--smoothing", OptionValue::kRequired, StorePlotOption, "--smoothing BW",
     "batch: smoothing bandwidth of spectra (frequency unit)"},
    {"--zoom", OptionValue::kRequired, StorePlotOption, "--zoom Z",
     "batch: zoom of the plots, a power of two (Z doublings)"},
    {"--template", OptionValue::kRequired, StorePlotOption, "--template NAME",
     "batch: draw STOCK/NAME.GAB over the plots (a spectrum mask)"},
    {"--plot-style", OptionValue::kRequired, StorePlotFileOption, "--plot-style STYLE",
     "batch: pc (the PC's screen as PNG, with SVG and CSV; the default) or report (figures for a "
     "report: POSnn.svg, .png, .pdf and .csv)"},
    {"--plot-size", OptionValue::kRequired, StorePlotFileOption, "--plot-size WxH",
     "size of the report figures in pixels (default 800x560; 96 per inch)"},
    {"--open", OptionValue::kRequired, Store<&Options::openCanal>, "--open NAME",
     "start with STOCK/NAME.CAN loaded, as screen #1 restores it"},
    {"--window", OptionValue::kNone, Flag<&Options::window>, "--window", "show the screen in a desktop window (SDL2)"},
    {"--window-scale", OptionValue::kRequired, StoreWindowScale, "--window-scale S",
     "window: smooth (fill the window, default) or whole factors"},
    {"--sixel", OptionValue::kNone, StoreSixel<SixelChoice::kOn>, "--sixel",
     "terminal: show graphics screens with sixel graphics"},
    {"--no-sixel", OptionValue::kNone, StoreSixel<SixelChoice::kOff>, "--no-sixel",
     "terminal: show graphics screens with braille characters"},
};

// The row of option `name`, nullptr when there is none.
const OptionRow* FindOption(const std::string& name) {
  // Blanks are put around both the row's spellings and the name, so only a whole spelling matches:
  // "-h" is found in " -h --help ", but "--he" is not.
  for (const OptionRow& row : kOptionTable) {
    const std::string names = std::string(" ") + row.names + " ";
    // The pointer goes into the constant table, which does not change after it is built, so it
    // stays valid for the caller.
    if (names.find(" " + name + " ") != std::string::npos) return &row;
  }
  return nullptr;
}

// One run started by a sweep. It is apart from o.sweep, which stands for the sweep itself; several
// rules allow both and use SweepOrJob.
bool SweepJob(const Options& o) { return !o.sweepJob.empty(); }
bool SweepOrJob(const Options& o) { return o.sweep || SweepJob(o); }
bool Share(const Options& o) { return o.shareCount > 0; }

// A command line refused when `refused` holds, with `message`; the first rule that holds is told.
struct CombinationRule {
  // A plain function pointer is enough because the lambdas in the table capture nothing; a rule
  // can look only at the Options it is handed.
  bool (*refused)(const Options& o);
  const char* message;
};

// Put the more basic complaint first when two rules can hold together: --attr-log alone is told to
// add --script or --keys, and only with one of those is it told to add --screen-log. Rules that
// read batch, headless or sweep need the flags derived at the end of ParseOptions.
const CombinationRule kCombinationRules[] = {
    {[](const Options& o) { return !o.reportDir.empty() && (!o.batch || o.runNames.size() > 1 || !o.runList.empty()); },
     "option --report needs --run with a single canal"},
    {[](const Options& o) { return !o.reportDir.empty() && (o.pngDirGiven || o.noPng); },
     "option --report excludes --png-dir and --no-png (the plots are written beside the report)"},
    {[](const Options& o) { return o.plotFiles.report && !o.batch; }, "option --plot-style needs --run"},
    {[](const Options& o) { return o.plotFiles.report && o.noPng; },
     "options --plot-style and --no-png exclude each other"},
    {[](const Options& o) {
       // A share makes only some of the sweep's runs, so it is refused a figure as --print-jobs
       // is.
       return !o.plotFiles.sweepFigure.empty() && (!o.sweep || o.printJobs || o.shareCount > 0);
     },
     "option --plot needs --sweep (with --out), without --print-jobs"},
    {[](const Options& o) { return o.plotFiles.sizeGiven && !o.plotFiles.report && o.plotFiles.sweepFigure.empty(); },
     "option --plot-size needs --plot-style report or --plot"},
    {[](const Options& o) { return o.resultsFile == platform::kStandardOutput && !o.quiet; },
     "option --results - (standard output) needs --quiet: the screens go there otherwise"},
    {[](const Options& o) { return o.quiet && !o.batch && !SweepOrJob(o); }, "option --quiet needs --run or --sweep"},
    {[](const Options& o) { return !o.openCanal.empty() && (o.batch || SweepOrJob(o)); },
     "option --open applies to the screens (terminal, window, --script or --keys), not to --run or --sweep"},
    {[](const Options& o) { return o.windowScaleGiven && !o.window; }, "option --window-scale needs --window"},
    {[](const Options& o) { return o.keysGiven && !o.scriptFile.empty(); },
     "options --script and --keys exclude each other"},
    {[](const Options& o) { return o.batch && o.headless; }, "option --run excludes --script and --keys"},
    {[](const Options& o) { return o.batch && !o.commandLine.empty(); },
     "option --run takes no colours or beep length"},
    {[](const Options& o) { return SweepOrJob(o) && o.batch + o.headless + o.sweep + SweepJob(o) > 1; },
     "options --run, --sweep, --sweep-job, --script and --keys exclude each other"},
    {[](const Options& o) { return SweepOrJob(o) && !o.commandLine.empty(); },
     "a sweep takes no colours or beep length"},
    {[](const Options& o) {
       // A --run-list counts as several canals whatever it holds, since the file is not read here.
       return (!o.resultsFile.empty() || !o.sets.empty()) && o.batch && (o.runNames.size() > 1 || !o.runList.empty());
     },
     "options --results and --set take a single canal"},
    {[](const Options& o) { return !o.resultsFile.empty() && !o.batch && !SweepJob(o); },
     "option --results needs --run"},
    {[](const Options& o) { return !o.sets.empty() && !o.batch && !SweepJob(o); }, "option --set needs --run"},
    {[](const Options& o) { return !o.resultColumns.empty() && !SweepOrJob(o); }, "option --result needs --sweep"},
    {[](const Options& o) { return !o.outFile.empty() && !SweepOrJob(o); }, "option --out needs --sweep"},
    {[](const Options& o) {
       // Every option that belongs to the sweep itself is gathered here; a new one must join both
       // this condition and the message. A --sweep-job does not satisfy it.
       return (!o.vary.empty() || o.jobs > 0 || !o.rowDir.empty() || o.printJobs || o.gather || !o.slurmFile.empty() ||
               o.maxArraySize > 0) &&
              !o.sweep;
     },
     "options --vary, --jobs, --row-dir, --print-jobs, --gather, --slurm and --max-array-size need --sweep"},
    {[](const Options& o) { return o.runNumber > 0 && !SweepJob(o); }, "option --run-number needs --sweep-job"},
    {[](const Options& o) {
       // A share must not have --out, and the later rule that demands --out of a sweep exempts it.
       // The two have to be changed together.
       return Share(o) && (!o.sweep || o.rowDir.empty() || !o.outFile.empty() || o.printJobs || o.gather || o.jobs > 0);
     },
     "option --share needs --sweep and --row-dir, without --out, --jobs, --print-jobs or --gather"},
    {[](const Options& o) { return o.sweep && (o.vary.empty() || o.vary.size() > 2); },
     "option --sweep needs --vary once or twice"},
    {[](const Options& o) { return o.sweep && o.resultColumns.empty(); }, "option --sweep needs at least one --result"},
    {[](const Options& o) { return o.sweep && o.printJobs && o.gather; },
     "options --print-jobs and --gather exclude each other"},
    {[](const Options& o) { return o.sweep && (o.printJobs || o.gather) && o.rowDir.empty(); },
     "options --print-jobs and --gather need --row-dir"},
    {[](const Options& o) { return !o.slurmFile.empty() && !o.printJobs; }, "option --slurm needs --print-jobs"},
    {[](const Options& o) { return o.maxArraySize > 0 && o.slurmFile.empty(); },
     "option --max-array-size needs --slurm"},
    {[](const Options& o) { return o.maxArraySize == 1; }, "option --max-array-size needs a number from 2 to 999999"},
    {[](const Options& o) { return o.sweep && !o.printJobs && !Share(o) && o.outFile.empty(); },
     "option --sweep needs --out (or --print-jobs)"},
    {[](const Options& o) { return SweepJob(o) && (o.runNumber == 0 || o.outFile.empty() || o.resultColumns.empty()); },
     "option --sweep-job needs --run-number, --result and --out"},
    {[](const Options& o) { return (!o.screenLog.empty() || o.attrLog) && !o.headless; },
     "options --screen-log and --attr-log need --script or --keys"},
    {[](const Options& o) { return o.attrLog && o.screenLog.empty(); }, "option --attr-log needs --screen-log"},
    {[](const Options& o) { return o.pngDirGiven && !o.batch; }, "option --png-dir needs --run"},
    {[](const Options& o) { return o.noPng && !o.batch; }, "option --no-png needs --run"},
    {[](const Options& o) { return o.noPng && o.pngDirGiven; }, "options --png-dir and --no-png exclude each other"},
    {[](const Options& o) { return o.sixel != SixelChoice::kDetect && (o.batch || o.headless || o.window); },
     "options --sixel and --no-sixel apply to the terminal only"},
    {[](const Options& o) { return o.window && (o.batch || o.headless || SweepOrJob(o)); },
     "option --window excludes --run, --sweep, --script and --keys"},
    {[](const Options& o) { return o.plot.Any() && !o.batch; },
     "options --point-size, --smoothing, --zoom and --template need --run"},
};

}  // namespace

// The table is built when the program starts, so the initialiser of a static object in another
// source file must not call this: the table may not exist yet.
const std::vector<OptionRow>& OptionTable() { return kOptionTable; }

// When this returns false, out holds whatever was stored before the failure, and only error is
// meant to be used.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
  // Starts from the defaults, so that appended lists and flags of an earlier parse into the same
  // object do not carry over.
  out = Options();
  bool onlyItems = false;
  std::string alone;          // an option given that must stand alone
  size_t aloneArguments = 0;  // the arguments it took (itself and its value)
  for (size_t i = 0; i < args.size(); ++i) {
    // A copy, because an inline value is cut off it below.
    std::string name = args[i];
    if (onlyItems || !LooksLikeOption(name)) {
      out.commandLine += name + " ";
      continue;
    }
    // "--" itself passes LooksLikeOption and so arrives here. After it every argument is an item,
    // a second "--" included.
    if (name == "--") {
      onlyItems = true;
      continue;
    }
    std::string value;
    const size_t eq = name.find('=');
    // Only long options take "=". The cut is at the first one, so "--vary=1,2=3:9:1" gives the
    // name --vary and the value "1,2=3:9:1", whose own "=" survives.
    const bool inlineValue = name.rfind("--", 0) == 0 && eq != std::string::npos;
    if (inlineValue) {
      value = name.substr(eq + 1);
      name.erase(eq);
    }
    const OptionRow* row = FindOption(name);
    if (!row) {
      error = "unknown option " + name;
      return false;
    }
    // Kept before a value is consumed, so that the number of arguments this option took can be
    // worked out afterwards.
    const size_t first = i;
    if (row->value == OptionValue::kOptional) {
      // An optional value is taken only when the next argument does not look like an option:
      // --init followed by --quiet leaves --quiet to be parsed by itself.
      if (!inlineValue && i + 1 < args.size() && !LooksLikeOption(args[i + 1])) value = args[++i];
      if (inlineValue && value.empty()) {
        error = row->emptyValueMessage ? row->emptyValueMessage : "option " + name + " needs a value";
        return false;
      }
    } else if (row->value == OptionValue::kNone) {
      if (inlineValue) {
        error = "option " + name + " takes no value";
        return false;
      }
    } else {
      // A value that must be there is taken as it stands, whatever its first character, so "--out
      // -" and a name starting with a dash work.
      if (!inlineValue && i + 1 < args.size()) {
        value = args[++i];
      } else if (!inlineValue) {
        error = "option " + name + " needs a value";
        return false;
      }
      // This also catches "--out=" and an empty argument. A kMayBeEmpty option such as --keys goes
      // on with the empty text.
      if (value.empty() && row->value == OptionValue::kRequired) {
        error = "option " + name + " needs a value";
        return false;
      }
    }
    // The handler has set error when it returns false.
    if (!row->store(out, name, value, error)) return false;
    if (row->alone) {
      alone = name;
      // "--init DIR" gives 2, "--init=DIR" and a bare "--init" give 1.
      aloneArguments = i - first + 1;
    }
  }
  // Compares against all arguments, so items count as well as options: "--init DIR 7" has 3
  // arguments against 2 and is refused. It can be decided only after the loop, since others may
  // come before or after.
  if (!alone.empty() && args.size() > aloneArguments) {
    error = "option " + alone + " takes no other option";
    return false;
  }
  // These three flags must be set before the rules run, because the rules test them instead of the
  // fields they come from.
  out.headless = out.keysGiven || !out.scriptFile.empty();
  out.batch = !out.runNames.empty() || !out.runList.empty();
  out.sweep = !out.sweepName.empty();
  for (const CombinationRule& rule : kCombinationRules) {
    if (rule.refused(out)) {
      error = rule.message;
      return false;
    }
  }
  return true;
}

// Rows are laid out one at a time: line collects the current output line and is moved to text
// whenever it is full or the row ends.
std::string UsageText() {
  std::string text =
      "usage: telvanor [options] [frame keys title warn back [beep]]\n"
      "\n"
      "Simulates a radio transmission canal in an 80x25 text screen.\n"
      "The optional numbers are the five colours (0..15) and the beep length; a first\n"
      "colour 0 writes STOCK/MODULE.TXT and ends.\n"
      "\n"
      "options:\n";
  // Each option's usage, then its help from column 22 (on the next line when the usage is too
  // long for that), wrapped to lines of at most 80 columns.
  const size_t helpColumn = 21, width = 80;
  const std::string indent(helpColumn, ' ');
  for (const OptionRow& row : kOptionTable) {
    if (!*row.usage) continue;
    std::string line = "  " + std::string(row.usage);
    // At least two blanks must separate usage and help. A usage of 17 characters, as "--screen-log
    // FILE", makes a line of 19 and still fits; one of 18, as "--plot-style STYLE", gets a line of
    // its own.
    if (line.size() + 2 > helpColumn) {
      text += line + "\n";
      line = indent;
    }
    // This only pads: the line is at most 19 characters here, or is already the indent of 21.
    line.resize(helpColumn, ' ');
    std::istringstream words(row.help);
    bool first = true;
    for (std::string word; words >> word; first = false) {
      // The 1 is the blank before the word. The first word is never wrapped, which would leave a
      // line holding only the usage or the indent.
      if (!first && line.size() + 1 + word.size() > width) {
        text += line + "\n";
        line = indent + word;
      } else {
        // The first word needs no blank before it, as the padding already ends at the help column.
        line += (first ? "" : " ") + word;
      }
    }
    // Writes the last line of the row, which the loop leaves unfinished.
    text += line + "\n";
  }
  return text +
         "\n"
         "In the terminal, F12 (PRTSCR in the window) writes the screen as SCREENnn.PNG.\n"
         "exit status: 0 normal end, 1 error, 2 bad command line, 3 key script exhausted,\n"
         "4 batch run stopped by a module or canal file damaged, 128+n ended by signal n.\n";
}

}  // namespace frontends
