#include "platform/private_dir.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

#include "platform/directory_lock.h"
#include "platform/host_files.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr long long kNsPerSecond = 1000000000LL;
// Far more than the few milliseconds by which the file system's clock lags behind the system's.
constexpr long long kClockMarginNs = kNsPerSecond / 10;

long long MtimeNs(const struct stat& st) {
  return static_cast<long long>(st.st_mtim.tv_sec) * kNsPerSecond + st.st_mtim.tv_nsec;
}

long long NowNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long long>(now.tv_sec) * kNsPerSecond + now.tv_nsec;
}

std::string Upper(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// The names of the entries of `dir` (none when it cannot be read); an entry may be gone by the
// time it is looked at.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The bytes of the host file `path` (a regular file of at most kMaxReadBytes; a symbolic link
// followed only when `follow`) and what it is, into `st`; false when it cannot be read whole.
bool ReadBytes(const std::string& path, bool follow, std::string& bytes, struct stat& st) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
  if (fd < 0) return false;
  bool whole = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxReadBytes;
  const size_t size = whole ? static_cast<size_t>(st.st_size) : 0;
  bytes.resize(size + 1);  // one more: a file that grew is seen
  size_t got = 0;
  while (whole) {
    if (got == bytes.size()) bytes.resize(2 * got);
    const size_t asked = bytes.size() - got;
    const ssize_t n = read(fd, bytes.data() + got, asked);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      whole = n == 0;
      break;
    }
    got += static_cast<size_t>(n);
    whole = got <= static_cast<size_t>(kMaxReadBytes);
    if (static_cast<size_t>(n) < asked && got == size) break;  // (a regular file reads short only at its end)
  }
  close(fd);
  bytes.resize(got);
  return whole;
}

