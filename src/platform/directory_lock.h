// An exclusive advisory lock (flock) on a directory, through its lock file TELVANOR.LCK: two
// programs that share a directory of temporary files take turns instead of mixing their files.
#pragma once
#include <string>

namespace platform {

// The name of the lock file in the directory it locks.
inline constexpr char kLockFileName[] = "TELVANOR.LCK";

class DirectoryLock {
 public:
  DirectoryLock() = default;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  ~DirectoryLock();  // releases the lock (the note of who held it cleared)

  // Opens (creating it) the lock file of `dosDir` ("" is the working directory); false when it
  // cannot be made (a directory that cannot be written).
  bool Open(const std::string& dosDir);
  // Takes the lock without waiting; true when this object holds it. The holder writes who it is
  // into the lock file ("process 1234, since 2027-01-04 19:05:32").
  bool TryLock();
  // Waits for the lock at most `milliseconds` of real time; true when taken.
  bool WaitLock(int milliseconds);
  // Who holds the lock, as its holder wrote it; "" when it does not say.
  std::string Holder() const;
  // The host path of the lock file.
  const std::string& Path() const { return path_; }

 private:
  void WriteHolder();
  int fd_ = -1;
  bool held_ = false;
  std::string path_;
};

}  // namespace platform
