#include "modules/utility/loop.h"

#include <string>
#include <vector>

#include "base/basic_text.h"
#include "base/sweep_steps.h"
#include "base/take_item.h"
#include "modules/module_kit.h"
#include "modules/utility/loop_file.h"
#include "platform/frontend.h"
#include "platform/host_files.h"
#include "platform/whole_file.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/messages.h"
#include "ui/ui_hooks.h"

namespace {

constexpr int kLongestPattern = 19;  // 18 digits and the point
constexpr int kMaxResult = 16;

std::vector<std::string> Parameters() {
  return {ParamDef("Variable to be incremented (# module , # param.) ", " ,  ", " 5", "CO02", "  "),
          ParamDef("Initial value                                    ", "    ", "10", "CHIF", "  "),
          ParamDef("Final value                                      ", "    ", "10", "CHIF", "  "),
          ParamDef("Step                                             ", "    ", "10", "CHI0", "  "),
          ParamDef("Result #1 to be displayed (# module , # result)  ", " ,  ", " 5", "CO02", "  "),
          ParamDef("Result #2 to be displayed (# module , # result)  ", " ,  ", " 5", "CO02", "  "),
          ParamDef("Result #3 to be displayed (# module , # result)  ", " ,  ", " 5", "CO02", "  "),
          ParamDef("Duration of the pause between passages           ", "  5 ", " 2", "ENT+", " s"),
          ParamDef("Graphics     yes no                              ", "  NO", " 3", "FL13", "  "),
          ParamDef("Display: Nb. of caracters (principal , decimal) ", " 9,9", " 5", "CO02", "  ")};
}

void Help() {
  PrintHeading("Module to be put at the end of the canal, to do several computations");
  PrintHelpLine("Caution: no verification of module number, parameter number, result number");
  PrintHelpLine("To repeat n times the same computation, hit:");
  PrintHelpLine("Incremented variable = 0,0  Initial value = 1 Final value = n Step = 1");
  PrintHelpLine("Format of display: 18 caracters maximum, plus decimal point");
}

// "a,b" as two integers: the parts around the comma, each read as a number and rounded (clamped
// to the 16-bit range first, so that no value of a canal file can overflow).
struct Pair {
  int first = 0, second = 0;
};

int Rounded(const std::string& text) {
  double v = Val(text);
  return ClampToInt(v);
}

Pair ReadPair(const std::string& text) {
  std::string rest = text, item;
  TakeItem(rest, item, ",");
  return {Rounded(item), Rounded(rest)};
}

// The display pattern "###.##" of parameter 10; empty when a digit count is negative or the
// pattern would be longer than 19 characters.
std::string DisplayPattern(const std::string& text) {
  const Pair digits = ReadPair(text);
  if (digits.first < 0 || digits.second < 0 || digits.first + digits.second > kLongestPattern - 1) return "";
  return RepeatChar(digits.first, '#') + "." + RepeatChar(digits.second, '#');
}

// One (position, number) request of the parameters: position 0 asks nothing; a position outside
// 1..40 or a number outside 1..highest is ignored with a note.
Pair CheckedRequest(const Pair& request, int highest, const std::string& what, std::string& notes) {
  if (request.first == 0) return {};
  if (request.first >= 1 && request.first <= State::MaxModules && request.second >= 1 && request.second <= highest)
    return request;
  if (!notes.empty()) notes += "@";
  notes += what + " (module #" + Str(request.first) + ", #" + Str(request.second) + ") ignored:@module 1 to" +
           Str(State::MaxModules) + ", number 1 to" + Str(highest);
  return {};
}

struct Settings {
  Pair swept;  // position and parameter number of the swept value, (0, 0) for none
  double first = 0, last = 0, step = 0;
  Pair results[3];  // position and result number of results 1 to 3, (0, 0) for none
  int pause = 0;    // seconds after each pass
  bool graphics = false;
  std::string pattern;  // display pattern
};

// The parameters as the passes use them; false (after a message) when they cannot be used.
bool ReadSettings(Settings& s) {
  s.pattern = DisplayPattern(S.Param(10));
  if (s.pattern.empty()) {
    MessageBox("Display: digit counts from 0 to 18 are needed,@18 digits at most in all");
    return false;
  }
  std::string notes;
  s.swept = CheckedRequest(ReadPair(S.Param(1)), State::MaxParams, "Variable to be incremented", notes);
  for (int j = 0; j < 3; ++j)
    s.results[j] = CheckedRequest(ReadPair(S.Param(5 + j)), kMaxResult, "Result #" + LTrim(Str(j + 1)), notes);
  if (!notes.empty()) MessageBox(notes);
  s.first = Val(S.Param(2));
  s.last = Val(S.Param(3));
  s.step = Val(S.Param(4));
  s.pause = Rounded(S.Param(8));
  s.graphics = UCase(Left(Trim(S.Param(9)), 1)) != "N";
  return true;
}

// Ends the computation after a message, as the stop of the Loop's own position (the run status
// tells it).
void StopLoop(const std::string& message) {
  S.SkipWaits = "N";
  S.CurrentPos = S.CanalCount;
  EndRun(message);
}

// Writes `text` whole to `name` in the temporary directory; false (after StopLoop) when it cannot.
bool WriteTempFile(const std::string& name, const std::string& text) {
  const platform::FileWrite w = platform::WriteWholeFile(S.TempPath + name, text);
  if (w) return true;
  StopLoop("The file " + S.TempPath + name + " cannot be written:@" + w.Problem());
  return false;
}

// The LOOP file begun empty and left so by a failure tells nothing: it is removed (a regular file
// only: a device or a FIFO named LOOP stays).
void ForgetEmptyLoopFile() {
  std::string text;
  if (platform::ReadFile(S.TempPath + "LOOP", text) == platform::ReadResult::kRead && text.empty())
    platform::RemoveFile(S.TempPath + "LOOP");
}

// The LOOP file, written whole after every pass.
bool WriteLoopFile(const std::vector<LoopLine>& lines) { return WriteTempFile("LOOP", LoopFileText(lines)); }
// Its CSV copies, the passes and their means, written when the table is begun and when it is
// complete (files written at every pass would cost the run disk writes more per pass).
bool WriteLoopCsv(const std::vector<LoopLine>& passes, const LoopLine* mean) {
  return WriteTempFile("LOOP.CSV", LoopCsvText(passes)) &&
         WriteTempFile("LOOPMEAN.CSV", LoopMeanCsvText(static_cast<int>(passes.size()), mean));
}

int Indent(const std::string& pattern) { return CInt((kLongestPattern - static_cast<int>(pattern.size())) / 2.0); }

void AtColumn(int column, const std::string& text) {
  Locate(CsrLin(), column);
  Print(text);
}

struct Sums {
  double results[3] = {0, 0, 0};
  int lines = 0;
};

// The table of every pass so far, read back from the LOOP file; the sums of its results (an empty
// result adds 0). False (after a message) when the file cannot be read.
bool ShowTable(const std::string& pattern, Sums& sums) {
  std::string text;
  if (!platform::ReadWholeFile(S.TempPath + "LOOP", text)) {
    StopLoop("The file " + S.TempPath + "LOOP cannot be read");
    return false;
  }
  Color(7, S.ColorBack);
  Cls();
  Color(S.ColorTitle);
  AtColumn(6, "Parameter");
  AtColumn(26, "Result #1");
  AtColumn(46, "Result #2");
  AtColumn(66, "Result #3");
  PrintLn();
  PrintLn();
  Color(7);
  std::string damage;
  const std::vector<LoopLine> lines = ReadLoopFileText(text, &damage);
  if (!damage.empty()) {  // changed behind the module's back since it was written
    S.SkipWaits = "N";
    EndRun("The file " + S.TempPath + "LOOP is damaged:@" + damage);
    return false;
  }
  const int i = Indent(pattern);
  sums = Sums();
  for (const LoopLine& line : lines) {
    AtColumn(1 + i, Using(pattern, Val(line.parameter)));
    for (int j = 0; j < 3; ++j) {
      if (!line.results[j].empty()) AtColumn(i + 20 * (j + 1), Using(pattern, Val(line.results[j])));
      sums.results[j] += Val(line.results[j]);
    }
    PrintLn();
    ++sums.lines;
  }
  return true;
}

// The mean of every result over the passes, shown under the table.
LoopLine ShowMeans(const std::string& pattern, const Sums& sums) {
  PrintLn();
  Locate(CsrLin(), 1);
  Print("Mean value");
  LoopLine mean{"Mean value", {}};
  const int i = Indent(pattern);
  for (int j = 0; j < 3; ++j) {
    const double m = sums.results[j] / sums.lines;
    AtColumn(i + 20 * (j + 1), Using(pattern, m));
    mean.results[j] = Str(m);
  }
  PrintLn();
  return mean;
}

void Compute() {
  if (HookRunningCanal()) {
    // Run as an ordinary module, it would run the canal that runs it.
    MessageBox("Module Loop must be the last module of the canal");
    return;
  }
  Settings s;
  if (!ReadSettings(s)) return;
  std::vector<LoopLine> lines;
  if (!WriteLoopFile(lines) || !WriteLoopCsv(lines, nullptr)) {
    ForgetEmptyLoopFile();
    return;
  }
  S.SkipWaits = s.graphics ? "N" : "Y";
  Sums sums;
  bool filesKept = true;
  int passes = 0, total = 0;
  for (SweepSteps v(s.first, s.last, s.step); !v.Done(); v.Next()) ++total;
  std::vector<ResultRequest> wanted;
  for (const Pair& r : s.results) wanted.push_back({r.first, r.second});
  for (SweepSteps v(s.first, s.last, s.step); !v.Done(); v.Next()) {
    LoopLine line;
    line.parameter = Str(v.Value());
    if (s.swept.first != 0) {
      S.CanalParam(s.swept.first, s.swept.second) = line.parameter;
      S.CanalEdited = true;
    }
    const std::vector<std::string> texts = HookRunCanal("LOOP", wanted);
    for (size_t j = 0; j < texts.size(); ++j) line.results[j] = texts[j];
    if (s.swept.first != 0) line.parameter = S.CanalParam(s.swept.first, s.swept.second);
    lines.push_back(line);
    platform::Front().Progress("passes", ++passes, total, false);
    filesKept = WriteLoopFile(lines) && ShowTable(s.pattern, sums);
    if (!filesKept) {
      ForgetEmptyLoopFile();
      break;
    }
    if (s.pause > 0) platform::Front().Sleep(s.pause);
  }
  platform::Front().Progress("passes", passes, total, true);
  std::vector<LoopLine> withMean = lines;
  if (sums.lines > 0) withMean.push_back(ShowMeans(s.pattern, sums));
  const LoopLine* mean = sums.lines > 0 ? &withMean.back() : nullptr;
  if (filesKept && WriteLoopFile(withMean)) WriteLoopCsv(lines, mean);
  S.SkipWaits = "N";
  WaitKey(-1);
}

FieldCheck Check(int field) { return field == 10 && DisplayPattern(S.Param(10)).empty() ? Refuse() : Accept(); }

}  // namespace

const ModuleDescriptor& Loop() {
  static const ModuleDescriptor module{
      6, "Loop", LibraryGroup::kUtilities, Parameters(), Help, Check, Compute,
  };
  return module;
}
