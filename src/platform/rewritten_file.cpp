/*
 * Keeps one file open and replaces its contents in place through the same descriptor. Open records
 * the file's identity, mode and owner, and StillNamed tells whether a path still leads to that
 * file unchanged in these. Reads and writes give their own offsets, so the descriptor's position
 * does not matter. size_ is the last known length, -1 when unknown.
 */
#include "platform/rewritten_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool RewrittenFile::Open(const std::string& hostPath) {
  Close();
  do {
    // Opened without O_TRUNC, so ReadStart can still read the old contents.
    fd_ = open(hostPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) return false;
  struct stat st {};
  if (fstat(fd_, &st) != 0) {
    Close();
    return false;
  }
  device_ = st.st_dev;
  inode_ = st.st_ino;
  mode_ = st.st_mode;
  owner_ = st.st_uid;
  group_ = st.st_gid;
  size_ = st.st_size;
  return true;
}

bool RewrittenFile::StillNamed(const std::string& hostPath) {
  struct stat st {};
  if (fd_ < 0 || stat(hostPath.c_str(), &st) != 0) return false;
  if (st.st_dev != device_ || st.st_ino != inode_ || st.st_mode != mode_ || st.st_uid != owner_ ||
      st.st_gid != group_)
    return false;
  size_ = st.st_size;
  return true;
}

bool RewrittenFile::ReadStart(void* bytes, size_t size) const {
  char* to = static_cast<char*>(bytes);
  size_t done = 0;
  while (done < size) {
    const ssize_t got = pread(fd_, to + done, size - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    // End of file before `size` bytes counts as failure.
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
    if (put <= 0) {
      // Part of the bytes may be written, so the next Rewrite asks fstat for the length.
      size_ = -1;
      return false;
    }
    done += static_cast<size_t>(put);
  }
  const off_t length = static_cast<off_t>(size);
  if (size_ < 0) {
    struct stat st {};
    if (fstat(fd_, &st) != 0) return false;
    size_ = st.st_size;
  }
  // Cut only when the old contents were longer: 10 bytes over 25 leave 15 stale ones to remove.
  if (size_ > length && ftruncate(fd_, length) != 0) {
    size_ = -1;
    return false;
  }
  size_ = length;
  return true;
}

void RewrittenFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  size_ = -1;
}

}  // namespace platform
