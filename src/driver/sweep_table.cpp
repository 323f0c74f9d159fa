/*
 * Builds a sweep's header and rows as CSV text. The header asks the canal's modules for their
 * labels, so it needs the canal loaded and borrows the shared mailbox in S while it does.
 * LoggedColumns picks a run's results in column order for SweepRow, whose fields line up with the
 * header only if both follow the same axes and columns.
 */
#include "driver/sweep_table.h"

#include "base/basic_text.h"
#include "base/csv_text.h"
#include "base/take_item.h"
#include "driver/kept_mailbox.h"
#include "driver/results_log.h"
#include "library/library.h"
#include "platform/cp437.h"
#include "state/state.h"

namespace {

// The label of parameter `param` of the module at `position`, from its definition at "BEGIN"
// (the mailbox is put back).
std::string ParameterLabel(int position, int param) {
  // Must stand before the write to S.Action, so that the state kept is the caller's.
  KeptMailbox kept;
  S.Action = "BEGIN";
  std::string exists, header;
  Dispatch(S.CanalModule(position), exists, header);
  // A number above the module's count gives an empty label instead of a read beyond its
  // parameters.
  std::string definition = param <= S.ParamCount ? S.Param(param) : "", label;
  TakeItem(definition, label, "\xB3");
  return Trim(label);
}

// "P,N title: what", the blanks of a label laid out for the screen run together.
std::string ColumnName(int position, int number, const std::string& what) {
  const std::string title = ShownTitle(S.LibName(S.CanalModule(position)));
  std::string name = LTrim(Str(position)) + "," + LTrim(Str(number)) + " " + title + ": ";
  // The name already ends in a blank, so back() is valid and "Gain   dB" is appended as "Gain dB".
  for (char c : Trim(what))
    if (c != ' ' || name.back() != ' ') name += c;
  return CsvQuoted(platform::Cp437ToUtf8(name));
}

}  // namespace

std::string SweepHeader(const std::vector<SweepAxis>& axes, const std::vector<ResultColumn>& columns) {
  std::vector<std::string> fields = {CsvQuoted("Run")};
  for (const SweepAxis& a : axes)
    fields.push_back(ColumnName(a.position, a.param, ParameterLabel(a.position, a.param)));
  for (const ResultColumn& c : columns)
    fields.push_back(ColumnName(c.position, c.number, ResultName(ResultNamesAt(c.position), c.number)));
  return CsvRecord(fields);
}

std::string SweepRow(int run, const std::vector<std::string>& values, const std::vector<std::string>& results) {
  std::vector<std::string> fields = {CsvNumber(run)};
  for (const std::string& v : values) fields.push_back(CsvValue(v));
  for (const std::string& r : results) fields.push_back(CsvValue(r));
  return CsvRecord(fields);
}

std::vector<std::string> LoggedColumns(const std::vector<ResultColumn>& columns) {
  const std::vector<LoggedResult>& logged = LoggedResults();
  // Takes the log to be in pass order, its last entry belonging to the last pass.
  const int lastPass = logged.empty() ? 0 : logged.back().pass;
  std::vector<std::string> texts;
  for (const ResultColumn& c : columns) {
    std::string value;
    // A value from an earlier pass is not carried over, and if the last pass logged a result
    // twice, the later entry wins.
    for (const LoggedResult& r : logged)
      if (r.pass == lastPass && r.position == c.position && r.number == c.number) value = r.value;
    texts.push_back(value);
  }
  return texts;
}
