/*
 * Gives a run its own temporary working directory filled with copies of the files it needs, and
 * removes it afterwards. Enter makes the directory, copies into it and only then switches to it;
 * the destructor switches back and deletes it. former_ and dir_ record how far Enter got, so a
 * failed attempt leaves the destructor nothing to undo.
 */
#include "platform/private_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "platform/host_files.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Copies the regular files of `from` (not its folders) into `to`; false on the first failure.
bool CopyFiles(const fs::path& from, const fs::path& to, std::error_code& ec) {
  for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    // The next increment sets ec anew, so an entry whose type cannot be read is skipped and does
    // not stop the copy.
    if (!it->is_regular_file(ec)) continue;
    fs::copy_file(it->path(), to / it->path().filename(), fs::copy_options::overwrite_existing, ec);
    if (ec) return false;
  }
  return !ec;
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

PrivateWorkingDir::~PrivateWorkingDir() {
  std::error_code ec;
  // The process leaves the directory before it is deleted.
  if (!former_.empty()) fs::current_path(former_, ec);
  RemoveTree(dir_);
}

bool PrivateWorkingDir::Enter(const std::string& tempPath, std::string& error) {
  std::error_code ec;
  const fs::path former = fs::current_path(ec);
  if (ec) {
    error = "the working directory cannot be read";
    return false;
  }
  const fs::path stock = fs::absolute(HostPath("STOCK"), ec);
  const fs::path temp = fs::absolute(tempPath.empty() ? "." : HostPath(tempPath), ec);
  dir_ = MakeTempDirectory();
  if (dir_.empty()) {
    error = "no private directory can be made in the temporary directory of the system";
    return false;
  }
  fs::create_directory(fs::path(dir_) / "STOCK", ec);
  // A missing STOCK or temporary directory is no error; its copy is skipped. STOCK needs its own
  // copy because CopyFiles does not go into folders.
  if (ec || (fs::is_directory(stock) && !CopyFiles(stock, fs::path(dir_) / "STOCK", ec)) ||
      (fs::is_directory(temp) && !CopyFiles(temp, dir_, ec))) {
    error = "the working files cannot be copied into " + dir_ + ": " + ec.message();
    RemoveTree(dir_);
    dir_.clear();
    return false;
  }
  fs::current_path(dir_, ec);
  if (ec) {
    error = "the private directory " + dir_ + " cannot be entered";
    RemoveTree(dir_);
    dir_.clear();
    return false;
  }
  // Set only after the switch has succeeded, so the destructor does not change directory after a
  // failure.
  former_ = former.string();
  return true;
}

}  // namespace platform
