/*
 * Collects the results that modules publish while the log is open, and later turns them into named
 * rows and CSV text. RunCanal drives the collecting, pass by pass and module by module. Names are
 * not logged: NamedResults gets them afterwards by running the module's "RESULT" action, so the
 * canal in S must still hold the modules that produced the log.
 */
#include "driver/results_log.h"

#include <map>

#include "base/basic_text.h"
#include "base/csv_text.h"
#include "base/take_item.h"
#include "driver/kept_mailbox.h"
#include "library/library.h"
#include "modules/module_kit.h"
#include "platform/cp437.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/messages.h"

namespace {

constexpr int kScratchPage = 2;

struct Log {
  bool open = false;
  int pass = 0;
  std::vector<LoggedResult> results;
};
Log resultsLog;

}  // namespace

void OpenResultsLog() { resultsLog = Log{true, 0, {}}; }
void CloseResultsLog() { resultsLog.open = false; }
void ResetResultsLog() { resultsLog = Log(); }

void LogPassBegins() {
  if (resultsLog.open) ++resultsLog.pass;
}

// RunCanal calls this before KeepEarlierResults; after it, values left by earlier modules would be
// logged under this position too. Blank results are skipped.
void LogModuleResults(int position) {
  if (!resultsLog.open) return;
  for (int k = S.Result.Lower(); k <= S.Result.Upper(); ++k)
    if (!Trim(S.Result(k)).empty()) resultsLog.results.push_back({resultsLog.pass, position, k, S.Result(k)});
}

const std::vector<LoggedResult>& LoggedResults() { return resultsLog.results; }

std::vector<std::string> ResultNamesAt(int position) {
  if (position < 1 || position > S.CanalCount) return {};
  KeptMailbox kept;
  for (int k = S.Param.Lower(); k <= S.Param.Upper(); ++k) S.Param(k) = S.CanalParam(position, k);
  // The module draws on the screen, so the cursor and colours are noted first and put back after
  // the page.
  const int row = CsrLin(), col = Pos(), fg = CurrentFg(), bg = CurrentBg();
  SaveScreen("W", kScratchPage);
  // Without this, a module that keeps no names would return those of the module asked before it.
  ForgetResultNames();
  S.Action = "RESULT";
  std::string exists, header;
  Dispatch(S.CanalModule(position), exists, header);
  SaveScreen("R", kScratchPage);
  Locate(row, col);
  Color(fg, bg);
  return KeptResultNames();
}

std::string ResultName(const std::vector<std::string>& names, int number) {
  return number >= 1 && number <= static_cast<int>(names.size()) ? names[static_cast<size_t>(number - 1)] : "";
}

std::vector<NamedResult> NamedResults() {
  std::vector<NamedResult> named;
  // One lookup per position, however many passes of a Loop logged it.
  std::map<int, std::vector<std::string>> names;
  for (const LoggedResult& r : resultsLog.results) {
    if (!names.count(r.position)) names[r.position] = ResultNamesAt(r.position);
    named.push_back({r.pass, r.position, r.number, ShownTitle(S.LibName(S.CanalModule(r.position))),
                     ResultName(names[r.position], r.number), r.value});
  }
  return named;
}

std::string ResultsCsvText() {
  std::string text = CsvRecord({CsvQuoted("Pass"), CsvQuoted("Position"), CsvQuoted("Module"), CsvQuoted("Result"),
                                CsvQuoted("Name"), CsvQuoted("Value")});
  for (const NamedResult& r : NamedResults())
    text += CsvRecord({CsvNumber(r.pass), CsvNumber(r.position), CsvQuoted(platform::Cp437ToUtf8(r.module)),
                       CsvNumber(r.number), CsvQuoted(platform::Cp437ToUtf8(r.name)), CsvValue(r.value)});
  return text;
}
