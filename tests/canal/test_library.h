// Library tables for tests of the canal screens and files. The titles sit on library numbers that
// have no module, so nothing is ever dispatched to a module procedure through them.
#pragma once
#include <string>
#include <vector>

#include "state/state.h"
#include "ui/console.h"
#include "ui/messages.h"

namespace canal_test {

struct TestEntry {
  int entry;
  const char* name;
  std::vector<const char*> defaults;
};

inline const std::vector<TestEntry>& TestEntries() {
  static const std::vector<TestEntry> entries = {
      {1, "@Utilities", {}},
      {2, "*Level meter", {"1", "0.5,2", "dB"}},
      {11, "Test filter", {"3", "ALL"}},
      {12, "@General purpose", {}},
      {13, "Delay line", {}},
      {26, "Phase tracker", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      {27, "@Digital", {}},
      {28, "Noise probe", {"12.5"}},
      {40, "@Analog", {}},
      {41, "Tone", {"1000"}},
  };
  return entries;
}

// Fills LibName, LibParamCount and LibDefault with the test entries; every other number is empty.
inline void SetUpTestLibrary() {
  for (const TestEntry& e : TestEntries()) {
    S.LibName(e.entry) = e.name;
    S.LibParamCount(e.entry) = static_cast<int>(e.defaults.size());
    for (size_t k = 0; k < e.defaults.size(); ++k) S.LibDefault(e.entry, static_cast<int>(k) + 1) = e.defaults[k];
  }
}

// A fresh state and console with the test library, the stacked frames prepared on page 1.
inline void ResetWithTestLibrary() {
  ResetState();
  ResetConsole();
  SetUpTestLibrary();
  ScreenFrame(0);
}

}  // namespace canal_test
