// Directories of the host for runs made at the same time: a fresh temporary directory, and a
// private copy of the working files that a run makes its current directory, so that two runs
// never write the same file.
#pragma once
#include <sys/types.h>

#include <map>
#include <string>

#include "platform/change_watch.h"

namespace platform {

// A new empty directory under the system's temporary directory; "" when none can be made.
std::string MakeTempDirectory();
// Removes `dir` and everything in it.
void RemoveTree(const std::string& dir);
// Makes `dir` and the directories above it that are missing; true when it exists afterwards.
bool MakeDirectories(const std::string& dir);
// Whether a file named `name` in the temporary-files directory is one a run may read: a signal
// file (".SIG") or a scratch file the modules leave for each other (NBW, SIGNAL, FILTER, TRANS_F,
// TRANS_S, IRF). The letter case is not looked at.
bool IsRunInput(const std::string& name);

// A private copy of the files a run reads: the files of STOCK/ into STOCK/ of a fresh temporary
// directory, and the run inputs of the temporary-files directory into its top. Made once and used
// by run after run: each entry puts it back as it was made, so every run finds what the first
// found. What a run changed is told by the kernel (a ChangeWatch on the copy's folders and files),
// so an entry looks only at those; without that report (no watch to be had, reports lost) it
// looks at every file. A file changed is written back in place from its source (not written when
// its bytes are the source's), one replaced or changed in kind is copied again; the empty lock
// file a run leaves stays (the lock is a flock on it: an empty file unlocked takes the lock as a
// missing one does).
class PrivateWorkingDir {
 public:
  PrivateWorkingDir() = default;
  PrivateWorkingDir(const PrivateWorkingDir&) = delete;
  PrivateWorkingDir& operator=(const PrivateWorkingDir&) = delete;
  // Back to the former working directory; the copy is removed.
  ~PrivateWorkingDir();
  // Makes the copy the working directory. The first time (or for another `tempPath`, a program
  // path such as "TEMP\", "" for the working directory) the copy is made; later what a run added
  // is removed and what it changed or removed is put back from its source. A file that vanishes from the
  // working directory while it is copied is left out. False, with a message in `error`, when
  // that cannot be done (nothing is left behind).
  bool Enter(const std::string& tempPath, std::string& error);
  // Back to the former working directory; the copy stays for the next Enter.
  void Leave();
  // The copy's folder ("" before the first Enter).
  const std::string& Path() const { return dir_; }

 private:
  // A file of the copy: where it came from and what it was when it was copied.
  struct Copied {
    std::string source;
    unsigned long long inode = 0, size = 0;
    long long mtimeNs = 0;
    mode_t mode = 0;
  };
  bool Make(const std::string& tempPath, std::string& error);
  bool CopyIn(std::string source, const std::string& relative);  // (source by value: a record's own may go)
  bool Restore(const std::string& relative);
  bool WriteBack(const std::string& relative);
  bool PutBack();
  bool PutBackAll();
  void Watch();
  void Discard();

  std::string former_, dir_, tempPath_;
  std::map<std::string, Copied> copied_;  // by path relative to dir_ ("STOCK/X.CAN", "A.SIG")
  long long madeNs_ = 0;                  // the clock of the file system when the copy was made
  ChangeWatch watch_;                     // what the runs change in the copy
  std::string sourceBytes_, copyBytes_;   // a file written back and its source (kept: no memory churn)
};

}  // namespace platform
