// The lock of the temporary files: a computation holds it while it runs; the runs of a --run list
// keep it from the first to the end of the list, naming this process all along, and a run whose
// temporary files are elsewhere, or whose lock file went away, takes its own.
#include "driver/run_lock.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "state/state.h"
#include "support/scratch_dir.h"
#include "support/without_hanging.h"

namespace {

// Whether another program could take the lock of `dosDir` now (it is let go at once).
bool Free(const std::string& dosDir) {
  platform::DirectoryLock other;
  return other.Open(dosDir) && other.TryLock();
}

// Who the lock file of `dosDir` names as the holder.
std::string Holder(const std::string& dosDir) {
  platform::DirectoryLock other;
  return other.Open(dosDir) ? other.Holder() : "";
}

class RunLockTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetState(); }
  // How the lock file begins when this process holds it.
  static std::string Me() { return "process " + std::to_string(getpid()) + ", since "; }
  ScratchDir dir;
};

TEST_F(RunLockTest, AComputationAloneLetsTheLockGoAtItsEnd) {
  {
    TemporaryFilesLock lock;
    EXPECT_FALSE(Free(""));
    EXPECT_EQ(Holder("").rfind(Me(), 0), 0u) << Holder("");
  }
  EXPECT_EQ(Holder(""), "");
  EXPECT_TRUE(Free(""));
}

TEST_F(RunLockTest, TheRunsOfAListKeepTheLockFromTheFirstToTheEnd) {
  EXPECT_TRUE(HoldsWithoutHanging([&] {
    bool held = true;
    {
      RunListLock list;
      EXPECT_TRUE(Free("")) << "nothing taken before the first computation";
      for (int run = 1; run <= 3; ++run) {
        TemporaryFilesLock lock;  // (takes the kept lock: no wait for this process itself)
        held = held && !Free("");
      }
      held = held && !Free("") && Holder("").rfind(Me(), 0) == 0;  // between runs and after the last
    }
    return held && Free("") && Holder("").empty();
  }));
}

TEST_F(RunLockTest, ARunOfTheListWithItsTemporaryFilesElsewhereTakesItsOwnLock) {
  std::filesystem::create_directory("TMP");
  EXPECT_TRUE(HoldsWithoutHanging([&] {
    RunListLock list;
    { TemporaryFilesLock lock; }
    bool right = !Free("");
    S.TempPath = "TMP/";
    { TemporaryFilesLock lock; }
    right = right && Free("") && !Free("TMP/");  // the working directory's lock let go
    // A lock file removed between two runs (and made again by another program) is not the one
    // the list holds: the next run takes the new one.
    std::filesystem::remove("TMP/TELVANOR.LCK");
    right = right && Free("TMP/");
    { TemporaryFilesLock lock; }
    return right && !Free("TMP/") && Holder("TMP/").rfind(Me(), 0) == 0;
  }));
}

}  // namespace
