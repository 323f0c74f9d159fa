/*
 * Maps a library number to a module procedure or a group header through one constant table scanned
 * from the top. The caller sets S.Action first, since Dispatch passes nothing to the module, and
 * then reads exists and header to tell three outcomes apart: a module ran, a group header was
 * found, or the number is vacant. BuildLibrary sends "BEGIN" to its numbers this way to collect
 * what the modules declare.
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

#include "state/state.h"

namespace {

// Each row fills either header or proc and leaves the other null. The group of a module follows
// from its number alone: InterferenceReductionFactor comes from the channel modules, yet as number
// 8 it falls under the header at 1.
struct LibraryEntry {
  int number;
  const char* header;  // group header text, or nullptr for a module
  ModuleProc proc;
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

// Entry 1 gives "Y" and "@Utilities" without a call, entry 3 runs GraphicsModule and gives "Y"
// with an empty header, and entry 2 matches no row and gives "N".
void Dispatch(int entry, std::string& exists, std::string& header) {
  exists = "Y";
  header = "";
  for (const LibraryEntry& e : kLibrary) {
    if (e.number != entry) continue;
    // Header rows must be caught here, because their proc is null and must not be called.
    if (e.header) {
      header = e.header;
    } else {
      e.proc();
    }
    // The first match ends the scan, so of two rows with the same number only the upper one would
    // be reached.
    return;
  }
  exists = "N";
}
