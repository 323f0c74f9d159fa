/*
 * Fills the shared state S with start values and supplies the checks and unit tables for settings
 * that come from elsewhere. S.Adapter must be set before DefaultSettings, which picks the colours
 * from it. ApplyCommandLine comes later, since it replaces single values and relies on the others
 * being there.
 */
#include "driver/settings.h"

#include "base/basic_text.h"
#include "base/take_item.h"
#include "platform/whole_file.h"
#include "state/state.h"

namespace {

struct UnitRow {
  const char* name;
  double factor;
};

// The third name starts with the single byte E6, the micro sign of code page 437; a UTF-8 spelling
// does not match. Case counts too.
const UnitRow kTimeUnits[] = {{"ps", 1e-12}, {"ns", 1e-9}, {"\xE6s", 1e-6}, {"ms", 1e-3}, {"s", 1}};
const UnitRow kFreqUnits[] = {{"Hz", 1}, {"kHz", 1e3}, {"MHz", 1e6}, {"GHz", 1e9}};

template <size_t n>
bool FindFactor(const UnitRow (&table)[n], const std::string& unit, double& factor) {
  for (const UnitRow& u : table)
    if (unit == u.name) {
      factor = u.factor;
      return true;
    }
  return false;
}

}  // namespace

void DefaultSettings() {
  const bool hercules = S.Adapter == 3;
  S.ColorFrame = hercules ? 7 : 14;
  S.ColorKeys = hercules ? 7 : 2;
  S.ColorTitle = hercules ? 15 : 3;
  S.ColorWarn = hercules ? 15 : 12;
  S.ColorBack = hercules ? 0 : 1;
  S.Pause = "YES";
  S.Storage = "A";
  S.FilterView = "LAST";
  // The unit names and the factors Ut and Uf describe the same choice and must change together.
  S.TimeUnit = "ns";
  S.FreqUnit = "MHz";
  S.Ut = 1e-9;
  S.Uf = 1e6;
  S.TempPath.clear();
  S.N = 256;
  S.CanalToRestore.clear();
  S.BeepLength = 3;
}

bool IsValidColor(int c) { return c >= 0 && c <= 15; }

// n & (n - 1) clears the lowest set bit, so only a power of two gives 0: 256 & 255 is 0, but 96 &
// 95 is 64.
bool IsValidN(int n) { return n >= 32 && n <= 8192 && (n & (n - 1)) == 0; }

bool TimeUnitFactor(const std::string& unit, double& factor) { return FindFactor(kTimeUnits, unit, factor); }

bool FreqUnitFactor(const std::string& unit, double& factor) { return FindFactor(kFreqUnits, unit, factor); }

bool EndsWithSeparator(const std::string& path) { return path.empty() || path.back() == '\\' || path.back() == '/'; }

bool TestTempPath(const std::string& path) { return static_cast<bool>(platform::WriteWholeFile(path + "TEST", "")); }

void ApplyCommandLine(const std::string& commandLine) {
  if (commandLine.empty()) return;
  std::string text = UCase(commandLine), item;
  int* colours[] = {&S.ColorFrame, &S.ColorKeys, &S.ColorTitle, &S.ColorWarn, &S.ColorBack};
  for (int* colour : colours) {
    TakeItem(text, item, " ");
    double v = Val(item);
    int c = ClampToInt(v);
    if (IsValidColor(c)) *colour = c;
  }
  TakeItem(text, item, " ");
  const double beep = Val(item);
  if (beep >= 0) S.BeepLength = static_cast<float>(beep);
}
