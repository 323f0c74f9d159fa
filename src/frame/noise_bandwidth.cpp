#include "frame/noise_bandwidth.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "dsp/binary_double.h"
#include "platform/host_files.h"
#include "state/state.h"
#include "ui/console.h"

namespace {

// The NBW file while it is open (between a filter's "Y" and "C"), else nullptr, and its N values
// held in memory meanwhile; they are written back whole at "C".
std::FILE* nbwFile = nullptr;
std::vector<double> nbwValues;

// Opens TempPath + "NBW" for update, creating it if needed, or emptied first when `fresh` (the
// values of an earlier run with a larger N must not stay past the N new ones); error 76 when it
// cannot be opened.
void OpenNbwFile(bool fresh) {
  CloseNoiseBandwidthFile();
  std::string path = platform::HostPath(S.TempPath + "NBW");
  if (!fresh) nbwFile = std::fopen(path.c_str(), "r+b");
  if (!nbwFile) nbwFile = std::fopen(path.c_str(), "w+b");
  if (!nbwFile) throw BasicError(kPathNotFound);
}

// The N values of the open file into memory; error 62 when the file holds fewer.
void LoadValues() {
  std::vector<unsigned char> bytes(8 * static_cast<size_t>(S.N));
  std::rewind(nbwFile);
  if (std::fread(bytes.data(), 1, bytes.size(), nbwFile) != bytes.size()) throw BasicError(kInputPastEnd);
  nbwValues.resize(static_cast<size_t>(S.N));
  for (size_t k = 0; k < nbwValues.size(); ++k) nbwValues[k] = GetDoubleLE(&bytes[8 * k]);
}

// The values in memory to the file, value k at byte 8k; error 76 when the write fails.
void StoreValues() {
  std::vector<unsigned char> bytes(8 * nbwValues.size());
  for (size_t k = 0; k < nbwValues.size(); ++k) PutDoubleLE(&bytes[8 * k], nbwValues[k]);
  std::rewind(nbwFile);
  if (std::fwrite(bytes.data(), 1, bytes.size(), nbwFile) != bytes.size() || std::fflush(nbwFile) != 0)
    throw BasicError(kPathNotFound);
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

void CloseNoiseBandwidthFile() {
  if (nbwFile) std::fclose(nbwFile);
  nbwFile = nullptr;
  nbwValues.clear();
}

void ForgetNoiseBandwidth() {
  CloseNoiseBandwidthFile();
  const std::string name = S.TempPath + "NBW";
  if (platform::FileExists(name) && !platform::RemoveFile(name)) throw BasicError(kPathNotFound);
}

void NoiseBandwidth(int k, double hre, double him, NbwCommand command) {
  if (command == NbwCommand::kInclude) {
    PrintLn("This filter is included in the receiver (noise bandwidth )");
    OpenNbwFile(S.NbwFirst == 1);
    // A file that cannot be written or read is closed before its error is raised: nothing is
    // left open for the end of the program to try (and report) again.
    try {
      if (S.NbwFirst == 1) {
        S.NbwFirst = 0;
        nbwValues.assign(static_cast<size_t>(S.N), 1.0);
        StoreValues();
      } else {
        LoadValues();
      }
    } catch (...) {
      CloseNoiseBandwidthFile();
      throw;
    }
  } else if (command == NbwCommand::kRecord) {
    if (!Is(S.Storage, "F", 1)) RecordFilter(k, hre, him);
    if (nbwFile) {
      if (k < 0 || k >= static_cast<int>(nbwValues.size())) throw BasicError(kSubscriptOutOfRange);
      nbwValues[static_cast<size_t>(k)] *= hre * hre + him * him;
    }
  } else if (command == NbwCommand::kClose) {
    if (nbwFile) {
      try {
        StoreValues();
      } catch (...) {
        CloseNoiseBandwidthFile();
        throw;
      }
    }
    CloseNoiseBandwidthFile();
  }
}
