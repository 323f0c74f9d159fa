// A host file kept open to be read and rewritten in place from its first byte, with one system
// call per read or write (no stream buffer, no seek): the noise-bandwidth records.
#pragma once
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
  // `size` bytes from the start of the file into `bytes`; false when the file holds fewer.
  bool ReadStart(void* bytes, size_t size) const;
  // `bytes` written from the start of the file, and the file cut after them when it was longer;
  // false when the write or the cut fails.
  bool Rewrite(const void* bytes, size_t size);
  void Close();

 private:
  int fd_ = -1;
};

}  // namespace platform
