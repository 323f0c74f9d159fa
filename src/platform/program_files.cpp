#include "platform/program_files.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host_files.h"

namespace platform {

namespace {

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder of the running executable, "" when the system does not tell.
std::string ExecutableDir() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  std::string exe(path, static_cast<size_t>(n));
  const size_t slash = exe.rfind('/');
  return slash == std::string::npos ? "" : exe.substr(0, slash);
}

// True when `a` and `b` name the same existing folder.
bool SameFolder(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::vector<std::string> FindShareDirs() {
  std::vector<std::string> dirs;
  const std::string exeDir = ExecutableDir();
  if (exeDir.empty()) return dirs;
  const std::string installed = exeDir + "/../share/telvanor";
  if (IsFolder(installed)) dirs.push_back(installed);
#if defined(TELVANOR_BUILD_DIR) && defined(TELVANOR_SOURCE_DIR)
  // A program of the build folder (the program, its tests) also reads what the build made and the
  // files of the source tree it was built from.
  if (SameFolder(exeDir, TELVANOR_BUILD_DIR)) {
    for (const char* dir : {TELVANOR_BUILD_DIR "/share", TELVANOR_SOURCE_DIR "/share"})
      if (IsFolder(dir)) dirs.push_back(dir);
  }
#endif
  return dirs;
}

std::vector<std::string>& ShareDirs() {
  static std::vector<std::string> dirs = FindShareDirs();
  return dirs;
}

}  // namespace

std::vector<std::string> ProgramShareDirs() { return ShareDirs(); }

void SetProgramShareDirs(const std::vector<std::string>& dirs) { ShareDirs() = dirs; }

std::string ProgramFile(const std::string& name) {
  if (FileExists(name)) return name;
  for (const std::string& dir : ProgramShareDirs())
    if (FileExists(dir + "/" + name)) return HostPath(dir + "/" + name);
  return name;
}

std::string ExampleStockDir() {
  for (const std::string& dir : ProgramShareDirs()) {
    const std::string stock = HostPath(dir + "/STOCK");
    if (IsFolder(stock)) return stock;
  }
  return "";
}

}  // namespace platform
