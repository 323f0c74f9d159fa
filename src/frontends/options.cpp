#include "frontends/options.h"

#include <cctype>
#include <string>

#include "platform/host_files.h"

namespace frontends {

namespace {

// True for an argument that is an option rather than a command-line item ("-3" is an item).
bool LooksLikeOption(const std::string& a) {
  if (a.size() < 2 || a[0] != '-') return false;
  return !(std::isdigit(static_cast<unsigned char>(a[1])) || a[1] == '.');
}

// A whole number written with 1 to 6 digits, above 0.
bool PositiveCount(const std::string& text, int& n) {
  if (text.empty() || text.size() > 6) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  n = std::stoi(text);
  return n > 0;
}

// "K/W" with 1 <= K <= W.
bool ShareOf(const std::string& text, int& k, int& w) {
  const size_t slash = text.find('/');
  return slash != std::string::npos && PositiveCount(text.substr(0, slash), k) &&
         PositiveCount(text.substr(slash + 1), w) && k <= w;
}

// The canal names of "A,B,C" appended to `names`; false when one is empty.
bool AddRunNames(const std::string& list, std::vector<std::string>& names) {
  size_t start = 0;
  for (;;) {
    const size_t comma = list.find(',', start);
    const std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (name.empty()) return false;
    names.push_back(name);
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

// The options of results files and sweeps go with the mode they serve.
bool SweepOptionsFit(const Options& o, std::string& error) {
  const bool sweepJob = !o.sweepJob.empty();
  const auto refuse = [&](const std::string& message) {
    error = message;
    return false;
  };
  const int modes = (o.batch ? 1 : 0) + (o.headless ? 1 : 0) + (o.sweep ? 1 : 0) + (sweepJob ? 1 : 0);
  if ((o.sweep || sweepJob) && modes > 1)
    return refuse("options --run, --sweep, --sweep-job, --script and --keys exclude each other");
  if ((o.sweep || sweepJob) && !o.commandLine.empty()) return refuse("a sweep takes no colours or beep length");
  if ((!o.resultsFile.empty() || !o.sets.empty()) && o.batch && (o.runNames.size() > 1 || !o.runList.empty()))
    return refuse("options --results and --set take a single canal");
  if (!o.resultsFile.empty() && !o.batch && !sweepJob) return refuse("option --results needs --run");
  if (!o.sets.empty() && !o.batch && !sweepJob) return refuse("option --set needs --run");
  if (!o.resultColumns.empty() && !o.sweep && !sweepJob) return refuse("option --result needs --sweep");
  if (!o.outFile.empty() && !o.sweep && !sweepJob) return refuse("option --out needs --sweep");
  const bool sweepOnly = !o.vary.empty() || o.jobs > 0 || !o.rowDir.empty() || o.printJobs || o.gather;
  if (sweepOnly && !o.sweep) return refuse("options --vary, --jobs, --row-dir, --print-jobs and --gather need --sweep");
  if (o.runNumber > 0 && !sweepJob) return refuse("option --run-number needs --sweep-job");
  const bool share = o.shareCount > 0;
  if (share && (!o.sweep || o.rowDir.empty() || !o.outFile.empty() || o.printJobs || o.gather || o.jobs > 0))
    return refuse("option --share needs --sweep and --row-dir, without --out, --jobs, --print-jobs or --gather");
  if (o.sweep) {
    if (o.vary.empty() || o.vary.size() > 2) return refuse("option --sweep needs --vary once or twice");
    if (o.resultColumns.empty()) return refuse("option --sweep needs at least one --result");
    if (o.printJobs && o.gather) return refuse("options --print-jobs and --gather exclude each other");
    if ((o.printJobs || o.gather) && o.rowDir.empty())
      return refuse("options --print-jobs and --gather need --row-dir");
    if (!o.printJobs && !share && o.outFile.empty()) return refuse("option --sweep needs --out (or --print-jobs)");
  }
  if (sweepJob && (o.runNumber == 0 || o.outFile.empty() || o.resultColumns.empty()))
    return refuse("option --sweep-job needs --run-number, --result and --out");
  return true;
}

// A smoothing bandwidth as the presentation screen's field takes it: a number >= 0 of at most 23
// characters, written with digits, at most one point and an exponent of one or two digits.
bool IsBandwidth(const std::string& t) {
  if (t.size() > 23) return false;
  size_t i = 0, digits = 0;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  if (i < t.size() && t[i] == '.') ++i;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t exponent = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++exponent;
    if (exponent == 0 || exponent > 2) return false;
  }
  return i == t.size();
}

// The value of a batch plot option, checked; false with the message in `error`.
bool ParsePlotOption(const std::string& option, const std::string& value, BatchPlotOptions& plot, std::string& error) {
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
    plot.smoothingGiven = true;
    plot.smoothing = value;
  } else if (option == "--zoom") {
    int zoom = 0;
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

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
  out = Options();
  bool pngDirGiven = false, sixelGiven = false, onlyItems = false;
  size_t initArguments = 0;  // the arguments --init took (the option and its folder)
  for (size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    if (onlyItems || !LooksLikeOption(a)) {
      out.commandLine += a + " ";
      continue;
    }
    if (a == "--") {
      onlyItems = true;
      continue;
    }
    std::string value;
    bool inlineValue = false;
    size_t eq = a.find('=');
    if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = a.substr(eq + 1);
      a.erase(eq);
      inlineValue = true;
    }
    // Reads the option's value (inline after "=" or the next argument).
    const auto takeValue = [&](std::string& into, bool mayBeEmpty) {
      if (inlineValue) {
        into = value;
      } else if (i + 1 < args.size()) {
        into = args[++i];
      } else {
        error = "option " + a + " needs a value";
        return false;
      }
      if (into.empty() && !mayBeEmpty) {
        error = "option " + a + " needs a value";
        return false;
      }
      return true;
    };
    const auto noValue = [&] {
      if (!inlineValue) return true;
      error = "option " + a + " takes no value";
      return false;
    };
    if (a == "--help" || a == "-h") {
      if (!noValue()) return false;
      out.help = true;
    } else if (a == "--version") {
      if (!noValue()) return false;
      out.version = true;
    } else if (a == "--init") {
      out.init = true;
      ++initArguments;
      if (inlineValue) {
        out.initDir = value;
      } else if (i + 1 < args.size() && !LooksLikeOption(args[i + 1])) {
        out.initDir = args[++i];
        ++initArguments;
      }
      if (out.initDir.empty()) {
        error = "option --init takes the folder to prepare, or none for the working directory";
        return false;
      }
    } else if (a == "--script") {
      if (!takeValue(out.scriptFile, false)) return false;
    } else if (a == "--keys") {
      if (!takeValue(out.keys, true)) return false;
      out.headless = true;
    } else if (a == "--screen-log") {
      if (!takeValue(out.screenLog, false)) return false;
    } else if (a == "--attr-log") {
      if (!noValue()) return false;
      out.attrLog = true;
    } else if (a == "--run") {
      std::string names;
      if (!takeValue(names, false)) return false;
      if (!AddRunNames(names, out.runNames)) {
        error = "option --run needs canal names separated by commas";
        return false;
      }
      out.batch = true;
    } else if (a == "--run-list") {
      if (!takeValue(out.runList, false)) return false;
      out.batch = true;
    } else if (a == "--no-png") {
      if (!noValue()) return false;
      out.noPng = true;
    } else if (a == "--share") {
      std::string v;
      if (!takeValue(v, false)) return false;
      if (!ShareOf(v, out.shareIndex, out.shareCount)) {
        error = "option --share needs K/W, two whole numbers with 1 <= K <= W";
        return false;
      }
    } else if (a == "--results") {
      if (!takeValue(out.resultsFile, false)) return false;
    } else if (a == "--set" || a == "--vary" || a == "--result") {
      std::string v;
      if (!takeValue(v, false)) return false;
      (a == "--set" ? out.sets : a == "--vary" ? out.vary : out.resultColumns).push_back(v);
    } else if (a == "--sweep" || a == "--sweep-job") {
      if (!takeValue(a == "--sweep" ? out.sweepName : out.sweepJob, false)) return false;
      if (a == "--sweep") out.sweep = true;
    } else if (a == "--out") {
      if (!takeValue(out.outFile, false)) return false;
    } else if (a == "--row-dir") {
      if (!takeValue(out.rowDir, false)) return false;
    } else if (a == "--jobs" || a == "--run-number") {
      std::string v;
      if (!takeValue(v, false)) return false;
      int& n = a == "--jobs" ? out.jobs : out.runNumber;
      if (!PositiveCount(v, n)) {
        error = "option " + a + " needs a whole number from 1 to 999999";
        return false;
      }
    } else if (a == "--print-jobs" || a == "--gather") {
      if (!noValue()) return false;
      (a == "--print-jobs" ? out.printJobs : out.gather) = true;
    } else if (a == "--png-dir") {
      if (!takeValue(out.pngDir, false)) return false;
      pngDirGiven = true;
    } else if (a == "--point-size" || a == "--smoothing" || a == "--zoom" || a == "--template") {
      std::string v;
      if (!takeValue(v, false) || !ParsePlotOption(a, v, out.plot, error)) return false;
    } else if (a == "--window") {
      if (!noValue()) return false;
      out.window = true;
    } else if (a == "--sixel" || a == "--no-sixel") {
      if (!noValue()) return false;
      SixelChoice c = a == "--sixel" ? SixelChoice::kOn : SixelChoice::kOff;
      if (sixelGiven && c != out.sixel) {
        error = "options --sixel and --no-sixel exclude each other";
        return false;
      }
      out.sixel = c;
      sixelGiven = true;
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  if (out.init && args.size() > initArguments) {
    error = "option --init takes no other option";
    return false;
  }
  if (!out.scriptFile.empty()) {
    if (out.headless) {
      error = "options --script and --keys exclude each other";
      return false;
    }
    out.headless = true;
  }
  if (out.batch && out.headless) {
    error = "option --run excludes --script and --keys";
    return false;
  }
  if (out.batch && !out.commandLine.empty()) {
    error = "option --run takes no colours or beep length";
    return false;
  }
  if (!SweepOptionsFit(out, error)) return false;
  if ((!out.screenLog.empty() || out.attrLog) && !out.headless) {
    error = "options --screen-log and --attr-log need --script or --keys";
    return false;
  }
  if (out.attrLog && out.screenLog.empty()) {
    error = "option --attr-log needs --screen-log";
    return false;
  }
  if (pngDirGiven && !out.batch) {
    error = "option --png-dir needs --run";
    return false;
  }
  if (out.noPng && !out.batch) {
    error = "option --no-png needs --run";
    return false;
  }
  if (out.noPng && pngDirGiven) {
    error = "options --png-dir and --no-png exclude each other";
    return false;
  }
  if (sixelGiven && (out.batch || out.headless || out.window)) {
    error = "options --sixel and --no-sixel apply to the terminal only";
    return false;
  }
  if (out.window && (out.batch || out.headless || out.sweep || !out.sweepJob.empty())) {
    error = "option --window excludes --run, --sweep, --script and --keys";
    return false;
  }
  if (out.plot.Any() && !out.batch) {
    error = "options --point-size, --smoothing, --zoom and --template need --run";
    return false;
  }
  return true;
}

std::string UsageText() {
  return "usage: telvanor [options] [frame keys title warn back [beep]]\n"
         "\n"
         "Simulates a radio transmission canal in an 80x25 text screen.\n"
         "The optional numbers are the five colours (0..15) and the beep length; a first\n"
         "colour 0 writes STOCK/MODULE.TXT and ends.\n"
         "\n"
         "options:\n"
         "  -h, --help         show this help and exit\n"
         "  --version          show the version and the build's commit and exit\n"
         "  --init [DIR]       prepare DIR (default: here) as a working directory: STOCK/ with\n"
         "                     the example canals and tables, nothing that exists overwritten\n"
         "  --script FILE      headless: read the keys from the key-script FILE\n"
         "  --keys TEXT        headless: the key script given inline, e.g. \"{ENTER}{ESC}\"\n"
         "  --screen-log FILE  headless: append the screen to FILE at every key wait and at exit\n"
         "  --attr-log         headless: add the colour attributes to the screen log\n"
         "  --run NAME         batch: run STOCK/NAME.CAN without keys, screens to stdout;\n"
         "                     NAME,NAME,... or --run repeated: the canals one after another\n"
         "  --run-list FILE    batch: run the canals FILE names, one a line, one after another\n"
         "  --png-dir DIR      batch: folder for the plot PNG, SVG and CSV files (default: plots)\n"
         "  --no-png           batch: write no plot files\n"
         "  --results FILE     batch: every result the modules publish, as CSV\n"
         "  --set P,K=VALUE    batch: parameter K of canal position P set to VALUE (repeatable)\n"
         "  --sweep NAME       parallel sweep of STOCK/NAME.CAN, with:\n"
         "    --vary P,K=FROM:TO:STEP or P,K=V1,V2,...  the swept parameter (once, or twice: a grid)\n"
         "    --result P,R     result R of position P in the table (repeatable)\n"
         "    --out FILE       the table: one CSV row per run\n"
         "    --jobs N         worker processes (default: one per processor)\n"
         "    --print-jobs     print the runs as shell command lines instead (needs --row-dir DIR)\n"
         "    --gather         gather the table from the rows the printed runs left in --row-dir\n"
         "  --point-size N     batch: plot points of 1 pixel or 3 (a square round each, as F6)\n"
         "  --smoothing BW     batch: smoothing bandwidth of spectra, in the frequency unit\n"
         "  --zoom Z           batch: zoom of the plots, a power of two (Z doublings)\n"
         "  --template NAME    batch: draw STOCK/NAME.GAB over the plots (a spectrum mask)\n"
         "  --window           show the screen in a desktop window (SDL2)\n"
         "  --sixel            terminal: show graphics screens with sixel graphics\n"
         "  --no-sixel         terminal: show graphics screens with braille characters\n"
         "\n"
         "In the terminal, F12 (PRTSCR in the window) writes the screen as SCREENnn.PNG.\n"
         "exit status: 0 normal end, 1 error, 2 bad command line, 3 key script exhausted,\n"
         "4 batch run stopped by a module or canal file damaged, 128+n ended by signal n.\n";
}

}  // namespace frontends
