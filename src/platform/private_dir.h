// Directories of the host for runs made at the same time: a fresh temporary directory, and a
// private copy of the working directory that a run makes its current directory, so that two runs
// never write the same file.
#pragma once
#include <string>

namespace platform {

// A new empty directory under the system's temporary directory; "" when none can be made.
std::string MakeTempDirectory();
// Removes `dir` and everything in it.
void RemoveTree(const std::string& dir);
// Makes `dir` and the directories above it that are missing; true when it exists afterwards.
bool MakeDirectories(const std::string& dir);

class PrivateWorkingDir {
 public:
  PrivateWorkingDir() = default;
  PrivateWorkingDir(const PrivateWorkingDir&) = delete;
  PrivateWorkingDir& operator=(const PrivateWorkingDir&) = delete;
  // Back to the former working directory; the copy is removed.
  ~PrivateWorkingDir();
  // Copies the files of STOCK/ into STOCK/ of a fresh temporary directory, and the files of the
  // temporary-files directory `tempPath` (a program path such as "TEMP\", "" for the working
  // directory) into its top, then makes it the working directory. False, with a message in
  // `error`, when that cannot be done (nothing is left behind).
  bool Enter(const std::string& tempPath, std::string& error);

 private:
  std::string former_, dir_;
};

}  // namespace platform
