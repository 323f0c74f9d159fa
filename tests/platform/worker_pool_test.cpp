/*
 * Runs short commands and checks the statuses that come back, with fewer and with more workers
 * than commands.
 */
#include "platform/worker_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Shell(const std::string& script) { return {"/bin/sh", "-c", script}; }

TEST(WorkerPool, EveryCommandGivesItsStatusInTheOrderGiven) {
  // Death by a signal gives 128 plus its number, so TERM (15) gives 143; a program that cannot be
  // started and an empty command both give 127.
  const std::vector<std::vector<std::string>> commands = {
      Shell("exit 3"),
      Shell("kill -TERM $$"),
      {"/nonexistent/program"},
      Shell("test \"$(readlink /proc/$$/fd/1)\" = /dev/null"),  // standard output discarded
      Shell("! read line"),                                     // standard input empty
      {},
  };
  for (int workers : {1, 2, 8}) {
    SCOPED_TRACE(workers);
    EXPECT_EQ(platform::RunProcesses(commands, workers), (std::vector<int>{3, 128 + 15, 127, 0, 0, 127}));
  }
  EXPECT_TRUE(platform::RunProcesses({}, 4).empty());
}

TEST(WorkerPool, RunningProgramIsThisTestBinary) {
  const std::string self = platform::RunningProgram();
  ASSERT_FALSE(self.empty());
  // A search rather than equality, since directories may precede the name.
  EXPECT_NE(self.find("telvanor_tests"), std::string::npos) << self;
}

}  // namespace
