#include "graphics/plot_data.h"

#include <cmath>

#include "base/basic_text.h"
#include "base/constants.h"
#include "graphics/plot_settings.h"
#include "state/state.h"

PlotData::PlotData(const PlotCall& c) : c_(c) {
  const bool time = S.Domain != "F" || c.Isotropic();
  step_ = time ? S.dT / S.Ut : S.dF / S.Uf;
  if (c.EyeOn()) eyeStep_ = (static_cast<double>(c.geometry.W) / c.n) * S.SymbolCount * c.zoom;
  if (c.Spe()) {
    const double perUnit = Val((*c.labels)(5));
    speOrigin_ = Val((*c.labels)(6));
    speSpacing_ = perUnit > 0 ? 1 / perUnit : 1;
  }
  const PlotSettings& ps = Plot();
  level_ = c.SignalSpectrum() && ps.PlotZeroDB == "0DB_LEVEL" && S.dF > 0;
  if (level_)
    levelOffset_ = 10 * std::log10(c.smoothingBandwidth * S.dF);
  else if (c.stats.maxMod > 0)
    levelOffset_ = c.reference.S - 20 * std::log10(c.stats.maxMod);
}

std::string PlotData::Subject() const {
  const bool time = S.Domain != "F" || c_.Isotropic();
  if (c_.object == "F") return time ? "Impulse response" : "Frequency response";
  return time ? "Signal" : "Spectrum";
}

bool PlotData::BerCurves() const { return c_.Spe() && Trim((*c_.labels)(0)) == "BER"; }

double PlotData::CurveValue(double drawn) const { return BerCurves() ? std::pow(10.0, drawn) : drawn; }

std::string PlotData::AbscissaName() const {
  if (c_.Spe()) {
    // The title is the text after a wide gap when there is one (a note on its left).
    std::string name = Trim((*c_.labels)(2));
    const size_t gap = name.rfind("   ");
    if (gap != std::string::npos) name = Trim(name.substr(gap));
    return name.empty() ? "Point" : name;
  }
  if (c_.EyeOn()) return "Time from the symbol instant";
  return S.Domain != "F" || c_.Isotropic() ? "Time" : "Frequency";
}

std::string PlotData::AbscissaUnit() const {
  if (c_.Spe()) return "";
  return S.Domain != "F" || c_.Isotropic() ? S.TimeUnit : S.FreqUnit;
}

std::string PlotData::FirstName() const {
  if (c_.Spe()) {
    const std::string name = Trim((*c_.labels)(3));
    return name.empty() ? Trim((*c_.labels)(1)) + " (first curve)" : name;
  }
  if (c_.Isotropic()) return "In-phase (I)";
  const std::string subject = Subject();
  if (c_.coords == "P") return subject + ", modulus";
  if (c_.coords == "PL") return subject + ", modulus (dB)";
  return subject + (c_.SignalTime() ? ", real part (I)" : ", real part");
}

std::string PlotData::SecondName() const {
  if (c_.Spe()) {
    const std::string name = Trim((*c_.labels)(4));
    return name.empty() ? Trim((*c_.labels)(1)) + " (second curve)" : name;
  }
  if (c_.Isotropic()) return "Quadrature (Q)";
  if (c_.Polar()) return Subject() + ", phase (degrees)";
  return Subject() + (c_.SignalTime() ? ", imaginary part (Q)" : ", imaginary part");
}

std::vector<std::string> PlotData::Columns() const {
  const std::string unit = AbscissaUnit();
  const std::string abscissa = AbscissaName() + (unit.empty() ? "" : " (" + unit + ")");
  if (c_.arrays == "A") return {abscissa, FirstName()};
  if (c_.arrays == "B" && !c_.Isotropic()) return {abscissa, SecondName()};
  return {abscissa, FirstName(), SecondName()};
}

double PlotData::Abscissa(int k, int j, double x) const {
  if (c_.Spe()) return speOrigin_ + j * speSpacing_;
  if (c_.Isotropic()) return j * step_;
  if (eyeStep_ > 0) return (x - c_.geometry.W / 2.0) / eyeStep_ * step_;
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
