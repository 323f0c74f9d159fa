// Test helpers for module procedures: their published defaults as parameter values, and calls
// with one action.
#pragma once
#include <string>

#include <utility>
#include <vector>
#include "library/library.h"

#include "base/basic_text.h"
#include "base/take_item.h"
#include "modules/digital/digital_modulator.h"
#include "state/state.h"

using ParamChanges = std::vector<std::pair<int, std::string>>;

// The defaults of `module` (from its "BEGIN" definitions) in Param(1..ParamCount), with the
// given (index, value) pairs replacing some of them.
inline void SetParams(ModuleDescription module, const ParamChanges& changes = {}) {
  S.Action = "BEGIN";
  Perform(module());
  for (int k = 1; k <= S.ParamCount; ++k) {
    std::string text = S.Param(k), label, value;
    TakeItem(text, label, "\xB3");
    TakeItem(text, value, "\xB3");
    S.Param(k) = Trim(value);
  }
  for (const auto& c : changes) S.Param(c.first) = c.second;
}

inline void CallModule(ModuleDescription module, const std::string& action) {
  S.Action = action;
  Perform(module());
}

// A noiseless frame as a Nyquist receiver samples it: the digital modulator's impulses (its
// defaults with `changes`) scaled to unit peak amplitude.
inline void ModulateAtUnitPeak(const ParamChanges& changes = {}) {
  SetParams(DigitalModulator, changes);
  CallModule(DigitalModulator, "COMPUTE");
  double nech = S.N / S.SymbolCount;
  for (int i = 0; i < S.N; ++i) {
    S.A(i) /= nech;
    S.B(i) /= nech;
  }
}

// Canal position `pos` holds library entry `entry` with its library defaults (the library built)
// and the given (index, value) pairs replacing some of them.
inline void PlaceInCanal(int pos, int entry, const ParamChanges& changes = {}) {
  S.CanalModule(pos) = entry;
  for (int k = 1; k <= S.LibParamCount(entry); ++k) S.CanalParam(pos, k) = S.LibDefault(entry, k);
  for (const auto& c : changes) S.CanalParam(pos, c.first) = c.second;
}
