// Checks that the folders of src/ include only from their own layer or the layers below it, and
// that no two units (a header with its .cpp: "ui/form") include each other, directly or through
// others. Lists every include that runs up and every cycle of units. Usage: check_layers SRC_DIR.
// Exit status 0 when the layers hold, 1 with the faults on standard output, 2 when SRC_DIR cannot
// be read.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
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

// The project header named by an include line ("ui/form.h"), "" for another line.
std::string IncludedHeader(const std::string& line) {
  if (IncludedFolder(line).empty()) return "";
  const size_t q = line.find('"');
  return line.substr(q + 1, line.find('"', q + 1) - q - 1);
}

// The unit of a file or header path: the path without its extension ("ui/form.h" -> "ui/form").
std::string UnitOf(const std::string& path) {
  const size_t dot = path.rfind('.');
  return dot == std::string::npos || path.find('/', dot) != std::string::npos ? path : path.substr(0, dot);
}

// Units -> the units their files include.
using UnitGraph = std::map<std::string, std::set<std::string>>;

// The cycles of `graph`: one per group of units that reach each other, as a path from its first
// unit back to it ("a -> b -> a"). Tarjan's strongly connected components, then a shortest way
// round the group through its first unit.
std::vector<std::string> UnitCycles(const UnitGraph& graph) {
  std::map<std::string, int> index, low;
  std::vector<std::string> stack;
  std::set<std::string> onStack;
  std::vector<std::set<std::string>> groups;
  int next = 0;
  std::function<void(const std::string&)> visit = [&](const std::string& unit) {
    index[unit] = low[unit] = next++;
    stack.push_back(unit);
    onStack.insert(unit);
    const auto edges = graph.find(unit);
    if (edges != graph.end()) {
      for (const std::string& to : edges->second) {
        if (!index.count(to)) {
          visit(to);
          low[unit] = std::min(low[unit], low[to]);
        } else if (onStack.count(to)) {
          low[unit] = std::min(low[unit], index[to]);
        }
      }
    }
    if (low[unit] != index[unit]) return;
    std::set<std::string> group;
    for (std::string member; member != unit;) {
      member = stack.back();
      stack.pop_back();
      onStack.erase(member);
      group.insert(member);
    }
    if (group.size() > 1) groups.push_back(group);
  };
  for (const auto& [unit, edges] : graph)
    if (!index.count(unit)) visit(unit);

  std::vector<std::string> cycles;
  for (const std::set<std::string>& group : groups) {
    // Breadth first from the group's first unit, within the group, until it is reached again.
    const std::string& first = *group.begin();
    std::map<std::string, std::string> from;
    std::vector<std::string> frontier = {first};
    std::string last;
    while (last.empty() && !frontier.empty()) {
      std::vector<std::string> further;
      for (const std::string& unit : frontier) {
        for (const std::string& to : graph.at(unit)) {
          if (!group.count(to)) continue;
          if (to == first) {
            last = unit;
            break;
          }
          if (from.emplace(to, unit).second) further.push_back(to);
        }
        if (!last.empty()) break;
      }
      frontier = further;
    }
    std::vector<std::string> path = {first};
    for (std::string unit = last; unit != first; unit = from.at(unit)) path.push_back(unit);
    std::string text = first;
    for (auto it = path.rbegin(); it != path.rend(); ++it) text += " -> " + *it;
    if (group.size() > path.size()) {
      text += " (all of";
      for (const std::string& unit : group) text += " " + unit;
      text += " reach each other)";
    }
    cycles.push_back(text);
  }
  return cycles;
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
  UnitGraph units;
  for (const fs::path& file : files) {
    const fs::path rel = fs::relative(file, src);
    const std::string unit = UnitOf(rel.generic_string());
    units[unit];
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
      const std::string header = IncludedHeader(line);
      if (!header.empty() && UnitOf(header) != unit) units[unit].insert(UnitOf(header));
      const std::string target = IncludedFolder(line);
      if (target.empty()) continue;
      const int rank = Rank(target);
      if (rank <= own && rank >= 0) continue;
      std::cout << rel.string() << ":" << number << ": " << line << "   (" << folder << " includes from "
                << (rank < 0 ? "an unknown folder " + target : "the higher layer " + target) << ")\n";
      ++faults;
    }
  }
  // An included header that is not in the tree is no unit of it.
  for (auto& [unit, edges] : units)
    for (auto it = edges.begin(); it != edges.end();) it = units.count(*it) ? std::next(it) : edges.erase(it);
  const std::vector<std::string> cycles = UnitCycles(units);
  for (const std::string& cycle : cycles) std::cout << "units that include each other: " << cycle << "\n";
  if (faults) std::cout << faults << " include(s) against the layers\n";
  if (!cycles.empty()) std::cout << cycles.size() << " group(s) of units that include each other\n";
  return faults || !cycles.empty() ? 1 : 0;
}
