// A host file kept open to be read and rewritten in place from its first byte, with one system
// call per read or write (no stream buffer, no seek): the noise-bandwidth records. It may stay
// open between two uses, as long as its name still leads to it unchanged (StillNamed).
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace platform {

class RewrittenFile {
 public:
  RewrittenFile() = default;
  RewrittenFile(const RewrittenFile&) = delete;
  RewrittenFile& operator=(const RewrittenFile&) = delete;
  ~RewrittenFile() { Close(); }

  // Opens the host file `hostPath` for reading and writing, creating it (empty) when it is
  // missing; an existing file is never emptied. False when it cannot be opened.
  bool Open(const std::string& hostPath);
  bool IsOpen() const { return fd_ >= 0; }
  // True when the file is open and `hostPath` names it with the owner and permissions it had when
  // it was opened (so that opening the name again would give this very file, and could write it).
  bool StillNamed(const std::string& hostPath);
  // `size` bytes from the start of the file into `bytes`; false when the file holds fewer.
  bool ReadStart(void* bytes, size_t size) const;
  // `bytes` written from the start of the file, and the file cut after them when it was longer;
  // false when the write or the cut fails.
  bool Rewrite(const void* bytes, size_t size);
  // Someone else may change the file from now on (a pause): its length is asked again.
  void ForgetSize() { size_ = -1; }
  void Close();

 private:
  int fd_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  mode_t mode_ = 0;
  uid_t owner_ = 0;
  gid_t group_ = 0;
  off_t size_ = -1;  // the file's length as last seen, -1 when unknown
};

}  // namespace platform
