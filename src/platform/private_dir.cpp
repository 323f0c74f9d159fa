#include "platform/private_dir.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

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

// Whether `path` is a regular file now (following a symlink).
bool IsRegular(const fs::path& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string MakeTempDirectory() {
  std::error_code ec;
  std::string pattern = (fs::temp_directory_path(ec) / "telvanor-XXXXXX").string();
  if (ec || !mkdtemp(pattern.data())) return "";
  return pattern;
}

void RemoveTree(const std::string& dir) {
  std::error_code ec;
  if (!dir.empty()) fs::remove_all(dir, ec);
}

bool MakeDirectories(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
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
                       MtimeNs(to)};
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
  return true;
}

bool PrivateWorkingDir::PutBack() {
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
    if (it == copied_.end()) {
      fs::remove_all(dir / relative, ec);  // made by a run
      continue;
    }
    seen.insert(relative);
    struct stat st {};
    // A file copied within a moment of a change to its source is copied again every time: the
    // file system's coarse clock may give a run's change to the copy the source's time.
    const bool same = lstat((dir / relative).c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                      static_cast<unsigned long long>(st.st_ino) == it->second.inode &&
                      static_cast<unsigned long long>(st.st_size) == it->second.size &&
                      MtimeNs(st) == it->second.mtimeNs && it->second.mtimeNs < madeNs_ - kClockMarginNs;
    if (!same && !CopyIn(it->second.source, relative)) return false;
  }
  std::vector<std::pair<std::string, std::string>> missing;
  for (const auto& [relative, copy] : copied_)
    if (!seen.count(relative)) missing.emplace_back(relative, copy.source);
  for (const auto& [relative, source] : missing)
    if (!CopyIn(source, relative)) return false;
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
