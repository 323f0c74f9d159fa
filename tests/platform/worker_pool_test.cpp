/*
 * Runs a list of commands, then numbered work in forked copies of this process, with 1, 2 and 8
 * workers, and expects the same status list each time. Checks made inside a child reach the test
 * only as its exit status, 0 for held.
 */
#include "platform/worker_pool.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Shell(const std::string& script) { return {"/bin/sh", "-c", script}; }

TEST(WorkerPool, EveryCommandGivesItsStatusInTheOrderGiven) {
  // Inside $(...), $$ is still the outer shell's process, so readlink sees the output the command
  // was given, not the substitution's pipe.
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
    // A command ended by a signal gives 128 plus its number, 143 for SIGTERM; a missing program
    // and an empty command both give 127.
    EXPECT_EQ(platform::RunProcesses(commands, workers), (std::vector<int>{3, 128 + 15, 127, 0, 0, 127}));
  }
  EXPECT_TRUE(platform::RunProcesses({}, 4).empty());
}

// Copies of this process: each runs its work with the environment given, standard input and
// output on /dev/null, and ends with its status; an exception ends it without coming back here.
TEST(WorkerPool, ForkedWorkGivesItsStatusInTheOrderGiven) {
  const auto work = [&](int k) -> int {
    switch (k) {
      case 0: return 3;
      case 1: raise(SIGTERM); return 0;
      case 2: throw std::runtime_error("fails");
      // An unset variable is a null pointer, which std::string must not be built from.
      case 3: return std::string(getenv("TELVANOR_WORKER_TEST") ? getenv("TELVANOR_WORKER_TEST") : "") == "set" ? 0 : 1;
      case 4: {
        char path[64] = {};
        // readlink writes no terminating zero; the zeroed buffer, filled one byte short, supplies
        // it.
        return readlink("/proc/self/fd/1", path, sizeof path - 1) > 0 && std::string(path) == "/dev/null" ? 0 : 1;
      }
      default: {
        char c = 0;
        return read(STDIN_FILENO, &c, 1) == 0 ? 0 : 1;
      }
    }
  };
  for (int workers : {1, 2, 8}) {
    SCOPED_TRACE(workers);
    const std::vector<int> statuses = platform::RunForked(6, workers, work, {"TELVANOR_WORKER_TEST=set"});
    EXPECT_EQ(statuses, (std::vector<int>{3, 128 + SIGTERM, platform::kForkedWorkFailed, 0, 0, 0}));
  }
  EXPECT_EQ(getenv("TELVANOR_WORKER_TEST"), nullptr) << "set in the copies only";
  EXPECT_TRUE(platform::RunForked(0, 4, work).empty());
}

TEST(WorkerPool, RunningProgramIsThisTestBinary) {
  const std::string self = platform::RunningProgram();
  ASSERT_FALSE(self.empty());
  EXPECT_NE(self.find("telvanor_tests"), std::string::npos) << self;
}

}  // namespace
