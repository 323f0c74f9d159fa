// telvanor-curves: writes the ".TWT" amplifier curves and ".FIL" filter responses that the
// program's TWT module, Butler matrix and point-per-point filter read from STOCK, from a model
// with its parameters or from measured points, with a comment page that records how the table
// was made (with the command that makes it again). Run with --help for the usage.
#include <cstdio>
#include <string>
#include <vector>

#include "amplifier_table.h"
#include "command_line.h"
#include "filter_table.h"
#include "platform/whole_file.h"
#include "table_text.h"

namespace {

const char kUsage[] =
    "usage: telvanor-curves twt MODEL [OPTIONS]     an amplifier curve (.TWT)\n"
    "       telvanor-curves fil MODEL [OPTIONS]     a filter response (.FIL)\n"
    "\n"
    "twt models (levels in dB relative to saturation, one row per dB):\n"
    "  saleh     [--aa 2.1587] [--ba 1.1517] [--ap 4.0033] [--bp 9.1040]\n"
    "  rapp      [--p 2]                                   (no AM/PM)\n"
    "  ghorbani  [--x1 8.1081] [--x2 1.5413] [--x3 6.5202] [--x4 -0.0718]\n"
    "            [--y1 4.6645] [--y2 2.0965] [--y3 10.88] [--y4 -0.003]\n"
    "  csv FILE  measured rows: input dB, output dB, phase degrees, 1 dB apart\n"
    "  rows: [--from -40] [--to 10]   input levels, dB\n"
    "\n"
    "fil models (frequencies in the program's frequency unit, MHz by default):\n"
    "  flat\n"
    "  butterworth  [--order 5] [--bandwidth 10]                3 dB bandwidth, two-sided\n"
    "  tchebycheff  [--order 5] [--bandwidth 10] [--ripple 0.5]  ripple bandwidth, two-sided\n"
    "  gaussian     [--bandwidth 10]                            3 dB bandwidth, phase 0\n"
    "  csv FILE [--unwrap]  measured rows: frequency, gain dB, phase degrees, ascending\n"
    "  rows: [--from F] [--to F] [--step F]   default -2B to 2B every B/20 (flat: -100 to 100)\n"
    "\n"
    "common: [--title TEXT] [-o FILE | --output FILE]   (standard output without -o)\n";

int Run(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
    std::fputs(kUsage, stdout);
    return curves::kWritten;
  }
  const curves::Command c = curves::ParseCommand(args);
  curves::Table t = c.kind == "twt" ? curves::AmplifierTable(c) : curves::FilterTable(c);
  if (!c.title.empty()) t.title = c.title;
  t.comment.insert(t.comment.end(), {"", "Command:", c.recorded});
  std::string text, problem;
  if (!curves::TableText(t, text, problem)) curves::Refuse(problem);
  if (c.output.empty()) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0) curves::Refuse("cannot write the standard output");
  } else if (const platform::FileWrite w = platform::WriteWholeHostFile(c.output, text); !w) {
    curves::Refuse("cannot write " + c.output + ": " + w.Problem());
  }
  return curves::kWritten;
}

}  // namespace

int main(int argc, char** argv) {
  platform::IgnoreFileSizeSignal();  // a table past the size limit is a failed write with a message
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const curves::Fault& f) {
    std::fprintf(stderr, "telvanor-curves: %s\n", f.text.c_str());
    if (f.status == curves::kBadUsage) std::fputs(kUsage, stderr);
    return f.status;
  }
}
