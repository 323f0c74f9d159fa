/*
 * Helpers shared by the modules: they build parameter definitions, read settings from the state
 * record, end or redirect a run, look up canal positions and write results as text. They work
 * directly on S, except that result names are held apart in keptNames until they are replaced or
 * forgotten.
 */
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
  // The first four parts each take a separator after them, which the + 4 above reserves; the unit
  // closes the text without one.
  for (std::string_view part : {label, value, width, type}) {
    d += part;
    d += sep;
  }
  d += unit;
  return d;
}

StorageMode CurrentStorage() { return S.Storage == "F" ? StorageMode::kFiles : StorageMode::kArrays; }

FilterViewMode CurrentFilterView() { return S.FilterView == "ALL" ? FilterViewMode::kAll : FilterViewMode::kLast; }

void EndRun() { StopRunAfterCurrentModule(); }

void EndRun(const std::string& message) {
  // The box comes before the stop, which records the last message box as its text.
  MessageBox(message);
  EndRun();
}

void SendRunBack(int self, int position) {
  if (S.CurrentPos == self) S.CurrentPos = position;
}

bool DigitalModulatorUpstream() {
  // The size test keeps a loop over SymbolCount symbols inside the array.
  return !S.ModType.empty() && S.SymbolCount >= 1 && S.SymbolCount < S.N && S.Symbols.Size() >= S.SymbolCount;
}

bool RequireDigitalModulator() {
  if (DigitalModulatorUpstream()) return true;
  EndRun("No Digital modulator module upstream !");
  return false;
}

// The cast avoids an integer division that would truncate before CInt rounds: 1000 samples for 128
// symbols is 7.8125, hence 8.
int SamplesPerSymbol() { return S.SymbolCount >= 1 ? CInt(static_cast<double>(S.N) / S.SymbolCount) : 0; }

bool PositionHolds(int pos, int entry) { return pos >= 1 && pos <= S.CanalCount && S.CanalModule(pos) == entry; }

int LastPositionBefore(int position, int entry, bool (*holds)(int pos)) {
  // The start is clamped so that the first position read is at most CanalCount: with 10 modules,
  // position 50 starts at 10 and position 3 at 2.
  for (int pos = (position > S.CanalCount + 1 ? S.CanalCount + 1 : position) - 1; pos >= 1; --pos)
    if (S.CanalModule(pos) == entry && (!holds || holds(pos))) return pos;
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
