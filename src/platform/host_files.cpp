/*
 * Maps DOS-style names (backslashes, any case) onto a case-sensitive host file system, and reads,
 * lists and removes files through that mapping. HostPath does the mapping one directory at a time
 * with MatchInDirectory; FileExists and ReadFile try the name as spelled first and fall back to
 * it. A name without a match keeps its spelling, so the same path also serves for files still to
 * be created. Failures are reported through return values. The memory figures at the end are
 * independent of the rest.
 */
#include "platform/host_files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <malloc.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>


namespace platform {

namespace {

bool IsDirectory(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0;
}

// The part of a file name before its last dot (the whole name when it has none).
std::string BaseOf(const std::string& name) {
  size_t dot = name.rfind('.');
  // A leading dot does not start an extension, so ".x" is its own base name.
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Finds `name` in directory `dir` ignoring case; returns the name as on disk, or `name` itself.
// Among several names that differ only in case the exact one wins, then one whose base name is
// exact (the program adds its extensions in capitals), then the first in byte order.
std::string MatchInDirectory(const std::string& dir, const std::string& name) {
  // An exact hit needs no directory scan.
  if (Exists(dir + "/" + name)) return name;
  DIR* d = opendir(dir.c_str());
  if (!d) return name;
  std::string found;
  bool baseExact = false;
  const std::string base = BaseOf(name);
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) != 0) continue;
    const std::string candidate = e->d_name;
    const bool exactBase = BaseOf(candidate) == base;
    // The order in which readdir returns names is unspecified, so candidates are ranked. Looking
    // for "Pos.DAT" among "POS.dat" and "Pos.dat", the second wins on its exact base although the
    // first comes earlier in byte order.
    if (found.empty() || (exactBase && !baseExact) || (exactBase == baseExact && candidate < found)) {
      found = candidate;
      baseExact = exactBase;
    }
  }
  closedir(d);
  return found.empty() ? name : found;
}

}  // namespace

