#include "platform/plot_csv.h"

#include <cmath>

#include "base/chunked_append.h"
#include "base/printf_number.h"
#include "platform/cp437.h"
#include "platform/whole_file.h"

namespace platform {

namespace {

// A code page 437 text as a quoted UTF-8 field, its quotes doubled.
void AppendQuoted(std::string& out, const std::string& cp437) {
  out += '"';
  for (char c : Cp437ToUtf8(cp437)) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// Fifteen significant digits: every digit a double holds for sure, so that a time of 100 ns
// computed as 99.99999999999999 reads 100. Nothing for a value that is not finite.
void PutNumber(ChunkedAppend& out, double v) {
  if (std::isfinite(v)) out.Wrote(GeneralChars(v, 15, out.Room(kPrintfNumberRoom)));
}

}  // namespace

void MakePlotCsv(const PlotFigure& f, std::string& out) {
  out.clear();
  const std::vector<std::string>& columns = f.Columns();
  if (columns.empty()) return;
  const size_t rows = f.RowCount();
  out.reserve(columns.size() * (rows + 1) * 12);  // a dozen characters a cell, as plots have
  for (size_t c = 0; c < columns.size(); ++c) {
    if (c) out += ',';
    AppendQuoted(out, columns[c]);
  }
  out += "\r\n";
  ChunkedAppend cells(out);
  for (size_t r = 0; r < rows; ++r) {
    for (size_t c = 0; c < columns.size(); ++c) {
      if (c) cells.Put(',');
      const std::optional<double>& v = f.Cell(r, c);
      if (v) PutNumber(cells, *v);
    }
    cells.Put('\r');
    cells.Put('\n');
  }
}

std::string PlotCsv(const PlotFigure& f) {
  std::string out;
  MakePlotCsv(f, out);
  return out;
}

bool WritePlotCsv(const std::string& path) {
  // The text of the CSV files a thread writes, its memory kept from one to the next.
  thread_local std::string csv;
  MakePlotCsv(Figure(), csv);
  return static_cast<bool>(WriteWholeFile(path, csv));
}

}  // namespace platform
