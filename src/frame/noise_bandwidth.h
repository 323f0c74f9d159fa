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
// Closes the NBW file if a filter left it open (a run ended by an error, tests).
void CloseNoiseBandwidthFile();
// A run starts with no bandwidth recorded: the NBW file of an earlier run is removed, so that a
// canal without an included filter never reads another canal's bandwidth. Error 76 when it
// stays (a directory of temporary files that cannot be written).
void ForgetNoiseBandwidth();
