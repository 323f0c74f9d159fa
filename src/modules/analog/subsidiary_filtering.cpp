/*
 * Multiplies the spectrum by a gain law in frequency: an amplitude slope, a group-delay slope, or
 * a constant gain and rotation. Compute converts the coefficient to hertz and seconds, decides how
 * the negative frequencies mirror the positive ones, then sends a complex gain per bin to
 * FilterBin. The FilterBin calls must lie between BeginFiltering and EndFiltering, which receive
 * the same `included` flag. Check keeps the coefficient's unit in step with the type and skips the
 * fields that the type does not use.
 */
#include "modules/analog/subsidiary_filtering.h"

#include <cmath>
#include <string>

#include "base/basic_text.h"
#include "base/constants.h"
#include "modules/analog/filter_bins.h"
#include "modules/module_kit.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/messages.h"

namespace {

const char kSquared = '\xFD';

std::vector<std::string> Parameters() {
  return {ParamDef("Filtering type      ALin AQua TLin TQua GRot     ", "GROT", " 4", "FL20", "     "),
          ParamDef("Radio frequency or baseband      rf bb           ", "  RF", " 2", "FL33", "     "),
          ParamDef("Linear or quadratic coefficient                  ", "    ", "10", "CHIF", "     "),
          ParamDef("Gain, in dB                                      ", "   0", "10", "CHIF", "   dB"),
          ParamDef("Phase shift, in degrees                          ", "  90", "10", "CHIF", "degree"),
          ParamDef("Filter included in noise BW  (y/n)               ", "   N", " 1", "YYNN", "     ")};
}

void Help() {
  PrintHeading("Subsidiary filtering");
  PrintHelpLine("Signal (in high frequency or in baseband) undergoes:");
  PrintLn();
  PrintHelpLine("  - a linear (ALin) or quadratic (AQua) amplitude variation");
  PrintHelpLine("  - a linear (TLin) or quadratic (TQua) group delay variation");
  PrintHelpLine("  - or a couple gain + phase shift (GRot)");
  PrintLn();
  PrintHelpLine("  bb/hf choice is meaningless for AQua, TQua and the Gain part of GRot");
  PrintLn();
}

std::string FilteringType() { return UCase(Trim(S.Param(1))); }

bool KnownType(const std::string& type) {
  return type == "ALIN" || type == "AQUA" || type == "TLIN" || type == "TQUA" || type == "GROT";
}

// The unit of the slope coefficient for `type` (blank for "GROT").
std::string CoefficientUnit(const std::string& type) {
  // `type` must not be empty, since its first character is read; ShowCoefficientUnit ensures this
  // by testing KnownType first.
  std::string unit;
  if (type[0] == 'A') unit = "dB/" + S.FreqUnit;
  if (type[0] == 'T') unit = S.TimeUnit + "/" + S.FreqUnit;
  if (type == "AQUA" || type == "TQUA") unit += kSquared;
  return unit;
}

// The coefficient's unit beside its field (two rows below the type), kept as the field's unit so
// that showing the field again shows it too; the cursor is left where it was.
void ShowCoefficientUnit(const std::string& type) {
  // Padded on the left to exactly 7 characters, so that a shorter or blank unit fully overwrites
  // the previous one on screen.
  std::string unit = Right(Space(7) + (KnownType(type) ? CoefficientUnit(type) : ""), 7);
  S.FieldUnit(3) = unit;
  int row = CsrLin(), col = Pos();
  Locate(row + 2, 72);
  Print(unit);
  Locate(row, col);
}

FieldCheck Check(int field) {
  FieldCheck answer;
  std::string type = FilteringType();
  if (field == 1) ShowCoefficientUnit(type);
  // GROT has no slope, so the coefficient is skipped; the other types stop at the coefficient and
  // then skip gain and phase, going straight to the noise field.
  if (field == 2 && !type.empty() && type[0] == 'G') answer = SkipFields(1);
  if (field == 3) answer = SkipFields(2);
  return answer;
}

// The gains of the positive and the negative frequency side at one bin.
struct SideGains {
  // The defaults are a gain of 1 with no phase; the amplitude laws set only the real parts and
  // rely on the zeros here.
  double pr = 1, pi = 0, nr = 1, ni = 0;
};

void Compute() {
  std::string type = FilteringType();
  // Leaves before BeginFiltering, so a refused type never opens a filtering that is not ended.
  if (!KnownType(type)) {
    EndRun("Subsidiary filtering: unknown filtering type \"" + Trim(S.Param(1)) +
           "\"@(ALIN, AQUA, TLIN, TQUA or GROT)");
    return;
  }
  std::string band = Trim(S.Param(2));
  // Anything other than "BB" is treated as radio frequency.
  bool baseband = UCase(band) == "BB";
  double c = Val(S.Param(3));
  double gainDb = Val(S.Param(4));
  double phaseDeg = Val(S.Param(5));
  bool included = Trim(S.Param(6)) != "N";

  BeginFiltering(included);
  PrintLn("Subsidiary filtering");
  double g = 1, phi = 0;
  if (type == "ALIN") {
    PrintLn("Linear amplitude variation in " + band + " " + Using("#####.###", c) + " dB/" + S.FreqUnit);
    // From dB per display unit to dB per hertz, as f below is in hertz; the quadratic laws divide
    // by Uf twice.
    c = c / S.Uf;
  } else if (type == "AQUA") {
    PrintLn("Quadratic amplitude variation in " + band + " " + Using("#####.###", c) + " dB/" + S.FreqUnit + "2");
    c = c / (S.Uf * S.Uf);
  } else if (type == "TLIN") {
    PrintLn("Linear GD variation in " + band + " " + Using("#####.###", c) + S.TimeUnit + "/" + S.FreqUnit);
    // The minus sign makes a positive coefficient increase the delay with frequency, the group
    // delay being minus the slope of the phase over 2 pi.
    c = -c * S.Ut / S.Uf;
  } else if (type == "TQUA") {
    PrintLn("Quadratique GD variation in " + band + " " + Using("#####.###", c) + S.TimeUnit + "/" + S.FreqUnit + "2");
    c = -c / (S.Uf * S.Uf) * S.Ut;
  } else {
    PrintLn("Gain       : " + Using("###.##", gainDb) + " dB");
    PrintLn("Phase shift: " + Using("###.##", phaseDeg) + " degrees");
    g = std::pow(10.0, gainDb / 20);
    phi = phaseDeg * kPi / 180;
  }

  // The law is odd in frequency (the negative side mirrored with the opposite sign) in these cases.
  bool odd =
      (type == "ALIN" && !baseband) || (type == "TLIN" && baseband) || type == "TQUA" || (type == "GROT" && baseband);
  // In baseband a GROT or TLIN phase changes sign across bin 0, which makes the two sides
  // conjugate and keeps a real signal real. In radio frequency the ALIN exponent changes sign
  // instead, so the dB slope runs straight through bin 0.
  double s = odd ? -1 : 1;

  if (type == "GROT") {
    // In baseband the two sides turn in opposite directions, so no single rotation suits bin 0 and
    // it is cleared. With no phase shift it simply takes the gain g.
    bool cleared = baseband && phi != 0;
    FilterBin(0, cleared ? 0 : g * std::cos(phi), cleared ? 0 : g * std::sin(phi));
  } else {
    // The slope laws are all zero at f = 0, hence a gain of exactly 1.
    FilterBin(0, 1, 0);
  }
  int half = S.N / 2;
  for (int r = 1; r <= half; ++r) {
    SideGains h;
    double f = r * S.dF;
    if (type == "GROT") {
      h.pr = h.nr = g * std::cos(phi);
      h.pi = g * std::sin(phi);
      h.ni = s * g * std::sin(phi);
    } else if (type[0] == 'T') {
      // The phase is the integral of the delay: pi c f^2 has the slope 2 pi c f, a delay of -c f,
      // and 2/3 pi c f^3 likewise gives -c f^2. As c was negated above, the delay has the sign of
      // the typed coefficient.
      double theta = type == "TLIN" ? c * (f * f) * kPi : c * (f * f * f * 2 / 3) * kPi;
      h.pr = h.nr = std::cos(theta);
      h.pi = std::sin(theta);
      h.ni = s * std::sin(theta);
    } else {
      double y = type == "ALIN" ? c * f : c * (f * f);
      h.pr = std::pow(10.0, y / 20);
      // A slope of 0.5 dB per unit at f = 2 units gives y = 1 dB: 1.122 on the positive side, and
      // 0.891 on the negative side when the law is odd, 1.122 otherwise.
      h.nr = std::pow(10.0, s * y / 20);
    }
    // At r = N/2 both sides are the same bin, so it is filtered once, with the negative side's
    // gain.
    if (r != half) FilterBin(r, h.pr, h.pi);
    FilterBin(S.N - r, h.nr, h.ni);
  }
  EndFiltering(included);
}

}  // namespace

const ModuleDescriptor& SubsidiaryFiltering() {
  static const ModuleDescriptor module{
      18, "Subsidiary filtering", LibraryGroup::kGeneralPurpose, Parameters(), Help, Check, Compute,
  };
  return module;
}
