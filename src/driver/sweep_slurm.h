// The job-array scripts for Slurm's sbatch that make the printed runs of a sweep on a cluster:
// the job lines embedded, task i of an array making line i; a sweep of more runs than one array
// may hold (the cluster's MaxArraySize) is split into several scripts.
#pragma once
#include <string>
#include <vector>

// Slurm's default MaxArraySize: array indices go from 0 to 1000.
constexpr int kSlurmMaxArraySize = 1001;

struct SlurmScript {
  std::string path;  // host path
  std::string text;  // a POSIX shell script with #SBATCH lines
};

// The scripts for the job lines `lines` (run k is lines[k - 1]) on a cluster whose MaxArraySize is
// `maxArraySize` (at least 2; an array holds at most maxArraySize - 1 tasks, indices 1 on): `path`
// for the first, with "-2", "-3", ... before its extension for the others. Each task's output goes
// to slurm-JOB_TASK.out in `logDir` when that path can stand in an #SBATCH line (no blank, quote
// or "%"), to Slurm's default place otherwise. The jobs are named telvanor-`canal`.
std::vector<SlurmScript> SlurmScripts(const std::string& path, const std::vector<std::string>& lines,
                                      int maxArraySize, const std::string& logDir, const std::string& canal);
