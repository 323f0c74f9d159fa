// The program's DOS file names on the host file system.
// "STOCK\X.CAN" is STOCK/X.CAN relative to the working directory; "\" and "/" both separate;
// an existing file or directory is found case-insensitively (an exact match first); a new file
// keeps the name given.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// The host path for a DOS-style name (existing components matched case-insensitively).
std::string HostPath(const std::string& dosName);
// The name with "/" for every "\": the host path when every component exists with this very case,
// tried first because it needs no look-up of each component (a case-insensitive match prefers
// the exact name anyway).
std::string ExactPath(const std::string& dosName);
bool FileExists(const std::string& dosName);

// A plain file name as the "DOS" field accepts it: 1..8 of letters, digits and @#^{}()!$&-_'~%.
// No separators, no dots, so it can never leave its directory.
bool IsPlainName(const std::string& name);

// Files larger than this are never read: no file of the program comes near it.
constexpr int64_t kMaxReadBytes = 16 << 20;

// What a whole-file read found. Only a regular file of at most kMaxReadBytes is read: a FIFO, a
// device or a directory is refused without waiting on it or reading it without end.
enum class ReadResult { kRead, kMissing, kNotRegular, kTooLarge, kFailed };
ReadResult ReadFile(const std::string& dosName, std::string& bytes);
// The reason a read was refused, as a message ends it ("is not a regular file"); "" for kRead.
std::string ReadProblem(ReadResult result);

// A whole-file read; false on failure. (Whole-file writes: platform/whole_file.h.)
bool ReadWholeFile(const std::string& dosName, std::string& bytes);
// Creates the directory `dosDir` when it does not exist; true when it exists afterwards.
bool MakeDirectory(const std::string& dosDir);
bool RemoveFile(const std::string& dosName);
// Makes the open file end at byte `size` when it is longer (it is flushed already); false on failure.
bool EndFileAt(std::FILE* file, int64_t size);

// A file found in a directory listing.
struct ListedFile {
  std::string base;  // its name without the extension, as on disk
  std::string name;  // its whole name as on disk: dosDir + name is that very file
};
// The files of `dosDir` whose extension is `ext` (".CAN"; compared case-insensitively), sorted by
// name without regard to case (names equal but for case in byte order).
std::vector<ListedFile> ListFiles(const std::string& dosDir, const std::string& ext);

// Splits text into lines, accepting CR LF, LF or CR line ends.
std::vector<std::string> SplitLines(const std::string& text);

// Memory still available to the program, in bytes (the host's available memory, read now).
int64_t FreeMemoryBytes();
// The same as read once, at the first call: what the checks before an allocation compare with
// (a frame is allocated at every run; the host's figure is read only once per process).
int64_t FreeMemoryBytesOnce();
// Free bytes inside the program's own heap: memory it already holds for its small data (texts,
// tables), 0 where the C library does not tell.
int64_t FreeDataBytes();

}  // namespace platform
