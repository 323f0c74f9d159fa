/*
 * Checks how the number of usable processors is worked out, from one cgroup limit text up to the
 * smallest of all limits. The two calculations take their inputs as arguments, so tables cover
 * them; UsableProcessors depends on the machine and is only held to a range.
 */
#include "platform/processors.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using platform::CpuMaxProcessors;
using platform::ProcessorsAllowed;

TEST(Processors, ACpuMaxGivesItsQuotaOverItsPeriodRoundedUp) {
  const struct {
    const char* text;
    // 0 means no limit, which malformed text, a zero period and a negative quota give too; 150000
    // / 100000 = 1.5 rounds up to 2.
    int processors;
  } cases[] = {
      {"max 100000", 0},     {"200000 100000", 2}, {"150000 100000", 2}, {"50000 100000", 1},
      {"1000 1000\n", 1},    {"", 0},              {"abc 100000", 0},    {"100000 0", 0},
      {"-100000 100000", 0}, {"400000 100000", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CpuMaxProcessors(c.text), c.processors);
  }
}

TEST(Processors, TheSmallestOfAffinityCgroupsAndSlurmShare) {
  const struct {
    int affinity;
    std::vector<std::string> cpuMaxes;
    // Null stands for an unset variable.
    const char* slurm;
    // At least 1, even for an affinity of 0.
    int expected;
  } cases[] = {
      {15, {}, nullptr, 15},
      {15, {"max 100000"}, nullptr, 15},
      {15, {"max 100000", "300000 100000"}, nullptr, 3},  // a group above limits it
      {15, {"250000 100000", "max 100000"}, nullptr, 3},
      {4, {"800000 100000"}, nullptr, 4},  // more time than processors
      {15, {}, "6", 6},
      {4, {}, "6", 4},
      {15, {"200000 100000"}, "6", 2},
      {15, {}, "", 15},
      {15, {}, "0", 15},
      {15, {}, "two", 15},
      {0, {}, nullptr, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.affinity) + " " + (c.slurm ? c.slurm : "unset"));
    EXPECT_EQ(ProcessorsAllowed(c.affinity, c.cpuMaxes, c.slurm), c.expected);
  }
}

TEST(Processors, ThisProcessMayUseAtLeastOneAndNoMoreThanTheMachineHas) {
  const int n = platform::UsableProcessors();
  EXPECT_GE(n, 1);
  EXPECT_LE(n, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
}

}  // namespace
