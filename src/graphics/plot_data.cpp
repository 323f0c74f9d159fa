/*
 * Turns sample offsets, screen abscissas and moduli of a plot into the units shown to the user.
 * The constructor works out the scale factors and the dB reference once, from the plot, its
 * settings and the shared state S. The other methods apply them, choosing by the kind of plot.
 */
#include "graphics/plot_data.h"

#include <cmath>

#include "base/basic_text.h"
#include "base/constants.h"
#include "graphics/plot_settings.h"
#include "state/state.h"

// Keeps a reference, so the PlotCall must outlive this object; a changed zoom or smoothing needs a
// new one.
PlotData::PlotData(const PlotCall& c) : c_(c) {
  const bool time = S.Domain != "F" || c.Isotropic();
  step_ = time ? S.dT / S.Ut : S.dF / S.Uf;
  // With W 640, n 1024, 64 symbols and zoom 1 this is 40 world units per sample, so the 16 samples
  // of a symbol span the width.
  if (c.EyeOn()) eyeStep_ = (static_cast<double>(c.g.W) / c.n) * S.SymbolCount * c.z;
  if (c.Spe()) {
    const double perUnit = Val((*c.labels)(5));
    speOrigin_ = Val((*c.labels)(6));
    speSpacing_ = perUnit > 0 ? 1 / perUnit : 1;
  }
  const PlotSettings& ps = Plot();
  level_ = c.SignalSpectrum() && ps.PlotZeroDB == "0DB_LEVEL" && S.dF > 0;
  // Otherwise the peak reads tpl.S dB: with maxMod 2 and no shift the offset is about -6.02, and a
  // modulus of 2 gives 0 dB.
  if (level_)
    levelOffset_ = 10 * std::log10(c.smoothB * S.dF);
  else if (c.st.maxMod > 0)
    levelOffset_ = c.tpl.S - 20 * std::log10(c.st.maxMod);
}

std::vector<std::string> PlotData::Columns() const {
  std::string abscissa, first, second;
  if (c_.Spe()) {
    abscissa = Trim((*c_.labels)(2));
    if (abscissa.empty()) abscissa = "Point";
    const std::string title = Trim((*c_.labels)(1));
    first = title + " (first curve)";
    second = title + " (second curve)";
  } else {
    if (c_.EyeOn())
      abscissa = "Time from the symbol instant (" + S.TimeUnit + ")";
    else if (S.Domain != "F" || c_.Isotropic())
      abscissa = "Time (" + S.TimeUnit + ")";
    else
      abscissa = "Frequency (" + S.FreqUnit + ")";
    if (c_.coords == "P") {
      first = "Module";
      second = "Phase (degrees)";
    } else if (c_.coords == "PL") {
      first = "Module (dB)";
      second = "Phase (degrees)";
    } else {
      first = "Real";
      second = "Imaginary";
    }
  }
  if (c_.arrays == "A") return {abscissa, first};
  // Isotropic plots run with arrays "B" yet need both coordinates, so they keep both columns.
  if (c_.arrays == "B" && !c_.Isotropic()) return {abscissa, second};
  return {abscissa, first, second};
}

double PlotData::Abscissa(int k, int j, double x) const {
  if (c_.Spe()) return speOrigin_ + j * speSpacing_;
  if (c_.Isotropic()) return j * step_;
  if (eyeStep_ > 0) return (x - c_.g.W / 2.0) / eyeStep_ * step_;
  // Moves the origin from the centre to sample 0: with n 1024, k = -512 gives 0.
  if (c_.SignalTime()) return (k + c_.n / 2) * step_;
  return k * step_;
}

std::optional<double> PlotData::Module(double modulus) const {
  if (c_.coords != "PL") return modulus;
  // Zero has no logarithm; NaN is turned away as well.
  if (!(modulus > 0)) return std::nullopt;
  return 20 * std::log10(modulus) + levelOffset_;
}

double PlotData::Degrees(double phase) { return phase * 180 / kPi; }
