// The lock of a directory of temporary files: one holder at a time, and whoever waits learns from
// the lock file who holds it (process and start time) until the holder lets go.
#include "platform/directory_lock.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/scratch_dir.h"

namespace {

TEST(DirectoryLockTest, AWaiterLearnsWhoHoldsTheLockUntilItIsReleased) {
  ScratchDir dir;
  platform::DirectoryLock waiter;
  ASSERT_TRUE(waiter.Open(""));
  {
    platform::DirectoryLock holder;
    ASSERT_TRUE(holder.Open(""));
    ASSERT_TRUE(holder.TryLock());
    EXPECT_FALSE(waiter.TryLock());
    EXPECT_FALSE(waiter.WaitLock(0));
    const std::string note = waiter.Holder();
    EXPECT_TRUE(std::regex_match(note, std::regex("process " + std::to_string(getpid()) +
                                                  ", since [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}")))
        << note;
  }
  EXPECT_EQ(waiter.Holder(), "") << "the note goes with the lock";
  EXPECT_TRUE(waiter.TryLock());
  EXPECT_NE(waiter.Holder(), "");
}

}  // namespace
