#include "modules/channel/interferences.h"

#include <cmath>
#include <string>
#include <vector>

#include "base/basic_text.h"
#include "base/constants.h"
#include "base/take_item.h"
#include "dsp/spectral.h"
#include "frame/frame_fft.h"
#include "modules/frame_grid.h"
#include "modules/module_kit.h"
#include "state/state.h"
#include "store/signal_file.h"
#include "store/table_file.h"
#include "ui/console.h"
#include "ui/file_list.h"
#include "ui/keyboard.h"
#include "ui/messages.h"

namespace {

// One interferer as entered: frequency difference (FreqUnit), attenuation (dB), delay (TimeUnit).
struct Interferer {
  double frequency, level, delay;
};

std::vector<std::string> Parameters() {
  return {ParamDef("File (f) or entries on keyboard (k)              ", "    K", " 1", "ULET", "  "),
          ParamDef("Number of interferers                            ", "    4", " 2", "CH+0", "  "),
          ParamDef("Enter frequency differences next line:           ", "     ", "  ", "    ", "  "),
          ParamDef("                       !                         ", ",,,  ", "64", " !  ", "UF"),
          ParamDef("Enter attenuations next line:                    ", "     ", "  ", "    ", "  "),
          ParamDef("                       !                         ", ",,,  ", "64", " !  ", "dB"),
          ParamDef("Enter delays next line:                          ", "     ", "  ", "    ", "  "),
          ParamDef("                       !                         ", ",,,  ", "64", " !  ", "UT"),
          ParamDef("File name, without .PER extension (999 : List)   ", "DUMMY", " 8", " DOS", "  ")};
}

void Help() {
  PrintHeading("Interferers with same modulation and bit rate");
  PrintHelpLine("Separate entries by commas.");
  PrintHelpLine("If room is not enough, write a .PER file.");
}

// The number of interferers typed, rounded as "COMPUTE" rounds it.
int TypedCount() {
  double n = Val(S.Param(2));
  return ClampToInt(n);
}

// The three lists hold exactly as many values as there are interferers.
void SetListTypes() {
  const std::string type = "CO" + Trim(Str(TypedCount()));
  for (int k : {4, 6, 8}) S.FieldType(k) = type;
}

FieldCheck Check(int field) {
  FieldCheck answer;
  switch (field) {
    case 1:
      if (S.Param(1) == "F") {
        answer = SkipFields(7);
      } else if (S.Param(1) != "K") {
        answer = Refuse();
      }
      break;
    case 2:
    case 4:
    case 6:
    case 8:
      answer = SkipFields(1);
      break;
    case 9: {
      std::string name = S.Param(9);
      if (CheckFileName(name, ".PER")) answer = EditAgain();
      S.Param(9) = name;
      break;
    }
    default:
      break;
  }
  return answer;
}

// The interferers of the keyboard lists: item m of each list, the last one taking what remains.
std::vector<Interferer> TypedInterferers() {
  const int n = TypedCount();
  std::vector<Interferer> list;
  std::string f = S.Param(4), l = S.Param(6), d = S.Param(8);
  for (int m = 0; m < n; ++m) {
    std::string fi = f, li = l, di = d;
    if (m < n - 1) {
      TakeItem(f, fi, ",");
      TakeItem(l, li, ",");
      TakeItem(d, di, ",");
    }
    list.push_back({Val(fi), Val(li), Val(di)});
  }
  return list;
}

// The interferers of the ".PER" table; false (message shown) when it cannot be read.
bool TableInterferers(std::vector<Interferer>& list) {
  int rows = 0;
  Array<double> f, l, d;
  const bool ok = ReadTable(Trim(S.Param(9)), ".PER", rows, 3, f, l, d);
  PrintLn();
  if (!ok) return false;
  for (int m = 0; m < rows; ++m) list.push_back({f(m), l(m), d(m)});
  return true;
}

void PrintList(const std::vector<Interferer>& list) {
  Print("Differences of:   frequency (" + S.FreqUnit + ")");
  Locate(-1, 40);
  Print("level (dB)");
  Locate(-1, 61);
  PrintLn("time (" + S.TimeUnit + ")");
  PrintLn();
  const char* picture = "#################.#####";
  for (const Interferer& i : list)
    PrintLn(Using(picture, i.frequency) + Using(picture, i.level) + Using(picture, i.delay));
}

// Every value gives a finite shift, phase ramp and gain; otherwise a message (false).
bool Usable(const std::vector<Interferer>& list) {
  for (size_t m = 0; m < list.size(); ++m) {
    const Interferer& i = list[m];
    const bool finite = std::isfinite(i.frequency * S.Uf / S.dF) && std::isfinite(i.delay * S.Ut / S.dT) &&
                        std::isfinite(std::pow(10.0, -i.level / 20));
    if (!finite) {
      EndRun("Interferer #" + Str(static_cast<double>(m + 1)) + ": value out of range");
      return false;
    }
  }
  return true;
}

// Where the input and the interferers are summed: a work array of the module, or with files
// storage the scratch signal file, as the frame arrays are then all the memory there is.
class Accumulator {
 public:
  // Starts the sum with the input frame; false when the file cannot be written.
  bool Start() {
    if (InFile()) return Transfer("W", 0);
    re_ = S.A;
    im_ = S.B;
    return true;
  }
  // Adds the frame, attenuated by `levelDb`.
  bool Add(double levelDb) {
    if (InFile()) return Transfer("W+A", levelDb);
    const double g = std::pow(10.0, -levelDb / 20);
    for (int k = 0; k < S.N; ++k) {
      re_(k) += g * S.A(k);
      im_(k) += g * S.B(k);
    }
    return true;
  }
  // The sum back into the frame.
  bool Finish() {
    if (InFile()) return Transfer("RA", 0);
    S.A = re_;
    S.B = im_;
    return true;
  }

