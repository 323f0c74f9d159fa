/*
 * Rounds a complex time signal to evenly spaced levels. Compute validates the two fields, brings S
 * to the time domain if it holds a spectrum, then overwrites the N samples in place. Real and
 * imaginary parts go through Quantize separately, so each is limited and rounded on its own.
 */
#include "modules/analog/quantization.h"

#include <string>

#include "base/basic_text.h"
#include "frame/frame_fft.h"
#include "modules/analog/quantizer.h"
#include "modules/module_kit.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/messages.h"

namespace {

std::vector<std::string> Parameters() {
  return {ParamDef("Number of quantizing bits  k (1 to 30)            ", "   8", " 3", "EN+0", ""),
          ParamDef("Dynamic    Dyn                                    ", " 1.4", "10", "CH+0", "")};
}

void Help() {
  PrintHeading("Quantization of a temporal signal");
  PrintHelpLine("Dynamic of input signal is limited from -Dyn to +Dyn");
  PrintHelpLine("The signal is quantized at levels separated by Step = 2 Dyn / (2^k - 1)");
  PrintHelpLine("At the output, the signal takes:");
  PrintHelpLine("2^k values between  \xF1 Dyn if you type 'k'");
  PrintHelpLine("2^k -1 values between Dyn - Step/2 and -Dyn + Step/2 if you type '0k'");
}

void Compute() {
  QuantizerBits k = ReadQuantizerBits(S.Param(1));
  double dynamic = Val(S.Param(2));
  // Check refuses only counts above 30, so a count below 1 is stopped here, ahead of
  // QuantizerLevels, which is defined for 1 to 30.
  if (k.bits < 1 || k.bits > kMaxQuantizerBits) {
    EndRun("Quantization: the number of quantizing bits must lie between 1 and 30");
    return;
  }
  if (dynamic == 0) {
    EndRun("Quantization: the dynamic must not be 0");
    return;
  }
  if (S.Domain == "F") FFT(S.A, S.B);
  // k = 3 with Dyn = 1.4 gives 8 levels and a step of 2.8 / 7 = 0.4: outputs +-0.2, +-0.6, +-1.0
  // and +-1.4. Typed as "03", the outputs are the multiples of 0.4 from -1.2 to 1.2.
  int levels = QuantizerLevels(k.bits);
  for (int i = 0; i < S.N; ++i) {
    S.A(i) = Quantize(S.A(i), dynamic, levels, k.zeroLevel);
    S.B(i) = Quantize(S.B(i), dynamic, levels, k.zeroLevel);
  }
}

FieldCheck Check(int field) {
  return field == 1 && ReadQuantizerBits(S.Param(1)).bits > kMaxQuantizerBits ? Refuse() : Accept();
}

}  // namespace

const ModuleDescriptor& Quantization() {
  static const ModuleDescriptor module{
      37, "Quantization", LibraryGroup::kDigital, Parameters(), Help, Check, Compute,
  };
  return module;
}
