// A character device node of the test's own, so that a fault in the code under test never touches
// the system's devices: the null device (1,3) or the full one (1,7, every write fails with
// ENOSPC). Without the right to make nodes, a symbolic link to the system's device instead.
#pragma once
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <string>

enum class Device { kNull = 3, kFull = 7 };

inline std::string DeviceNode(const std::string& path, Device device) {
  if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, static_cast<unsigned>(device))) != 0)
    std::filesystem::create_symlink(device == Device::kNull ? "/dev/null" : "/dev/full", path);
  return path;
}
