#include "platform/directory_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "platform/host_files.h"

namespace platform {

namespace {
constexpr int kRetryMs = 10;  // between two tries while waiting
}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) close(fd_);  // closing the file releases the lock
}

bool DirectoryLock::Open(const std::string& dosDir) {
  path_ = HostPath(dosDir + "TELVANOR.LCK");
  fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  return fd_ >= 0;
}

bool DirectoryLock::TryLock() {
  if (fd_ < 0) return false;
  if (!held_) held_ = flock(fd_, LOCK_EX | LOCK_NB) == 0;
  return held_;
}

bool DirectoryLock::WaitLock(int milliseconds) {
  for (int waited = 0;; waited += kRetryMs) {
    if (TryLock()) return true;
    if (fd_ < 0 || waited >= milliseconds) return false;
    timespec pause{0, static_cast<long>(std::min(kRetryMs, milliseconds - waited)) * 1000000L};
    nanosleep(&pause, nullptr);  // a signal ends the pause early: the caller polls its flag
  }
}

}  // namespace platform
