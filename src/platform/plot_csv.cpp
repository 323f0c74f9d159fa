#include "platform/plot_csv.h"

#include <cmath>

#include "base/printf_number.h"
#include "platform/cp437.h"
#include "platform/whole_file.h"

namespace platform {

namespace {

std::string Quoted(const std::string& cp437) {
  std::string out = "\"";
  for (char c : Cp437ToUtf8(cp437)) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Fifteen significant digits: every digit a double holds for sure, so that a time of 100 ns
// computed as 99.99999999999999 reads 100. Nothing for a value that is not finite.
void AppendNumber(std::string& out, double v) {
  if (std::isfinite(v)) AppendGeneralText(out, v, 15);
}

}  // namespace

std::string PlotCsv(const PlotFigure& f) {
  const std::vector<std::string>& columns = f.Columns();
  if (columns.empty()) return "";
  std::string out;
  out.reserve(columns.size() * (f.RowCount() + 1) * 12);  // a dozen characters a cell, as plots have
  for (size_t c = 0; c < columns.size(); ++c) out += (c ? "," : "") + Quoted(columns[c]);
  out += "\r\n";
  for (size_t r = 0; r < f.RowCount(); ++r) {
    for (size_t c = 0; c < columns.size(); ++c) {
      if (c) out += ',';
      const std::optional<double>& v = f.Cell(r, c);
      if (v) AppendNumber(out, *v);
    }
    out += "\r\n";
  }
  return out;
}

bool WritePlotCsv(const std::string& path) { return static_cast<bool>(WriteWholeFile(path, PlotCsv(Figure()))); }

}  // namespace platform
