// How many processors this process may use: the default number of workers of a sweep.
#pragma once
#include <string>
#include <vector>

namespace platform {

// The processors this process may use: those of its affinity mask, fewer when its cgroups
// (cpu.max of its own and of every group above it) give less time than that, and
// SLURM_CPUS_PER_TASK when it is set to a whole number above 0 (a Slurm job's share). At least 1.
int UsableProcessors();

// The parts, for tests. `affinity`: the processors of the affinity mask (0 when unknown);
// `cpuMaxes`: the texts of the cpu.max files found ("QUOTA PERIOD" in microseconds, or "max
// PERIOD" for no limit); `slurmCpusPerTask`: the variable's text (nullptr when unset).
int ProcessorsAllowed(int affinity, const std::vector<std::string>& cpuMaxes, const char* slurmCpusPerTask);
// The whole processors a cpu.max text allows (its quota over its period, rounded up, at least 1);
// 0 for no limit or a text that cannot be read.
int CpuMaxProcessors(const std::string& cpuMax);

}  // namespace platform
