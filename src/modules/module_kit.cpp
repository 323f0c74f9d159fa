#include "modules/module_kit.h"

#include "base/take_item.h"
#include "ui/console.h"
#include "ui/messages.h"
#include "ui/run_stop.h"

std::string ParamDef(std::string_view label, std::string_view value, std::string_view width, std::string_view type,
                     std::string_view unit) {
  const char sep = '\xB3';
  std::string d;
  d.reserve(label.size() + value.size() + width.size() + type.size() + unit.size() + 4);
  for (std::string_view part : {label, value, width, type}) {
    d += part;
    d += sep;
  }
  d += unit;
  return d;
}

void DescribeModule(const std::string& title, std::initializer_list<std::string> definitions) {
  S.Title = title;
  int k = 0;
  for (const std::string& d : definitions) S.Param(++k) = d;
  S.ParamCount = k;
}

void EndRun() { StopRunAfterCurrentModule(); }

void EndRun(const std::string& message) {
  MessageBox(message);
  EndRun();
}

bool DigitalModulatorUpstream() {
  return !S.ModType.empty() && S.SymbolCount >= 1 && S.SymbolCount < S.N && S.Symbols.Size() >= S.SymbolCount;
}

bool RequireDigitalModulator() {
  if (DigitalModulatorUpstream()) return true;
  EndRun("No Digital modulator module upstream !");
  return false;
}

int SamplesPerSymbol() { return S.SymbolCount >= 1 ? CInt(static_cast<double>(S.N) / S.SymbolCount) : 0; }

int CanalPositionOf(const std::string& title, int from) {
  for (int pos = from < 1 ? 1 : from; pos <= S.CanalCount; ++pos)
    if (ShownTitle(S.LibName(S.CanalModule(pos))) == title) return pos;
  return 0;
}

namespace {
std::vector<std::string> keptNames;
}  // namespace

void KeepResultNames(const std::vector<std::string>& names) { keptNames = names; }
const std::vector<std::string>& KeptResultNames() { return keptNames; }
void ForgetResultNames() { keptNames.clear(); }

void PrintResultNames(const std::vector<std::string>& names, int row) {
  KeepResultNames(names);
  Locate(row, 1);
  for (size_t k = 0; k < names.size(); ++k) {
    std::string number = std::to_string(k + 1);
    number.resize(3, ' ');
    PrintLn(number + names[k]);
  }
}

void PublishResults(std::initializer_list<double> values) {
  int k = 0;
  for (double v : values) S.Result(++k) = Str(v);
}