std::string ExactPath(const std::string& dosName) {
  std::string p = dosName;
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

std::string HostPath(const std::string& dosName) {
  std::string cur = !dosName.empty() && (dosName[0] == '/' || dosName[0] == '\\') ? "/" : "";
  std::string part;
  for (size_t i = 0; i <= dosName.size(); ++i) {
    // A separator is imagined after the last character so that the final part is resolved by the
    // same code as the others.
    char c = i < dosName.size() ? dosName[i] : '/';
    if (c != '\\' && c != '/') {
      part += c;
      continue;
    }
    if (part.empty()) continue;
    // Each part is searched in the directory already resolved, since the next search needs that
    // directory's real name. "." and ".." are taken as they are.
    std::string onDisk = part == "." || part == ".." ? part : MatchInDirectory(cur.empty() ? "." : cur, part);
    cur = cur.empty() ? onDisk : cur == "/" ? "/" + onDisk : cur + "/" + onDisk;
    part.clear();
  }
  return cur;
}

bool FileExists(const std::string& dosName) {
  struct stat st {};
  // When the exact spelling names a directory the answer is false at once, with no search for a
  // file in another case.
  if (!dosName.empty() && stat(ExactPath(dosName).c_str(), &st) == 0) return !S_ISDIR(st.st_mode);
  std::string p = HostPath(dosName);
  return stat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool IsPlainName(const std::string& name) {
  if (name.empty() || name.size() > 8) return false;
  static const char* kExtra = "@#^{}()!$&-_'~%";
  // Read as unsigned because isalnum is undefined for negative values. A dot or a path separator
  // is refused, being neither alphanumeric nor in kExtra.
  for (unsigned char c : name)
    if (!std::isalnum(c) || c >= 128) {
      if (c >= 128 || !std::strchr(kExtra, c)) return false;
    }
  return true;
}

ReadResult ReadFile(const std::string& dosName, std::string& bytes) {
  // Opened without waiting, so that a FIFO without a writer does not block the open itself.
  constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
  int fd = dosName.empty() ? -1 : open(ExactPath(dosName).c_str(), kFlags);
  // The search ignoring case runs only when the exact name is missing. A file that exists but
  // can't be opened is reported as failed, not replaced by a similarly named one.
  if (fd < 0 && (dosName.empty() || errno == ENOENT || errno == ENOTDIR)) fd = open(HostPath(dosName).c_str(), kFlags);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadResult::kMissing : ReadResult::kFailed;
  struct stat st {};
  ReadResult result = ReadResult::kRead;
  // The open descriptor is examined, not the path, so the file checked is the one that gets read.
  if (fstat(fd, &st) != 0) {
    result = ReadResult::kFailed;
  } else if (!S_ISREG(st.st_mode)) {
    result = ReadResult::kNotRegular;
  } else if (st.st_size > kMaxReadBytes) {
    result = ReadResult::kTooLarge;
  }
  std::string data;
  while (result == ReadResult::kRead) {
    char buffer[65536];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) result = ReadResult::kFailed;
    if (got <= 0) break;
    data.append(buffer, static_cast<size_t>(got));
    if (static_cast<int64_t>(data.size()) > kMaxReadBytes) result = ReadResult::kTooLarge;  // grew meanwhile
  }
  close(fd);
  // `bytes` changes only on full success; after any failure the caller still has its old contents.
  if (result == ReadResult::kRead) bytes.swap(data);
  return result;
}

std::string ReadProblem(ReadResult result) {
  switch (result) {
    case ReadResult::kRead:
      return "";
    case ReadResult::kMissing:
      return "not found";
    case ReadResult::kNotRegular:
      return "is not a regular file";
    case ReadResult::kTooLarge:
      return "is too large (more than " + std::to_string(kMaxReadBytes >> 20) + " MB)";
    case ReadResult::kFailed:
      break;
  }
  return "cannot be read";
}

bool ReadWholeFile(const std::string& dosName, std::string& bytes) {
  return ReadFile(dosName, bytes) == ReadResult::kRead;
}

bool MakeDirectory(const std::string& dosDir) {
  const std::string dir = HostPath(dosDir);
  // An empty path means the working directory, which needs no creating.
  if (dir.empty() || IsDirectory(dir)) return true;
  // The second check accepts a directory that another program made in between. Only the last part
  // is created, so its parent must exist.
  return mkdir(dir.c_str(), 0777) == 0 || IsDirectory(dir);
}

// The name is matched ignoring case, so a file spelled differently may be the one removed;
// remove() also deletes an empty directory.
bool RemoveFile(const std::string& dosName) { return std::remove(HostPath(dosName).c_str()) == 0; }

bool EndFileAt(std::FILE* file, int64_t size) {
  struct stat st {};
  const int fd = fileno(file);
  if (fd < 0 || fstat(fd, &st) != 0) return false;
  // Only shortens: a file already at or below `size` is left alone. The size is that of the
  // descriptor, so bytes still in the stream's buffer are not counted.
  return st.st_size <= size || ftruncate(fd, static_cast<off_t>(size)) == 0;
}

std::vector<ListedFile> ListFiles(const std::string& dosDir, const std::string& ext) {
  std::vector<ListedFile> files;
  std::string dir = HostPath(dosDir);
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return files;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    // A name that is nothing but the extension is skipped. With ".DAT", "pos.dat" is listed as
    // "pos" together with its full name.
    if (n.size() <= ext.size() || strcasecmp(n.c_str() + n.size() - ext.size(), ext.c_str()) != 0) continue;
    if (!IsDirectory((dir.empty() ? "" : dir + "/") + n)) files.push_back({n.substr(0, n.size() - ext.size()), n});
  }
  closedir(d);
  std::sort(files.begin(), files.end(), [](const ListedFile& a, const ListedFile& b) {
    const int folded = strcasecmp(a.name.c_str(), b.name.c_str());
    // Names equal but for case fall back to byte order, which keeps the listing the same on each
    // call.
    return folded != 0 ? folded < 0 : a.name < b.name;
  });
  return files;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  const size_t n = text.size();
  size_t start = 0;  // first character of the line being read
  for (size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    lines.emplace_back(text, start, i - start);
    // CR LF counts as one line end, a lone CR or LF as one each: "a\r\nb\n\nc" gives "a", "b", ""
    // and "c".
    if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Text that ends with a line end adds no empty last line.
  if (start < n) lines.emplace_back(text, start, n - start);
  return lines;
}

int64_t FreeMemoryBytes() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  int64_t value = 0;
  std::string unit;
  // Expects three fields per entry, the value in kB. If the key is not found, the free page count
  // below is used, which leaves out reclaimable cache.
  while (in >> key >> value >> unit)
    if (key == "MemAvailable:") return value * 1024;
  long pages = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
  return pages > 0 && size > 0 ? static_cast<int64_t>(pages) * size : 0;
}

int64_t FreeMemoryBytesOnce() {
  // Measured at the first call and kept, so later calls don't see memory change.
  static const int64_t available = FreeMemoryBytes();
  return available;
}

int64_t FreeDataBytes() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  // Free bytes malloc already holds from the system; builds without mallinfo2 report 0.
  return static_cast<int64_t>(mallinfo2().fordblks);
#else
  return 0;
#endif
}

}  // namespace platform
