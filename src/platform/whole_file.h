// Writing a whole file where the user points, without replacing anything behind the user's back.
// - A regular file is written whole or not at all: a temporary file beside it, then a rename (its
//   mode, owner and group kept). A symbolic link is followed and its target is what gets written.
// - A regular file with several hard links is rewritten in place (every link sees the new text),
//   once room for the whole text is secured, so a full disk leaves it as it was.
// - When its directory takes no temporary file but the file itself may be written, in place too.
// - A FIFO, a character device (/dev/null, a terminal) and standard output ("-") are written
//   directly; anything else that is not a regular file (a directory, a socket) is never replaced.
// A full disk or a file-size limit (EFBIG: the program ignores SIGXFSZ) fails the write and leaves
// no temporary file.
#pragma once
#include <string>

namespace platform {

// The name that stands for standard output on the command line.
inline constexpr char kStandardOutput[] = "-";

// What a write came to: written, or the system's error number and the reason as a message ends it.
struct FileWrite {
  int error = 0;  // errno of the failure, 0 when written
  bool written = false;
  explicit operator bool() const { return written; }
  // "the disk is full", "permission denied", ... ("" when written).
  std::string Problem() const;
};

// Writes `bytes` to the DOS-style or host name `name` ("-": standard output) as above.
FileWrite WriteWholeFile(const std::string& name, const std::string& bytes);
// The same for a host path taken as it is (no DOS-style name matching), for the tools.
FileWrite WriteWholeHostFile(const std::string& path, const std::string& bytes);

// Writes `bytes` whole to the new file `hostPath` (created exclusively, `mode` before the umask,
// 0666 by default); on failure no file is left. Used for temporary files beside a target.
FileWrite WriteFreshFile(const std::string& hostPath, const std::string& bytes, unsigned mode = 0666);

// Makes a write that passes the file-size limit fail with EFBIG instead of killing the process
// (SIGXFSZ ignored): called once at start by the programs.
void IgnoreFileSizeSignal();

// Writes a new file whole, never replacing one: kExists when a file of that name (in any case)
// is there already, even one that appears while this is written.
enum class NewFileResult { kWritten, kExists, kFailed };
NewFileResult WriteNewFile(const std::string& dosName, const std::string& bytes);

}  // namespace platform
