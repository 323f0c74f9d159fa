#include "platform/rewritten_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool RewrittenFile::Open(const std::string& hostPath) {
  Close();
  do {
    fd_ = open(hostPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  } while (fd_ < 0 && errno == EINTR);
  return fd_ >= 0;
}

bool RewrittenFile::ReadStart(void* bytes, size_t size) const {
  char* to = static_cast<char*>(bytes);
  size_t done = 0;
  while (done < size) {
    const ssize_t got = pread(fd_, to + done, size - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

bool RewrittenFile::Rewrite(const void* bytes, size_t size) {
  const char* from = static_cast<const char*>(bytes);
  size_t done = 0;
  while (done < size) {
    const ssize_t put = pwrite(fd_, from + done, size - done, static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  struct stat st {};
  if (fstat(fd_, &st) != 0) return false;
  return st.st_size <= static_cast<off_t>(size) || ftruncate(fd_, static_cast<off_t>(size)) == 0;
}

void RewrittenFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

}  // namespace platform
