// A fresh working directory with an empty STOCK\ for tests that read or write program files;
// the previous working directory is restored when the object goes away.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

class ScratchDir {
 public:
  ScratchDir() {
    old_ = std::filesystem::current_path();
    char pattern[] = "/tmp/telvanor_scratch_XXXXXX";
    dir_ = mkdtemp(pattern);
    std::filesystem::create_directory(dir_ / "STOCK");
    std::filesystem::current_path(dir_);
  }
  ~ScratchDir() {
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Writes `bytes` to `relative` (host separators) inside the directory.
  void Write(const std::string& relative, const std::string& bytes) const {
    std::ofstream(dir_ / relative, std::ios::binary) << bytes;
  }
  const std::filesystem::path& Path() const { return dir_; }

 private:
  std::filesystem::path old_, dir_;
};
