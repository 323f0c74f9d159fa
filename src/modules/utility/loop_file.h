// The results file LOOP of module Loop, one line per pass and a last line "Mean value", each as four
// quoted texts separated by commas; and the same table as CSV files beside it, the passes and their
// means apart (a plotting tool reads the first as it is).
#pragma once
#include <string>
#include <vector>

struct LoopLine {
  std::string parameter;   // the swept value as text, or "Mean value"
  std::string results[3];  // the texts of results 1 to 3, "" when not captured
};

// The lines written as a sequential write lists them: "a","b","c","d" and CR LF.
std::string LoopFileText(const std::vector<LoopLine>& lines);
// The lines of a LOOP file read back field by field (quoted texts, or bare ones up to a comma);
// missing fields are empty. A quote left open takes the rest of its line, and the first such line
// is named in `*problem` when given.
std::vector<LoopLine> ReadLoopFileText(const std::string& text, std::string* problem = nullptr);
// The passes as CSV: a header row, then the parameter and the three results of every pass as
// numbers (a text that is not a number stays a quoted text, an empty result an empty field).
std::string LoopCsvText(const std::vector<LoopLine>& passes);
// The means as CSV: a header row, then, when there was a pass, the number of passes and the mean
// of each result.
std::string LoopMeanCsvText(int passes, const LoopLine* mean);
