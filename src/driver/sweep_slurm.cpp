/*
 * Turns the job lines of a sweep into Slurm job-array scripts, held as text with their paths;
 * nothing is written to disk here. SlurmScripts cuts the lines into consecutive slices of at most
 * maxArraySize - 1 and builds for each a shell case statement keyed on the task index. The helpers
 * name the later scripts and decide whether the log folder can be put in a directive.
 */
#include "driver/sweep_slurm.h"

#include <algorithm>

namespace {

// `path` with "-k" before its extension (the dot of the last path item), for k above 1.
std::string NumberedPath(const std::string& path, size_t k) {
  if (k == 1) return path;
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot that starts the last path item is no extension: "out/run.sh" becomes "out/run-2.sh", but
  // "out/.sweep" becomes "out/.sweep-2".
  const bool extension = dot != std::string::npos && dot > 0 && (slash == std::string::npos || dot > slash + 1);
  const std::string suffix = "-" + std::to_string(k);
  return extension ? path.substr(0, dot) + suffix + path.substr(dot) : path + suffix;
}

bool FitsAnSbatchLine(const std::string& text) {
  return !text.empty() && text.find_first_of(" \t\n\r\"'%\\") == std::string::npos;
}

}  // namespace

std::vector<SlurmScript> SlurmScripts(const std::string& path, const std::vector<std::string>& lines,
                                      int maxArraySize, const std::string& logDir, const std::string& canal) {
  // The floor of 2 keeps perArray at least 1, so the division below is defined. With 1001 and 2500
  // lines, perArray is 1000 and arrays is 3, the last holding 500 tasks; no lines give no scripts.
  const size_t perArray = static_cast<size_t>(std::max(maxArraySize, 2) - 1);
  const size_t arrays = (lines.size() + perArray - 1) / perArray;
  std::vector<SlurmScript> scripts;
  for (size_t a = 1; a <= arrays; ++a) {
    const size_t first = (a - 1) * perArray;  // index in `lines` of the array's task 1
    const size_t count = std::min(perArray, lines.size() - first);
    std::string t = "#!/bin/sh\n";
    t += "# Runs " + std::to_string(first + 1) + " to " + std::to_string(first + count) + " of the sweep of " + canal +
         " (job array " + std::to_string(a) + " of " + std::to_string(arrays) + "): task i makes the i-th run below.\n";
    t += "#SBATCH --job-name=telvanor-" + canal + "\n";
    t += "#SBATCH --array=1-" + std::to_string(count) + "\n";
    t += "#SBATCH --ntasks=1\n#SBATCH --cpus-per-task=1\n";
    if (FitsAnSbatchLine(logDir)) t += "#SBATCH --output=" + logDir + "/slurm-%A_%a.out\n";
    t += "case \"$SLURM_ARRAY_TASK_ID\" in\n";
    // Task numbers restart at 1 in each array, hence the offset by `first`. The line goes in
    // verbatim and the shell parses it, so any quoting must already be in it.
    for (size_t i = 1; i <= count; ++i) t += std::to_string(i) + ") " + lines[first + i - 1] + " ;;\n";
    t += "*) echo \"telvanor: task $SLURM_ARRAY_TASK_ID is not in this job array (1 to " + std::to_string(count) +
         ")\" >&2; exit 2 ;;\n";
    t += "esac\n";
    scripts.push_back({NumberedPath(path, a), t});
  }
  return scripts;
}
