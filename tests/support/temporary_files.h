// The temporary files a write left behind: every name below `dir` that holds ".tmp" (the writer's
// temporary files are named NAME.tmpPID beside their target).
#pragma once
#include <filesystem>
#include <string>
#include <vector>

inline std::vector<std::string> TemporaryFilesIn(const std::filesystem::path& dir) {
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (e.path().filename().string().find(".tmp") != std::string::npos) found.push_back(e.path().string());
  return found;
}
