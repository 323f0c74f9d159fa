/*
 * Turns the passes of a sweep into text and back; opening and saving the files is left to the
 * callers. LoopFileText and ReadLoopFileText are a pair: the second cuts each row into four fields
 * by calling NextField, which carries its position from one call to the next. The two CSV
 * functions only write, with the helpers of csv_text.h.
 */
#include "modules/utility/loop_file.h"

#include <algorithm>

#include "base/csv_text.h"
#include "platform/host_files.h"

namespace {

// The text is copied as it is, so it must hold no quote: NextField ends a quoted field at the next
// one.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The next field of `line` from `at`: a quoted text up to its closing quote, or the characters up
// to the next comma; `at` moves past the comma that ends it. A quote left open takes the rest of
// the line and sets `open`.
std::string NextField(const std::string& line, size_t& at, bool& open) {
  while (at < line.size() && line[at] == ' ') ++at;
  std::string field;
  if (at < line.size() && line[at] == '"') {
    size_t close = line.find('"', at + 1);
    if (close == std::string::npos) {
      open = true;
      close = line.size();
    }
    field = line.substr(at + 1, close - at - 1);
    // After an open quote close + 1 lies past the end; the limit keeps `at` at the end, so the
    // next call gives "".
    at = std::min(close + 1, line.size());
    while (at < line.size() && line[at] != ',') ++at;
  } else {
    size_t comma = line.find(',', at);
    // The row 5,7 gives "5", "7", then "" twice, since `at` stays at the end.
    if (comma == std::string::npos) comma = line.size();
    field = line.substr(at, comma - at);
    at = comma;
  }
  if (at < line.size()) ++at;  // the comma
  return field;
}

}  // namespace

std::string LoopFileText(const std::vector<LoopLine>& lines) {
  std::string text;
  for (const LoopLine& l : lines)
    text += Quoted(l.parameter) + "," + Quoted(l.results[0]) + "," + Quoted(l.results[1]) + "," + Quoted(l.results[2]) +
            "\r\n";
  return text;
}

std::vector<LoopLine> ReadLoopFileText(const std::string& text, std::string* problem) {
  std::vector<LoopLine> lines;
  for (const std::string& row : platform::SplitLines(text)) {
    LoopLine l;
    size_t at = 0;
    bool open = false;
    l.parameter = NextField(row, at, open);
    for (std::string& r : l.results) r = NextField(row, at, open);
    // Only an empty `*problem` is filled, so the caller must pass it empty. The row is not yet in
    // `lines`, hence the + 1 for a number counted from 1.
    if (open && problem && problem->empty())
      *problem = "line " + std::to_string(lines.size() + 1) + " has a quote that is not closed";
    lines.push_back(l);
  }
  return lines;
}

std::string LoopCsvText(const std::vector<LoopLine>& passes) {
  std::string text =
      CsvRecord({CsvQuoted("Parameter"), CsvQuoted("Result #1"), CsvQuoted("Result #2"), CsvQuoted("Result #3")});
  for (const LoopLine& l : passes)
    text += CsvRecord({CsvValue(l.parameter), CsvValue(l.results[0]), CsvValue(l.results[1]), CsvValue(l.results[2])});
  return text;
}

std::string LoopMeanCsvText(int passes, const LoopLine* mean) {
  std::string text =
      CsvRecord({CsvQuoted("Passes"), CsvQuoted("Result #1"), CsvQuoted("Result #2"), CsvQuoted("Result #3")});
  if (passes > 0 && mean)
    text += CsvRecord({CsvNumber(passes), CsvValue(mean->results[0]), CsvValue(mean->results[1]),
                       CsvValue(mean->results[2])});
  return text;
}
