// telvanor-plot: the CSV tables of several runs of telvanor (plot CSVs, sweep tables, LOOP.CSV)
// drawn on one report figure, each run named in the legend.
//   telvanor-plot A.csv:label B.csv:label ... -o out.svg|png|pdf [options]
// Exit status: 0 written, 1 the figure could not be written, 2 a bad command line or tables that
// cannot be read or do not go together.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "figures/report_figure.h"
#include "overlay.h"
#include "platform/host_files.h"
#include "platform/report_figure_file.h"

namespace {

constexpr const char* kUsage =
    "usage: telvanor-plot FILE.csv[:LABEL] ... -o OUT.svg|OUT.png|OUT.pdf [options]\n"
    "\n"
    "Draws the CSV tables telvanor writes (a plot's POSnn.csv, a sweep's table, LOOP.CSV)\n"
    "on one figure for a report. Every table must be of the same kind (the same abscissa).\n"
    "LABEL names the run in the legend (what follows the last ':'; the file's name without it).\n"
    "\n"
    "options:\n"
    "  -o, --output FILE  the figure: .svg, .png or .pdf\n"
    "  --title TEXT       the figure's title (default: the labels)\n"
    "  --xrange A:B       the abscissa from A to B (default: fitted to every curve)\n"
    "  --yrange A:B       the ordinate from A to B\n"
    "  --logy             a logarithmic ordinate (default: for values >= 0 spanning\n"
    "                     more than two decades, such as bit error rates, unless\n"
    "                     --yrange starts at 0)\n"
    "  --size WxH         the figure's size in pixels (default 800x560; 96 per inch)\n"
    "  -h, --help         show this help\n";

// Returns the exit status of a refused command line or table, so that main can print the message
// and leave in one statement.
int Refuse(const std::string& message) {
  std::fprintf(stderr, "telvanor-plot: %s\n", message.c_str());
  return 2;
}

// "A:B" with A < B, two numbers.
bool ParseRange(const std::string& text, std::optional<double>& from, std::optional<double>& to) {
  // The search starts at the second character, so ":5" has no separator and is refused. "1:2:3"
  // leaves "2:3" as the second part, which fails below because the conversion stops at its colon.
  const size_t colon = text.find(':', 1);
  if (colon == std::string::npos) return false;
  const std::string a = text.substr(0, colon), b = text.substr(colon + 1);
  char *ea = nullptr, *eb = nullptr;
  const double x = std::strtod(a.c_str(), &ea), y = std::strtod(b.c_str(), &eb);
  // A conversion must use its whole text, so "5dB" is refused. The emptiness tests are needed
  // because strtod turns an empty text into 0 with nothing left over; the finiteness tests drop
  // "inf", "nan" and overflows such as 1e999. The results are stored only after every test, so a
  // refused range changes neither.
  if (a.empty() || b.empty() || *ea || *eb || !std::isfinite(x) || !std::isfinite(y) || !(x < y)) return false;
  from = x;
  to = y;
  return true;
}

// FILE[:LABEL]: the label after the last ':', unless the whole argument names a file.
void SplitInput(const std::string& arg, std::string& file, std::string& label) {
  std::error_code ec;
  const size_t colon = arg.rfind(':');
  // The existence test keeps the path of an existing file that contains a colon from being cut.
  // Otherwise "runs/a.csv:QPSK" gives the file "runs/a.csv" and the label "QPSK". With the error
  // code argument a failed lookup counts as absent instead of throwing.
  if (colon == std::string::npos || std::filesystem::exists(arg, ec)) {
    file = arg;
    label.clear();
  } else {
    file = arg.substr(0, colon);
    label = arg.substr(colon + 1);
  }
  // An argument ending in a colon, as "a.csv:", comes here too. Directories stay in the label:
  // "runs/a.csv" becomes "runs/a". A name that is only ".csv" is kept, so that the label is not
  // emptied.
  if (label.empty()) {
    label = file;
    if (label.size() > 4 && (label.compare(label.size() - 4, 4, ".csv") == 0 || label.compare(label.size() - 4, 4, ".CSV") == 0))
      label.erase(label.size() - 4);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::vector<OverlayInput> inputs;
  OverlayOptions options;
  std::string output;
  figures::Size size;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value, whatever it looks like, and moves the loop
    // past it: "--title -o" sets the title "-o". `a` stays bound to the option itself, so messages
    // can still name it afterwards.
    const auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    std::string v;
    if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "-o" || a == "--output") {
      if (!value(output)) return Refuse("option " + a + " needs a file name");
    } else if (a == "--title") {
      if (!value(options.title)) return Refuse("option --title needs a text");
    } else if (a == "--xrange" || a == "--yrange") {
      if (!value(v) || !ParseRange(v, a == "--xrange" ? options.xFrom : options.yFrom,
                                   a == "--xrange" ? options.xTo : options.yTo))
        return Refuse("option " + a + " needs A:B, two numbers with A < B");
    } else if (a == "--logy") {
      options.logY = true;
    } else if (a == "--size") {
      if (!value(v) || !figures::ParseSize(v, size))
        return Refuse("option --size needs WxH in pixels, each from 200 to 8000");
    } else if (a.size() > 1 && a[0] == '-') {
      return Refuse("unknown option " + a + "\n" + kUsage);
    } else {
      OverlayInput in;
      SplitInput(a, in.file, in.label);
      inputs.push_back(in);
    }
  }
  if (inputs.empty()) return Refuse(std::string("no CSV file given\n") + kUsage);
  if (output.empty()) return Refuse("no figure file given (-o OUT.svg, OUT.png or OUT.pdf)");
  const std::optional<figures::Format> format = figures::FormatOfPath(output);
  if (!format) return Refuse("the figure " + output + " must end in .svg, .png or .pdf");
  // Only an explicit --logy conflicts with such a range; without it OverlayFigure keeps the
  // ordinate linear.
  if (options.logY && options.yFrom && !(*options.yFrom > 0))
    return Refuse("a logarithmic ordinate needs a --yrange above 0");
  // Each table is stored in its own input for OverlayFigure. The first file that fails ends the
  // run before anything is drawn.
  for (OverlayInput& in : inputs) {
    std::string text, error;
    const platform::ReadResult read = platform::ReadFile(in.file, text);
    if (read != platform::ReadResult::kRead) return Refuse(in.file + " " + platform::ReadProblem(read));
    if (!figures::ParseCsvTable(text, in.table, error)) return Refuse(in.file + " is not a CSV table: " + error);
  }
  figures::Figure figure;
  std::string error;
  if (!OverlayFigure(inputs, options, figure, error)) return Refuse(error);
  if (!platform::DrawReportFigure(figure, *format, size, output, error)) {
    // Not sent through Refuse, whose status 2 would blame the command line or the tables.
    std::fprintf(stderr, "telvanor-plot: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
