#include "frame/noise_bandwidth.h"

#include <cstring>
#include <vector>

#include "dsp/binary_double.h"
#include "platform/host_files.h"
#include "platform/rewritten_file.h"
#include "state/state.h"
#include "ui/console.h"

namespace {

// The NBW file from a run's first included filter to the end of the run (`active`). The values
// live in memory: `recording` those of the filter between its "Y" and its "C", `committed` what the
// file holds as of the last "C" (what the demodulation reads). Within a run the file is opened (so
// a temporary-files directory that cannot take it fails there, in that filter) and reset to 1.0 at
// the first "Y", and written with the committed values once, when the run ends or pauses; the
// reset itself is written only if the file is read or closed before that (`onesPending`), since
// no one reads the file in between. Outside a run every "C" writes it.
// Between runs the file stays open, inactive: the next run takes it again without opening it when
// its name still leads to the same file, with the same owner and permissions.
platform::RewrittenFile nbwFile;
bool active = false;
std::string openedAs;     // the name the open file was opened by
bool exactName = false;   // and that name is the host path itself (no letter case looked up)
bool onesPending = false;  // the file should hold `onesCount` values 1.0 that were not written yet
size_t onesCount = 0;
bool recordingOpen = false;  // between a filter's "Y" and "C"
std::vector<double> recording;
std::vector<double> committed;
// Since the start of a run (ForgetNoiseBandwidth) until its end: the file on disk is an earlier
// run's, which this run never reads.
bool runForgot = false;

// The host path of a name when every part of it exists with this very case.
std::string ExactHostPath(std::string name) {
  for (char& c : name)
    if (c == '\\') c = '/';
  return name;
}

// Opens TempPath + "NBW" for update, creating it if needed; error 76 when it cannot be opened. An
// existing file is overwritten in place, never emptied first: ext4 writes out at once, at its
// close, a file that was emptied and written again.
void OpenNbwFile() {
  const std::string name = S.TempPath + "NBW";
  if (nbwFile.IsOpen() && exactName && name == openedAs && nbwFile.StillNamed(ExactHostPath(name))) {
    active = true;
    return;
  }
  nbwFile.Close();
  const std::string hostPath = platform::HostPath(name);
  if (!nbwFile.Open(hostPath)) throw BasicError(kPathNotFound);
  openedAs = name;
  exactName = hostPath == ExactHostPath(name);
  active = true;
}

// `values` to the open file, value k at byte 8k, and nothing after them (the values of an earlier
// run with a larger N must not stay past the N new ones); error 76 when the write fails.
void StoreValues(const std::vector<double>& values) {
  onesPending = false;
  static std::vector<unsigned char> bytes;  // kept from one write to the next
  bytes.resize(8 * values.size());
  for (size_t k = 0; k < values.size(); ++k) PutDoubleLE(&bytes[8 * k], values[k]);
  if (!nbwFile.Rewrite(bytes.data(), bytes.size())) throw BasicError(kPathNotFound);
}

// The reset of the run's first "Y" written, when it was left for later.
void StorePendingOnes() {
  if (onesPending) StoreValues(std::vector<double>(onesCount, 1.0));
}

// The N values of the open file into `values`; error 62 when the file holds fewer.
void LoadValues(std::vector<double>& values) {
  StorePendingOnes();
  std::vector<unsigned char> bytes(8 * static_cast<size_t>(S.N));
  if (!nbwFile.ReadStart(bytes.data(), bytes.size())) throw BasicError(kInputPastEnd);
  values.resize(static_cast<size_t>(S.N));
  for (size_t k = 0; k < values.size(); ++k) values[k] = GetDoubleLE(&bytes[8 * k]);
}

// Ends the file's use, and forgets the records, without writing anything; the file stays open
// for the next run.
void SetFileAside() {
  active = false;
  onesPending = false;
  recordingOpen = false;
  recording.clear();
}

// The same, the file closed.
void DropFile() {
  SetFileAside();
  nbwFile.Close();
}

// The committed values to the file in use; error 76 (the file closed) when it cannot take them.
void StoreCommitted() {
  try {
    StoreValues(committed);
  } catch (...) {
    DropFile();
    throw;
  }
}

// s is the text t of `length` bytes (a test of the size and the bytes, no string comparison).
bool Is(const std::string& s, const char* t, size_t length) {
  return s.size() == length && std::memcmp(s.data(), t, length) == 0;
}

// Multiplies the plotted filter record at bin k by H (FilterView "ALL") or replaces it by H.
void RecordFilter(int k, double hre, double him) {
  if (Is(S.FilterView, "ALL", 3)) {
    double r = S.FilterRe(k), i = S.FilterIm(k);
    S.FilterRe(k) = hre * r - him * i;
    S.FilterIm(k) = him * r + hre * i;
  } else {
    S.FilterRe(k) = hre;
    S.FilterIm(k) = him;
  }
}

}  // namespace

