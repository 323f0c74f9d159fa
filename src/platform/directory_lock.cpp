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
  if (fd_ < 0) return;
  if (held_ && ftruncate(fd_, 0) != 0) {
    // the note of who held it stays; the lock itself goes with the file's closing
  }
  close(fd_);  // closing the file releases the lock
}

bool DirectoryLock::Open(const std::string& dosDir) {
  path_ = HostPath(dosDir + kLockFileName);
  fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  return fd_ >= 0;
}

bool DirectoryLock::TryLock() {
  if (fd_ < 0) return false;
  if (held_) return true;
  held_ = flock(fd_, LOCK_EX | LOCK_NB) == 0;
  if (held_) WriteHolder();
  return held_;
}

void DirectoryLock::WriteHolder() {
  const time_t now = time(nullptr);
  struct tm local {};
  char since[32] = "";
  if (localtime_r(&now, &local)) strftime(since, sizeof since, "%Y-%m-%d %H:%M:%S", &local);
  const std::string line = "process " + std::to_string(getpid()) + ", since " + since + "\n";
  // Only a note for whoever waits: the lock itself is the flock.
  if (ftruncate(fd_, 0) != 0 || pwrite(fd_, line.data(), line.size(), 0) < 0) return;
}

std::string DirectoryLock::Holder() const {
  if (fd_ < 0) return "";
  char buffer[128];
  const ssize_t n = pread(fd_, buffer, sizeof buffer - 1, 0);
  if (n <= 0) return "";
  std::string line(buffer, static_cast<size_t>(n));
  line = line.substr(0, line.find('\n'));
  for (unsigned char c : line)
    if (c < 0x20 || c > 0x7E) return "";  // not written by a holder of this program
  return line;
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
