// What every module needs besides the state record: its description, the end of a run after a
// message, the check for a digital modulator upstream and the publication of its results.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/basic_text.h"
#include "base/constants.h"
#include "base/errors.h"
#include "modules/module_descriptor.h"
#include "modules/module_hooks.h"
#include "state/state.h"

// One parameter definition: label, default, width, type and unit joined by the separator (byte
// 179). Each part is taken as written, blanks included, since they line up on screen.
std::string ParamDef(std::string_view label, std::string_view value, std::string_view width, std::string_view type,
                     std::string_view unit);

// Where the frame and the filter arrays are kept (screen #1's "Arrays or Files"): in files mode
// the filter arrays do not exist.
enum class StorageMode { kArrays, kFiles };
StorageMode CurrentStorage();
// Which filters the filter visualisation accumulates (screen #1's "Last All"): all of them from the
// canal's start or the last filter initiation, or only the last one.
enum class FilterViewMode { kLast, kAll };
FilterViewMode CurrentFilterView();

// Ends the run after the current module (CurrentPos = CanalCount); with a message, the message
// box is shown first (lines separated by "@"). The position and the message (without one, the
// last message box of the module) are recorded as the computation's first stop (RunStopPosition, RunStopMessage).
void EndRun();
void EndRun(const std::string& message);

// A module at canal position `self` that sends the run back: the run goes on with the module
// after `position` instead of the next one, unless the run has been ended since the module began
// (EndRun, the break key), which it stays.
void SendRunBack(int self, int position);

// True when a digital modulator has left a symbol sequence the frame can hold.
bool DigitalModulatorUpstream();
// DigitalModulatorUpstream, or else the message "No Digital modulator module upstream !" and the
// end of the run (false).
bool RequireDigitalModulator();
// Samples per symbol, N / SymbolCount rounded (0 without symbols).
int SamplesPerSymbol();

// The last canal position before `position` that holds library entry `entry` (and, when `holds`
// is given, for which holds(pos) is true); 0 when there is none.
int LastPositionBefore(int position, int entry, bool (*holds)(int pos) = nullptr);
// Whether canal position `pos` (1..CanalCount) holds library entry `entry`.
bool PositionHolds(int pos, int entry);

// "RESULT": the names numbered from 1 ("1  name", "16 name"), one per line from row `row`; they
// are kept as KeepResultNames keeps them.
void PrintResultNames(const std::vector<std::string>& names, int row = 10);
// "RESULT" of a module that lays its page out by hand: the names of its results, for the program's
// results files (KeptResultNames).
void KeepResultNames(const std::vector<std::string>& names);
// The names kept by the last "RESULT" since ForgetResultNames; empty when the module kept none.
const std::vector<std::string>& KeptResultNames();
void ForgetResultNames();
// After "COMPUTE": Result(k) = the k-th value as text (k from 1), with the leading blank of the
// number-to-text rule.
void PublishResults(std::initializer_list<double> values);
