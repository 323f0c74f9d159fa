// The simulation state: the one process-wide record through which the driver, the screens and
// every module talk. Items keep the names and index ranges the whole program uses; texts are
// code page 437 bytes ("\xE6s" is the time unit micro-second).
#pragma once
#include <string>
#include <vector>

#include "base/array.h"

// Every item but the module library's tables: what a run sets and what the driver puts back
// between runs.
struct RunState {
  // --- Signal frame ---
  int N = 256;                   // samples of the frame and FFT size, power of two 32..8192
  Array<double> A, B;            // real and imaginary parts, 0..N-1
  std::string Domain;            // "T" time samples, "F" spectrum, empty until a source module sets it
  double dT = 0;                 // sampling step, seconds
  double dF = 0;                 // frequency step, hertz: 1 / (N dT)
  double Ut = 1e-9;              // seconds per displayed time unit
  double Uf = 1e6;               // hertz per displayed frequency unit
  std::string TimeUnit = "ns";   // "ps", "ns", "\xE6s", "ms", "s"
  std::string FreqUnit = "MHz";  // "Hz", "kHz", "MHz", "GHz"

  // --- Canal description ---
  static constexpr int MaxModules = 40;
  static constexpr int MaxParams = 10;
  int CanalCount = 0;
  Array<int> CanalModule{0, MaxModules};                        // library entry of positions 1..CanalCount
  Array2<std::string> CanalParam{0, MaxModules, 1, MaxParams};  // parameter texts, trimmed
  Array<std::string> CanalComment{1, 24};                       // comment page, 24 lines of at most 80
  std::string CanalTitle;  // title of the canal file last read (first line of the file)
  int CurrentPos = 0;  // position being run or edited; 0 before the first module

  // --- Module library (its tables: State below) ---
  static constexpr int LibCount = 46;

  // --- Module mailbox ---
  std::string Action;  // "BEGIN", "HELP", "EXCEPT", "COMPUTE", "RESULT"
  int ParamIndex = 0;
  std::string Answer;  // "Y", "N", "NN", "+k"
  std::string Title;
  int ParamCount = 0;
  Array<std::string> Param{1, MaxParams};
  Array<std::string> Result{1, 16};
  Array<std::string> FieldLabel{0, MaxParams};
  Array<int> FieldWidth{0, MaxParams};
  Array<std::string> FieldType{0, MaxParams};
  Array<std::string> FieldUnit{0, MaxParams};
  std::string FieldBefore;

  // --- Accumulators of a run ---
  Array<double> FilterRe, FilterIm;  // cumulated or last filter, 0..N-1, arrays mode only
  int NbwFirst = 1;
  double GroupDelay = 0;   // seconds
  std::string ModType;     // "AM", "QAM", "PM"
  std::string ModVariant;  // "NO", "OFFSET", "K_2K", "LIN", "SINUS"
  int ModAxes = 0;
  int ModLevels = 0;
  int ModStates = 0;
  int BitsPerSymbol = 0;
  int SymbolCount = 0;
  Array<int> Symbols;  // 0..SymbolCount-1
  int ResidualErrors = 0;
  double DemodGainDb = 0;
  double NoiseBwExcessDb = 0;

  // --- Settings (screen #1, RS.VAL, command line) ---
  int ColorFrame = 14;
  int ColorKeys = 2;
  int ColorTitle = 3;
  int ColorWarn = 12;
  int ColorBack = 1;
  float BeepLength = 3;
  std::string Pause = "YES";
  std::string Storage = "A";
  std::string FilterView = "LAST";
  std::string TempPath;  // empty or ending with a separator
  std::string SkipWaits = "N";

  // --- Screen ---
  int Adapter = 11;
  int GraphMode = 9;
  int ScreenMode = 0;                            // 0 text, else the graphics mode set
  std::vector<int> UsableModes{2, 3, 4, 9, 11};  // graphics modes the start-up could set

  // --- Driver items ---
  std::string CanalToRestore;  // name typed on screen #1, kept in RS.VAL
  std::string CanalLoaded;     // name of the canal last read from disk
  std::string Screen1Mode = "ALL";
  bool CanalEdited = false;  // the canal in memory differs from its file (kept on a fatal error)
  // A module that ended the computation before its last position (EndRun): its position (0 for
  // none since the computation started) and the message it gave.
  int RunStopPosition = 0;
  std::string RunStopMessage;
};

struct State : RunState {
  // --- Module library: made from the modules' descriptions (BuildLibrary), the same for every
  // run of a process ---
  Array<std::string> LibName{0, LibCount};  // "*" publishes results, "@" group header, "" no module
  Array<int> LibParamCount{0, LibCount};
  Array2<std::string> LibDefault{1, LibCount, 1, MaxParams};
};

extern State S;

// Puts every item back to its start-up value (tests call it between cases).
void ResetState();
// Puts every item but the library tables back to its start-up value, as cheaply as it can: the
// items are assigned from a record kept as it starts (texts and tables keep their storage).
// Between runs, where the library the next run builds is the one already there.
void ResetRunState();