void WriteNoiseBandwidthRecords() {
  if (!active) return;
  StoreCommitted();
  nbwFile.ForgetSize();  // the user may change the file before it is written again
}

void FinishNoiseBandwidth() {
  const bool forgot = runForgot;
  runForgot = false;
  if (active) {
    StoreCommitted();
    SetFileAside();
    return;
  }
  // No filter of the run was included: the file of an earlier run goes, so that nothing reads it
  // as this run's.
  if (forgot) DropFile();
  const std::string name = S.TempPath + "NBW";
  if (forgot && platform::FileExists(name) && !platform::RemoveFile(name)) throw BasicError(kPathNotFound);
}

void CloseNoiseBandwidthFile() {
  try {
    FinishNoiseBandwidth();
  } catch (const BasicError&) {
    // Closing after an error or at a fresh start: a file that cannot take the records stays as it is.
  }
}

void ForgetNoiseBandwidth() {
  CloseNoiseBandwidthFile();
  committed.clear();
  runForgot = true;
}

bool RecordedNoiseBandwidth(double& sum) {
  if (active) {
    sum = 0;
    for (double v : committed) sum += v;
    return true;
  }
  if (!runForgot) return false;
  sum = 0;  // no filter of this run was included: there is no bandwidth to read
  return true;
}

void NoiseBandwidth(int k, double hre, double him, NbwCommand command) {
  if (command == NbwCommand::kInclude) {
    PrintLn("This filter is included in the receiver (noise bandwidth )");
    const bool fresh = S.NbwFirst == 1;
    const bool held = active && committed.size() == static_cast<size_t>(S.N);
    // A file that cannot be written or read is closed before its error is raised: nothing is
    // left open for the end of the program to try (and report) again.
    auto dropOnError = [](auto&& action) {
      try {
        action();
      } catch (...) {
        DropFile();
        committed.clear();
        throw;
      }
    };
    // The file is read again below: it first gets the reset it is owed.
    if (!fresh && !held && active) dropOnError(StorePendingOnes);
    if (fresh || !held) {
      SetFileAside();
      OpenNbwFile();
    }
    recordingOpen = false;
    dropOnError([&] {
      if (fresh) {
        S.NbwFirst = 0;
        committed.assign(static_cast<size_t>(S.N), 1.0);
        onesPending = true;
        onesCount = committed.size();
        // Outside a run the reset is written at once; within it the end of the run writes the file.
        if (!runForgot) StoreValues(committed);
      } else if (!held) {
        LoadValues(committed);
      }
    });
    recording = committed;
    recordingOpen = true;
  } else if (command == NbwCommand::kRecord) {
    if (!Is(S.Storage, "F", 1)) RecordFilter(k, hre, him);
    if (recordingOpen) {
      if (k < 0 || k >= static_cast<int>(recording.size())) throw BasicError(kSubscriptOutOfRange);
      recording[static_cast<size_t>(k)] *= hre * hre + him * him;
    }
  } else if (command == NbwCommand::kClose) {
    if (recordingOpen) committed.swap(recording);
    recordingOpen = false;
    // Within a run the file is written once, at its end; a filter called outside a run writes it now.
    if (!runForgot) WriteNoiseBandwidthRecords();
  }
}