// Writes `bytes` whole to `fd`; false on failure.
bool WriteAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Whether `path` is a regular file now (following a symlink).
bool IsRegular(const fs::path& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string MakeTempDirectory() {
  std::error_code ec;
  std::string pattern = (fs::temp_directory_path(ec) / "telvanor-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so pattern then holds the real name.
  if (ec || !mkdtemp(pattern.data())) return "";
  return pattern;
}

void RemoveTree(const std::string& dir) {
  std::error_code ec;
  // An empty name, as left by a failed MakeTempDirectory, is ignored.
  if (!dir.empty()) fs::remove_all(dir, ec);
}

bool MakeDirectories(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  // The result rests on this test because create_directories also returns false when the directory
  // was already there.
  return fs::is_directory(dir, ec);
}

bool IsRunInput(const std::string& name) {
  static const std::set<std::string> kScratch = {"NBW", "SIGNAL", "FILTER", "TRANS_F", "TRANS_S", "IRF"};
  const std::string upper = Upper(name);
  return kScratch.count(upper) > 0 || (upper.size() > 4 && upper.compare(upper.size() - 4, 4, ".SIG") == 0);
}

PrivateWorkingDir::~PrivateWorkingDir() { Discard(); }

void PrivateWorkingDir::Leave() {
  std::error_code ec;
  if (!former_.empty()) fs::current_path(former_, ec);
  former_.clear();
}

void PrivateWorkingDir::Discard() {
  Leave();
  watch_.Stop();
  RemoveTree(dir_);
  dir_.clear();
  copied_.clear();
}

// Copies `source` to `relative` in the copy (its modification time kept) and records it; true
// also when the source has vanished (nothing is copied), false when the copy fails.
bool PrivateWorkingDir::CopyIn(std::string source, const std::string& relative) {
  copied_.erase(relative);
  const fs::path target = fs::path(dir_) / relative;
  std::error_code ec;
  fs::remove_all(target, ec);
  struct stat from {};
  if (stat(source.c_str(), &from) != 0 || !S_ISREG(from.st_mode)) return true;  // gone, or no longer a file
  fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
  if (ec) return !IsRegular(source);  // vanished while it was read
  const timespec times[2] = {from.st_atim, from.st_mtim};
  struct stat to {};
  if (utimensat(AT_FDCWD, target.c_str(), times, 0) != 0 || stat(target.c_str(), &to) != 0) return false;
  copied_[relative] = {source, static_cast<unsigned long long>(to.st_ino), static_cast<unsigned long long>(to.st_size),
                       MtimeNs(to), to.st_mode};
  if (watch_.Watching()) watch_.Watch(target.string(), relative);
  return true;
}

// The copy of `relative`, a file of the source that a run wrote, made again what its source is
// now without making a new file: its bytes written over when they differ, its times set back.
// Copied again when the source is no longer what it was copied from in kind (or cannot be read).
bool PrivateWorkingDir::WriteBack(const std::string& relative) {
  Copied& copy = copied_.at(relative);
  const std::string target = dir_ + "/" + relative;
  struct stat from {}, to {};
  if (!ReadBytes(copy.source, true, sourceBytes_, from) || from.st_mode != copy.mode ||
      !ReadBytes(target, false, copyBytes_, to))
    return CopyIn(copy.source, relative);
  if (sourceBytes_ != copyBytes_) {
    // Written over where it is, cut only when longer: its blocks are kept, not freed and taken again.
    const int fd = open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return CopyIn(copy.source, relative);
    const bool written = WriteAll(fd, sourceBytes_) &&
                         (copyBytes_.size() <= sourceBytes_.size() || ftruncate(fd, static_cast<off_t>(sourceBytes_.size())) == 0);
    if (close(fd) != 0 || !written) return CopyIn(copy.source, relative);
  }
  const timespec times[2] = {from.st_atim, from.st_mtim};
  if (utimensat(AT_FDCWD, target.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) return CopyIn(copy.source, relative);
  // (A file system that keeps coarser times than these makes the copy look changed: looked at again.)
  copy.size = sourceBytes_.size();
  copy.mtimeNs = MtimeNs(from);
  return true;
}

// The entry `relative` of the copy (a file or folder directly in it or in its STOCK/) made what
// it was when the copy was made: removed when a run made it, put back from its source when a run
// changed or removed it.
bool PrivateWorkingDir::Restore(const std::string& relative) {
  const fs::path target = fs::path(dir_) / relative;
  struct stat st {};
  const bool present = lstat(target.c_str(), &st) == 0;
  const auto it = copied_.find(relative);
  if (it == copied_.end()) {
    std::error_code ec;
    const bool leftLock = relative == kLockFileName && present && S_ISREG(st.st_mode) && st.st_size == 0 && st.st_nlink == 1;
    if (present && !leftLock) fs::remove_all(target, ec);
    return true;
  }
  const bool sameFile = present && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
                        static_cast<unsigned long long>(st.st_ino) == it->second.inode && st.st_mode == it->second.mode;
  return sameFile ? WriteBack(relative) : CopyIn(it->second.source, relative);
}

// Every entry of the copy looked at, as when what the runs changed is not known.
bool PrivateWorkingDir::PutBackAll() {
  std::set<std::string> seen;
  const fs::path dir(dir_);
  std::error_code ec;
  fs::create_directory(dir / "STOCK", ec);
  std::vector<std::string> present;
  for (const std::string& name : Names(dir))
    if (name != "STOCK") present.push_back(name);
  for (const std::string& name : Names(dir / "STOCK")) present.push_back("STOCK/" + name);
  for (const std::string& relative : present) {
    const auto it = copied_.find(relative);
    if (it != copied_.end()) {
      seen.insert(relative);
      struct stat st {};
      // A file copied within a moment of a change to its source is looked at every time: the
      // file system's coarse clock may give a run's change to the copy the source's time.
      const bool same = lstat((dir / relative).c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                        static_cast<unsigned long long>(st.st_ino) == it->second.inode &&
                        static_cast<unsigned long long>(st.st_size) == it->second.size &&
                        MtimeNs(st) == it->second.mtimeNs && it->second.mtimeNs < madeNs_ - kClockMarginNs;
      if (same) continue;
    }
    if (!Restore(relative)) return false;
  }
  std::vector<std::string> missing;
  for (const auto& entry : copied_)
    if (!seen.count(entry.first)) missing.push_back(entry.first);
  for (const std::string& relative : missing)
    if (!Restore(relative)) return false;
  return true;
}

// The copy's folders and files watched afresh; without a watch every entry looks at everything.
void PrivateWorkingDir::Watch() {
  watch_.Stop();
  bool watched = watch_.Watch(dir_, "") && watch_.Watch(dir_ + "/STOCK", "STOCK/");
  for (const auto& entry : copied_) watched = watched && watch_.Watch(dir_ + "/" + entry.first, entry.first);
  if (!watched) watch_.Stop();
}

bool PrivateWorkingDir::PutBack() {
  std::set<std::string> changed;
  if (!watch_.Changed(changed) || changed.count("STOCK")) {
    if (!PutBackAll()) return false;
    Watch();
    return true;
  }
  for (const std::string& relative : changed)
    if (!Restore(relative)) return false;
  std::set<std::string> ours;  // what putting back reported of itself
  if (!watch_.Changed(ours)) watch_.Stop();
  return true;
}

bool PrivateWorkingDir::Make(const std::string& tempPath, std::string& error) {
  Discard();
  std::error_code ec;
  const fs::path stock = fs::absolute(HostPath("STOCK"), ec);
  const fs::path temp = fs::absolute(tempPath.empty() ? "." : HostPath(tempPath), ec);
  dir_ = MakeTempDirectory();
  if (dir_.empty()) {
    error = "no private directory can be made in the temporary directory of the system";
    return false;
  }
  tempPath_ = tempPath;
  madeNs_ = NowNs();
  bool copiedAll = fs::create_directory(fs::path(dir_) / "STOCK", ec);
  // A file being written is a name with ".tmp" and a process number after it: never a run's input.
  for (const std::string& name : Names(stock))
    if (name.find(".tmp") == std::string::npos)
      copiedAll = copiedAll && CopyIn((stock / name).string(), "STOCK/" + name);
  for (const std::string& name : Names(temp))
    if (IsRunInput(name)) copiedAll = copiedAll && CopyIn((temp / name).string(), name);
  if (!copiedAll) {
    error = "the working files cannot be copied into " + dir_;
    Discard();
    return false;
  }
  Watch();
  return true;
}

bool PrivateWorkingDir::Enter(const std::string& tempPath, std::string& error) {
  Leave();
  std::error_code ec;
  const fs::path former = fs::current_path(ec);
  if (ec) {
    error = "the working directory cannot be read";
    return false;
  }
  const bool reuse = !dir_.empty() && tempPath == tempPath_ && fs::is_directory(dir_, ec);
  if (reuse && !PutBack()) {
    error = "the private directory " + dir_ + " cannot be put back as it was made";
    Discard();
    return false;
  }
  if (!reuse && !Make(tempPath, error)) return false;
  fs::current_path(dir_, ec);
  if (ec) {
    error = "the private directory " + dir_ + " cannot be entered";
    Discard();
    return false;
  }
  former_ = former.string();
  return true;
}

}  // namespace platform