 private:
  static bool InFile() { return CurrentStorage() == StorageMode::kFiles; }
  static bool Transfer(const std::string& operation, double levelDb) {
    std::string op = operation, comment;
    RW(S.A, S.B, op, S.TempPath + "PERTU.SIG", comment, levelDb, 0);
    return op != "ERROR";
  }
  Array<double> re_, im_;
};

void Compute() {
  const std::string source = Trim(S.Param(1));
  if (source != "F" && source != "K") {
    EndRun("Interferers from a file (F) or from the keyboard (K) ?@\"" + S.Param(1) + "\" is neither");
    return;
  }
  std::vector<Interferer> list;
  if (source == "K") {
    list = TypedInterferers();
  } else if (!TableInterferers(list)) {
    EndRun();
    return;
  }
  PrintList(list);
  ShowPatient();
  if (list.empty()) return;
  if (!RequireFrameGrid() || !Usable(list)) return;

  if (S.Domain == "T") FFT(S.A, S.B);
  Accumulator sum;
  if (!sum.Start()) {
    EndRun();
    return;
  }
  // The frame becomes each interferer in turn: from one to the next only the differences of
  // delay and of frequency shift are applied. The attenuation is applied whole when adding.
  double delay = list[0].delay * S.Ut;
  double previous = 0;  // frequency shift of the previous interferer, in bins
  for (size_t m = 0; m < list.size(); ++m) {
    PollBreak();
    const double q = list[m].frequency * S.Uf / S.dF;
    const double h = Int(q + 0.5);
    // The spectrum is periodic: a shift of N bins is no shift.
    double step = std::fmod(h - previous, static_cast<double>(S.N));
    if (step < 0) step += S.N;
    previous = h;
    if (h != q) {
      Print("Frequency shift rounded to ");
      PrintNum(h * S.dF / S.Uf);
      Print(S.FreqUnit);
      Print(" namely ");
      PrintNum(h);
      PrintLn(" samples");
    }
    PhaseRamp(S.A, S.B, S.N, -delay / S.dT / S.N * kTwoPi);
    RotateArray(S.A, S.N, static_cast<int>(step));
    RotateArray(S.B, S.N, static_cast<int>(step));
    if (!sum.Add(list[m].level)) {
      EndRun();
      return;
    }
    if (m + 1 < list.size()) delay = (list[m + 1].delay - list[m].delay) * S.Ut;
  }
  if (!sum.Finish()) EndRun();
}

}  // namespace

const ModuleDescriptor& Interferences() {
  static const ModuleDescriptor module{
      22, "Interferences", LibraryGroup::kGeneralPurpose, Parameters(), Help, Check, Compute, {}, nullptr, SetListTypes,
  };
  return module;
}
