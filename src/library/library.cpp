/*
 * Connects the library numbers to the modules and turns the action named in S.Action into calls of
 * a module's functions. Dispatch looks the number up, first as a group header and then as a
 * module, and hands a module to Perform. Perform works through the shared state S: it reads Action
 * and ParamIndex, and leaves the title and parameter definitions or the answer there for the
 * caller.
 */
#include "library/library.h"

#include "modules/analog/calculated_filter.h"
#include "modules/analog/differential_gain_phase.h"
#include "modules/analog/frame_modification.h"
#include "modules/analog/frequency_demodulator.h"
#include "modules/analog/frequency_modulator.h"
#include "modules/analog/gaussian_filter.h"
#include "modules/analog/point_per_point_filter.h"
#include "modules/analog/pre_deemphasis.h"
#include "modules/analog/quantization.h"
#include "modules/analog/raised_cosine_filter.h"
#include "modules/analog/sine_dc_steps.h"
#include "modules/analog/subsidiary_filtering.h"
#include "modules/analog/transversal_filter.h"
#include "modules/analog/whitening_filter.h"
#include "modules/channel/butler_matrix.h"
#include "modules/channel/interference_reduction_factor.h"
#include "modules/channel/interferences.h"
#include "modules/channel/limiter.h"
#include "modules/channel/power_k.h"
#include "modules/channel/shift.h"
#include "modules/channel/two_rays_model.h"
#include "modules/channel/twt.h"
#include "modules/digital/bit_error_rate.h"
#include "modules/digital/coherent_demodulation.h"
#include "modules/digital/differential_demodulation.h"
#include "modules/digital/digital_modulator.h"
#include "modules/digital/equalizer.h"
#include "modules/digital/gaussian_noise.h"
#include "modules/utility/edition_of_arrays.h"
#include "modules/utility/filter_initiation.h"
#include "modules/utility/graphics_module.h"
#include "modules/utility/loop.h"
#include "modules/utility/memory_module.h"
#include "modules/utility/spectral_density.h"
#include "modules/utility/stock.h"

#include "modules/module_kit.h"
#include "state/state.h"

namespace {

// One line of the library: either header or module is set, and the other is null. The module is
// held as a function, called when the entry is looked up. The number is a key and not an index,
// since numbers such as 2, 11 and 13 are left out. BuildLibrary goes only up to State::LibCount,
// so an entry numbered above it would be dispatched but missing from the tables and the listing.
struct LibraryEntry {
  int number;
  const char* header;  // group header text, or nullptr for a module
  ModuleDescription module;
};

// The whole library in number order. Numbers not listed have no module.
const LibraryEntry kLibrary[] = {
    // clang-format off
    {1, "@Utilities", nullptr},
    {3, nullptr, GraphicsModule},
    {4, nullptr, EditionOfArrays},
    {5, nullptr, Stock},
    {6, nullptr, Loop},
    {7, nullptr, MemoryModule},
    {8, nullptr, InterferenceReductionFactor},
    {9, nullptr, SpectralDensity},
    {10, nullptr, FilterInitiation},
    {12, "@General purpose", nullptr},
    {14, nullptr, RaisedCosineFilter},
    {15, nullptr, GaussianFilter},
    {16, nullptr, CalculatedFilter},
    {17, nullptr, PointPerPointFilter},
    {18, nullptr, SubsidiaryFiltering},
    {19, nullptr, Twt},
    {20, nullptr, Limiter},
    {21, nullptr, Shift},
    {22, nullptr, Interferences},
    {23, nullptr, ButlerMatrix},
    {24, nullptr, GaussianNoise},
    {25, nullptr, FrameModification},
    {27, "@Digital", nullptr},
    {29, nullptr, DigitalModulator},
    {30, nullptr, CoherentDemodulation},
    {31, nullptr, BitErrorRate},
    {32, nullptr, WhiteningFilter},
    {33, nullptr, DifferentialDemodulation},
    {34, nullptr, TwoRaysModel},
    {35, nullptr, AutoAdaptiveEqualizer},
    {36, nullptr, TransversalFilter},
    {37, nullptr, Quantization},
    {38, nullptr, PowerK},
    {40, "@Analog", nullptr},
    {42, nullptr, SineDcSteps},
    {43, nullptr, PreDeemphasis},
    {44, nullptr, FrequencyModulator},
    {45, nullptr, FrequencyDemodulator},
    {46, nullptr, DifferentialGainPhase},
    // clang-format on
};

}  // namespace

namespace {

// The text of a field check's answer in the mailbox.
std::string AnswerText(const FieldCheck& check) {
  // A skip of 3 is sent as "+3". An answer that matches no case falls through to the last line and
  // counts as accepted.
  switch (check.answer) {
    case FieldAnswer::kAccept:
      return "Y";
    case FieldAnswer::kRefuse:
      return "N";
    case FieldAnswer::kEditAgain:
      return "NN";
    case FieldAnswer::kSkip:
      return "+" + std::to_string(check.skip);
  }
  return "Y";
}

void Describe(const ModuleDescriptor& module) {
  S.Title = module.title;
  int k = 0;
  // Parameters are numbered from 1, so three definitions fill Param(1) to Param(3) and set
  // ParamCount to 3. Longer definitions of an earlier module may remain above that, so readers
  // have to stop at ParamCount, as ParseDefinitions does.
  for (const std::string& definition : module.params) S.Param(++k) = definition;
  S.ParamCount = k;
}

void ListResults(const ModuleDescriptor& module) {
  // A module's own result page takes the place of the list of names; with neither, nothing is
  // printed.
  if (module.resultPage) {
    module.resultPage();
  } else if (!module.results.empty()) {
    PrintResultNames(module.results);
  }
}

}  // namespace

void Perform(const ModuleDescriptor& module) {
  // Runs before every action, even one not recognised below, so the description and the checks see
  // what it has updated.
  if (module.refresh) module.refresh();
  const std::string& action = S.Action;
  if (action == "BEGIN") {
    Describe(module);
  } else if (action == "HELP") {
    if (module.help) module.help();
  } else if (action == "EXCEPT") {
    // A module without a check takes any value in any field.
    S.Answer = AnswerText(module.check ? module.check(S.ParamIndex) : Accept());
  } else if (action == "COMPUTE") {
    if (module.compute) module.compute();
  } else if (action == "RESULT") {
    ListResults(module);
  }
}

const ModuleDescriptor* LibraryModule(int entry) {
  // LibraryModule returns the address of what the entry's function returns, so that description
  // has to outlive the call. The first entry with the number wins, so a duplicate further down
  // would never be reached.
  for (const LibraryEntry& e : kLibrary)
    if (e.number == entry) return e.module ? &e.module() : nullptr;
  return nullptr;
}

const char* LibraryHeader(int entry) {
  for (const LibraryEntry& e : kLibrary)
    if (e.number == entry) return e.header;
  return nullptr;
}

void Dispatch(int entry, std::string& exists, std::string& header) {
  exists = "Y";
  header = "";
  // A header counts as existing but performs nothing: 27 gives "@Digital" and "Y", 29 runs the
  // modulator with an empty header, and 28, which is not in the table, gives "N".
  if (const char* text = LibraryHeader(entry)) {
    header = text;
  } else if (const ModuleDescriptor* module = LibraryModule(entry)) {
    Perform(*module);
  } else {
    exists = "N";
  }
}
