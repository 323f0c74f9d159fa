/*
 * Gathers the limits on this process's processors and keeps the smallest. UsableProcessors reads
 * the affinity mask, the cgroup files and the Slurm variable, then passes them to
 * ProcessorsAllowed, which starts from the mask and only lowers the count. A quota or Slurm text
 * that cannot be read sets no limit.
 */
#include "platform/processors.h"

#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

// A whole number of at most 9 digits above 0, else 0.
long long WholeNumber(const std::string& text) {
  // Nine digits fit an int, so the later casts cannot overflow; "max" has no digits and gives 0.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::atoll(text.c_str());
}

// The cpu.max texts of the cgroup v2 groups of this process, its own first, then those above it.
std::vector<std::string> CpuMaxes() {
  std::ifstream groups("/proc/self/cgroup");
  std::string line, path;
  while (std::getline(groups, line))
    if (line.rfind("0::", 0) == 0) path = line.substr(3);
  std::vector<std::string> texts;
  if (path.empty()) return texts;
  for (;;) {
    std::ifstream file("/sys/fs/cgroup" + (path == "/" ? std::string() : path) + "/cpu.max");
    std::string text;
    if (file && std::getline(file, text)) texts.push_back(text);
    if (path == "/" || path.empty()) return texts;
    const size_t slash = path.rfind('/');
    // Goes up one group: "/a/b" becomes "/a", then "/", which is read last and ends the loop.
    path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
  }
}

}  // namespace

int CpuMaxProcessors(const std::string& cpuMax) {
  std::istringstream in(cpuMax);
  std::string quota, period;
  in >> quota >> period;
  const long long q = WholeNumber(quota), p = WholeNumber(period);
  if (q == 0 || p == 0) return 0;
  // "150000 100000" gives (150000 + 99999) / 100000 = 2.
  const long long whole = (q + p - 1) / p;
  return whole < 1 ? 1 : static_cast<int>(whole);
}

int ProcessorsAllowed(int affinity, const std::vector<std::string>& cpuMaxes, const char* slurmCpusPerTask) {
  int n = affinity > 0 ? affinity : 1;
  for (const std::string& text : cpuMaxes) {
    const int limit = CpuMaxProcessors(text);
    if (limit > 0 && limit < n) n = limit;
  }
  if (slurmCpusPerTask) {
    const long long slurm = WholeNumber(slurmCpusPerTask);
    if (slurm > 0 && slurm < n) n = static_cast<int>(slurm);
  }
  return n;
}

int UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  int affinity = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
  // The mask call fails when the kernel's mask is larger than cpu_set_t; should sysconf give -1 as
  // well, ProcessorsAllowed counts 1.
  if (affinity <= 0) affinity = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
  return ProcessorsAllowed(affinity, CpuMaxes(), std::getenv("SLURM_CPUS_PER_TASK"));
}

}  // namespace platform
