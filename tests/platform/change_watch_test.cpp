/*
 * Makes real changes to files and folders in a scratch directory and checks which names a
 * ChangeWatch gives back. One test runs a table of changes, each in a fresh tree, against the
 * exact set of names expected. The other changes a watched folder itself and expects failure until
 * the watch is stopped and started again.
 */
#include "platform/change_watch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Every way of changing a file or a folder's entries is reported by name, even one that leaves
// the size and the modification time as they were; what nothing touched is not reported.
TEST(ChangeWatch, ReportsEveryKindOfChangeByName) {
  struct Case {
    const char* what;
    std::function<void()> change;
    std::set<std::string> reported;
  };
  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  const Case cases[] = {
      {"bytes written in place, times set back",
       [&] {
         // Without O_TRUNC, one byte written over the first of "canal" leaves the size at 5, and
         // utimensat then hides the new modification time.
         const int fd = open("STOCK/A.CAN", O_WRONLY);
         ASSERT_EQ(pwrite(fd, "X", 1, 0), 1);
         close(fd);
         utimensat(AT_FDCWD, "STOCK/A.CAN", old, 0);
       },
       {"STOCK/A.CAN"}},
      {"opened for writing only", [] { close(open("NBW", O_WRONLY)); }, {"NBW"}},
      {"cut short", [] { ASSERT_EQ(truncate("NBW", 1), 0); }, {"NBW"}},
      {"mode changed", [] { chmod("STOCK/A.CAN", 0600); }, {"STOCK/A.CAN"}},
      {"linked elsewhere", [] { fs::create_hard_link("STOCK/A.CAN", "../LINKED"); }, {"STOCK/A.CAN"}},
      {"removed", [] { fs::remove("NBW"); }, {"NBW"}},
      {"replaced by a rename", [] {
         // The passing name is reported as well, since it was made in a watched folder and then
         // left it.
         std::ofstream("STOCK/NEW") << "new";
         fs::rename("STOCK/NEW", "STOCK/A.CAN");
       },
       {"STOCK/A.CAN", "STOCK/NEW"}},
      {"made, in a folder made", [] {
         // Only SUB is an entry of a watched folder; DEEP and F lie below it, where nothing is
         // watched.
         fs::create_directories("SUB/DEEP");
         std::ofstream("SUB/DEEP/F") << "f";
       },
       {"SUB"}},
      {"read only", [] {
         std::string s;
         std::ifstream("STOCK/A.CAN") >> s;
       },
       {}},
  };
  for (const Case& c : cases) {
    ScratchDir work;
    fs::create_directory("top");
    fs::create_directory("top/STOCK");
    // From inside top, "../LINKED" falls outside the watched folders, so the hard link can show
    // only through the file it links to.
    fs::current_path("top");
    std::ofstream("STOCK/A.CAN") << "canal";
    std::ofstream("NBW") << "bandwidth";
    platform::ChangeWatch watch;
    ASSERT_TRUE(watch.Watch(".", "") && watch.Watch("STOCK", "STOCK/") && watch.Watch("STOCK/A.CAN", "STOCK/A.CAN") &&
                watch.Watch("NBW", "NBW"));
    std::set<std::string> names;
    // True with no names means that nothing changed; false would mean that the watch cannot tell.
    ASSERT_TRUE(watch.Changed(names));
    EXPECT_TRUE(names.empty());
    c.change();
    EXPECT_TRUE(watch.Changed(names)) << c.what;
    EXPECT_EQ(names, c.reported) << c.what;
    names.clear();
    EXPECT_TRUE(watch.Changed(names));
    EXPECT_TRUE(names.empty()) << c.what << ": each change is told once";
    fs::current_path("..");
  }
}

// When a folder watched goes, is moved or changes its mode, the watch cannot tell what is in it:
// it says so until it is started again.
TEST(ChangeWatch, AFolderWatchedThatChangesItselfLeavesNothingKnown) {
  const std::function<void()> changes[] = {
      [] { fs::remove_all("top/STOCK"); },
      [] { fs::rename("top/STOCK", "top/MOVED"); },
      [] { chmod("top/STOCK", 0500); },
  };
  for (const auto& change : changes) {
    ScratchDir work;
    fs::create_directories("top/STOCK");
    std::ofstream("top/STOCK/A.CAN") << "canal";
    platform::ChangeWatch watch;
    ASSERT_TRUE(watch.Watch("top", "") && watch.Watch("top/STOCK", "STOCK/"));
    change();
    std::set<std::string> names;
    EXPECT_FALSE(watch.Changed(names));
    // Asked twice, because the first failure must not clear the state and let the next call look
    // like "no changes".
    EXPECT_FALSE(watch.Changed(names));
    EXPECT_FALSE(watch.Watching());
    EXPECT_FALSE(watch.Watch("top", "")) << "until Stop";
    watch.Stop();
    // Gives back the write permission that the 0500 case took, without which A.CAN could not be
    // removed from the folder; in the other two cases the path is gone and the call just fails.
    chmod("top/STOCK", 0700);
    EXPECT_TRUE(watch.Watch("top", ""));
    EXPECT_TRUE(watch.Changed(names));
  }
  platform::ChangeWatch none;
  std::set<std::string> names;
  EXPECT_FALSE(none.Changed(names)) << "nothing watched tells nothing";
  EXPECT_FALSE(none.Watch("/nonexistent/telvanor", "X"));
  EXPECT_FALSE(none.Changed(names));
}

}  // namespace
