// The computation has its directory of temporary files to itself: another program running a
// canal with the same directory (NBW, signal files...) is waited for, never mixed with.
#pragma once
#include <memory>
#include <string>

#include "platform/directory_lock.h"

class TemporaryFilesLock {
 public:
  // Takes the lock of TempPath (or the one a list of runs keeps for it). While another program
  // holds it, says so (on the screen; in batch on standard error) and waits, polling the keyboard
  // for the break keys.
  TemporaryFilesLock();
  // Releases the lock, or leaves it to the list of runs being made.
  ~TemporaryFilesLock();
  TemporaryFilesLock(const TemporaryFilesLock&) = delete;
  TemporaryFilesLock& operator=(const TemporaryFilesLock&) = delete;

 private:
  // The lock the current list keeps when it is the one of `tempPath`; nullptr when there is
  // none (one of another directory, or whose file was removed or replaced, is released).
  static std::unique_ptr<platform::DirectoryLock> TakeKept(const std::string& tempPath);
  std::unique_ptr<platform::DirectoryLock> lock_;
  std::string tempPath_;  // the directory it is the lock of
};

// A list of batch runs made one after another in this process (--run A,B,C): the lock of their
// temporary files is taken by the first computation and kept until the list ends, instead of
// being taken and released again by every run. Another program waits for the whole list as for
// one long run, and the lock file names this process as the holder all along. A run whose
// temporary files are elsewhere (or whose lock file was removed or replaced) takes its own.
class RunListLock {
 public:
  RunListLock();
  ~RunListLock();  // the lock kept is released
  RunListLock(const RunListLock&) = delete;
  RunListLock& operator=(const RunListLock&) = delete;

 private:
  friend class TemporaryFilesLock;
  std::unique_ptr<platform::DirectoryLock> lock_;  // held between two runs of the list
  std::string tempPath_;                           // the directory it is the lock of
  RunListLock* outer_;                             // the list made current before this one
};
