// Noise-bandwidth accounting of the filters of a run (the NBW file and the cumulated filter).
#pragma once
#include <cstring>
#include <string>

// What a call of NoiseBandwidth does, from its command text.
enum class NbwCommand { kInclude, kRecord, kClose, kNone };

// The command of a text of `length` bytes: "Y" include, "" record, "C" close, anything else none.
inline NbwCommand NbwCommandOf(const char* text, size_t length) {
  if (length == 0) return NbwCommand::kRecord;
  if (length == 1 && text[0] == 'Y') return NbwCommand::kInclude;
  if (length == 1 && text[0] == 'C') return NbwCommand::kClose;
  return NbwCommand::kNone;
}

// kInclude: open (and on the first included filter of a run, reset) the NBW file; kRecord:
// record H_k = hre + j him; kClose: close; kNone: nothing.
void NoiseBandwidth(int k, double hre, double him, NbwCommand command);
// The same with the command as text ("Y", "", "C"; anything else: nothing). A literal is decoded
// where the call is compiled, so that the per-bin calls compare no strings.
inline void NoiseBandwidth(int k, double hre, double him, const char* command) {
  NoiseBandwidth(k, hre, him, NbwCommandOf(command, std::strlen(command)));
}
inline void NoiseBandwidth(int k, double hre, double him, const std::string& command) {
  NoiseBandwidth(k, hre, him, NbwCommandOf(command.data(), command.size()));
}
// A run starts with no bandwidth recorded: nothing of an earlier run's NBW file is read in this
// run, and the file itself is removed at the run's end when no filter of the run was included.
void ForgetNoiseBandwidth();
// The end of a run: the NBW file gets the values recorded by the included filters (it was
// created at the first of them), or, when none was included, the file of an earlier run is
// removed. Error 76 when the file cannot be written or stays.
void FinishNoiseBandwidth();
// The values recorded so far to the NBW file, which stays open (a pause between modules, where
// the user may read it); error 76 when it cannot be written.
void WriteNoiseBandwidthRecords();
// The same as FinishNoiseBandwidth when a run is left by an error (and at a fresh start, in tests): what cannot be
// written or removed is left as it is, without an error.
void CloseNoiseBandwidthFile();
// Sum of the N values of the current run's records (what the NBW file holds for it), value 0 to
// N-1 in order, 0 when no filter of the run was included; false outside a run, where only the
// file tells.
bool RecordedNoiseBandwidth(double& sum);
