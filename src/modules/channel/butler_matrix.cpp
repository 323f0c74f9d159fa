#include "modules/channel/butler_matrix.h"

#include <cmath>
#include <string>

#include "base/basic_text.h"
#include "modules/channel/amplifier_curve.h"
#include "modules/module_kit.h"
#include "platform/host_files.h"
#include "state/state.h"
#include "store/signal_file.h"
#include "ui/console.h"
#include "ui/file_list.h"
#include "ui/messages.h"

namespace {

const char* const kTitle = "Butler matrix";
// The largest order the order field can hold (two digits) that is a power of two.
constexpr int kMaxOrder = 64;

std::vector<std::string> Parameters() {
  return {ParamDef("Upstream (1) ou downstream (2) matrix               ", "  1", " 1", "  12", "  "),
          ParamDef("Name of input files, without extension .SIG         ", "  A", " 8", " DOS", "  "),
          ParamDef("Name of output files (upstream only)                ", "  B", " 8", " DOS", "  "),
          ParamDef("Order of matrix (4, 8, 16)                          ", "  4", " 2", "EN+0", "  "),
          ParamDef("If downstream matrix, output number                 ", "  0", " 2", "ENT+", "  "),
          ParamDef("Name of TWT file, without extension .TWT (999: list)", "SAT", " 8", " DOS", "  "),
          ParamDef("Input attenuation                                   ", "  0", "10", "CHIF", "dB")};
}

void Help() {
  PrintHeading(kTitle);
  PrintHelpLine("Inputs and outputs are numbered from 0 to 2^k-1.");
  PrintHelpLine("Names of files are Name0.SIG, Name1.SIG, etc...");
  PrintHelpLine("Those files are saved in the directory of temporary files.");
  PrintHelpLine("Required storage capacity: a little more than 16 N octets per file.");
  PrintHelpLine("Number of files : Order of matrices * 2.");
  PrintHelpLine("Upstream matrix : need Input files to have been written before !");
  PrintHelpLine("Downstream matrix  : Give the right output number !");
  PrintHelpLine("See User's guide for more comments.");
}

bool Downstream(const std::string& role) { return Trim(role) == "2"; }

int Rounded(const std::string& text) {
  double v = Val(text);
  return ClampToInt(v);
}

// A matrix order: a power of two from 2 to kMaxOrder.
bool UsableOrder(int s) { return s >= 2 && s <= kMaxOrder && (s & (s - 1)) == 0; }

// The refusal of a file base name that is empty or not a plain name, or "" when it is usable.
std::string NameProblem(const std::string& name) {
  if (platform::IsPlainName(name)) return "";
  return "File name refused: \"" + name + "\"@Only a plain name of 1 to 8 letters or digits is allowed";
}

// The outputs would overwrite inputs still to be read.
bool SameNames(const std::string& input, const std::string& output) { return UCase(input) == UCase(output); }
const char* const kSameNames = "Input and output files must have different names";

FieldCheck Check(int field) {
  FieldCheck answer;
  switch (field) {
    case 1:
      if (Downstream(S.Param(1))) answer = SkipFields(3);
      break;
    case 2:
    case 3: {
      std::string problem = NameProblem(S.Param(field));
      if (problem.empty() && field == 3 && SameNames(S.Param(2), S.Param(3))) problem = kSameNames;
      if (!problem.empty()) {
        MessageBox(problem);
        answer = Refuse();
      }
      break;
    }
    case 4:
      answer = UsableOrder(Rounded(S.Param(4))) ? SkipFields(1) : Refuse();
      break;
    case 5:
      if (Downstream(S.Param(1))) answer = SkipFields(2);
      break;
    case 6: {
      std::string name = S.Param(6);
      if (CheckFileName(name, ".TWT")) answer = EditAgain();
      S.Param(6) = name;
      break;
    }
    default:
      break;
  }
  return answer;
}

// File j of the set named `base` in the directory of temporary files.
std::string FileName(const std::string& base, int j) { return S.TempPath + base + std::to_string(j) + ".SIG"; }

// A(), B() = the sum over j of the files j of `base`, each with amplitude 1/sqrt(s) and phase
// sign * 360 l j / s degrees; false when a file cannot be read (message shown).
bool Combine(const std::string& base, int s, int l, double sign) {
  S.A.Fill(0);
  S.B.Fill(0);
  const double attDb = 10 * std::log10(static_cast<double>(s));
  for (int j = 0; j < s; ++j) {
    std::string op = "R+A", comment;
    const double phaseDeg = sign * 360.0 * l * j / s;
    RW(S.A, S.B, op, FileName(base, j), comment, attDb, phaseDeg);
    if (op == "ERROR") return false;
  }
  return true;
}

// The checks of what a canal file may hold; the message, or "" when the matrix can be built.
std::string UnusableMatrix(const std::string& base, int s) {
  if (!UsableOrder(s)) return "Order of matrix" + Str(s) + ":@a power of two from 2 to" + Str(kMaxOrder) + " is needed";
  return NameProblem(base);
}

void ComputeUpstream() {
  PrintLn("Upstream matrix");
  const std::string input = Trim(S.Param(2)), output = Trim(S.Param(3));
  const int s = Rounded(S.Param(4));
  std::string problem = UnusableMatrix(input, s);
  if (problem.empty()) problem = NameProblem(output);
  if (problem.empty() && SameNames(input, output)) problem = kSameNames;
  if (!problem.empty()) {
    EndRun(problem);
    return;
  }
  AmplifierCurve curve;
  if (!ReadAmplifierCurve(Trim(S.Param(6)), curve)) {
    EndRun();
    return;
  }
  const double att = Val(S.Param(7));
  for (int l = 0; l < s; ++l) {
    PrintLn("Output #" + NumText(l) + " of upstream matrix");
    if (!Combine(input, s, l, -1)) {
      EndRun();
      return;
    }
    ApplyAmplifierCurve(curve, att);
    AmplifierPause();
    std::string op = "W", comment;
    RW(S.A, S.B, op, FileName(output, l), comment, 0, 0);
    if (op == "ERROR") {
      EndRun();
      return;
    }
  }
}

// Whether the Butler matrix at canal position `pos` is an upstream one.
bool HoldsUpstreamMatrix(int pos) { return !Downstream(S.CanalParam(pos, 1)); }

void ComputeDownstream() {
  PrintLn("Downstream matrix");
  // The last upstream matrix before this one names the files and gives the order.
  const int upstream = LastPositionBefore(S.CurrentPos, ButlerMatrix().number, HoldsUpstreamMatrix);
  if (upstream == 0) {
    MessageBox(std::string("No upstream ") + kTitle + " !");
    return;
  }
  const std::string base = Trim(S.CanalParam(upstream, 3));
  const int s = Rounded(S.CanalParam(upstream, 4));
  const std::string problem = UnusableMatrix(base, s);
  if (!problem.empty()) {
    EndRun(problem);
    return;
  }
  const int t = Rounded(S.Param(5));
  if (t < 0 || t > s - 1) MessageBox(Str(t) + " : Invalid output number");
  if (!Combine(base, s, t, +1)) EndRun();
}

void Compute() {
  const std::string role = Trim(S.Param(1));
  if (role == "1") {
    ComputeUpstream();
  } else if (role == "2") {
    ComputeDownstream();
  } else {
    EndRun("Upstream (1) or downstream (2) matrix ?@\"" + S.Param(1) + "\" is neither");
  }
}

}  // namespace

const ModuleDescriptor& ButlerMatrix() {
  static const ModuleDescriptor module{
      23, kTitle, LibraryGroup::kGeneralPurpose, Parameters(), Help, Check, Compute,
  };
  return module;
}
