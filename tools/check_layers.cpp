// Checks that the folders of src/ include only from their own layer or the layers below it, and
// lists every include that runs up. Usage: check_layers SRC_DIR. Exit status 0 when the layers hold,
// 1 with the offending lines on standard output, 2 when SRC_DIR cannot be read.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The layers from the bottom up. A file of src/<folder>/ may include "<other>/..." only when other
// is not above folder. main.cpp is the top.
const std::vector<std::string> kLayers = {
    "base",  "figures",  "state",   "platform", "frontends", "dsp",    "ui",   "frame",
    "store", "graphics", "modules", "library",  "canal",     "driver", "main",
};

int Rank(const std::string& folder) {
  auto it = std::find(kLayers.begin(), kLayers.end(), folder);
  return it == kLayers.end() ? -1 : static_cast<int>(it - kLayers.begin());
}

// The folder of a project include ("ui/form.h" -> "ui"), "" for another include line.
std::string IncludedFolder(const std::string& line) {
  size_t p = line.find_first_not_of(" \t");
  if (p == std::string::npos || line.compare(p, 8, "#include") != 0) return "";
  size_t q = line.find('"', p);
  if (q == std::string::npos) return "";
  size_t slash = line.find('/', q);
  size_t end = line.find('"', q + 1);
  if (slash == std::string::npos || end == std::string::npos || slash > end) return "";
  return line.substr(q + 1, slash - q - 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: check_layers SRC_DIR\n";
    return 2;
  }
  const fs::path src = argv[1];
  std::error_code ec;
  if (!fs::is_directory(src, ec)) {
    std::cerr << "check_layers: " << src.string() << " is not a directory\n";
    return 2;
  }
  int faults = 0;
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(src, ec))
    if (e.is_regular_file() && (e.path().extension() == ".cpp" || e.path().extension() == ".h"))
      files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const fs::path rel = fs::relative(file, src);
    const std::string folder = rel.has_parent_path() ? rel.begin()->string() : "main";
    const int own = Rank(folder);
    if (own < 0) {
      std::cout << rel.string() << ": folder \"" << folder << "\" has no place in the layers\n";
      ++faults;
      continue;
    }
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const std::string target = IncludedFolder(line);
      if (target.empty()) continue;
      const int rank = Rank(target);
      if (rank <= own && rank >= 0) continue;
      std::cout << rel.string() << ":" << number << ": " << line << "   (" << folder << " includes from "
                << (rank < 0 ? "an unknown folder " + target : "the higher layer " + target) << ")\n";
      ++faults;
    }
  }
  if (faults) std::cout << faults << " include(s) against the layers\n";
  return faults ? 1 : 0;
}
