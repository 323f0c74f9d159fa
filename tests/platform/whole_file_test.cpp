// Writing a whole file where the user points: a symbolic link's target is written (its mode kept),
// a file with several links is rewritten in place, FIFOs, devices and standard output are written
// directly, and nothing else that is not a regular file is replaced. A full disk or a file-size
// limit fails the write, leaves the file as it was and no temporary file beside it.
#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "support/device_node.h"
#include "support/scratch_dir.h"
#include "support/temporary_files.h"

namespace {

namespace fs = std::filesystem;

std::string Content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct stat Stat(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

unsigned Mode(const std::string& path) { return Stat(path).st_mode & 07777; }

// Runs `check` in a child process (for settings that must not reach the test program: a file-size
// limit); true when it held.
bool HoldsInChild(const std::function<bool()>& check) {
  const pid_t pid = fork();
  if (pid == 0) _exit(check() ? 0 : 1);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class WholeFileTest : public ::testing::Test {
 protected:
  ScratchDir dir;
};

TEST_F(WholeFileTest, ARegularFileIsReplacedWithItsModeKept) {
  dir.Write("OLD.CSV", "old text that is longer than the new one");
  chmod("OLD.CSV", 0600);
  const ino_t before = Stat("OLD.CSV").st_ino;
  ASSERT_TRUE(platform::WriteWholeFile("OLD.CSV", "new"));
  EXPECT_EQ(Content("OLD.CSV"), "new");
  EXPECT_EQ(Mode("OLD.CSV"), 0600u);
  EXPECT_NE(Stat("OLD.CSV").st_ino, before) << "written beside it and renamed";

  ASSERT_TRUE(platform::WriteWholeFile("NEW.CSV", "made"));
  EXPECT_EQ(Content("NEW.CSV"), "made");
  EXPECT_TRUE(TemporaryFilesIn(dir.Path()).empty());
}

// Modes the umask would take bits from, set-id bits, and (for root, who may give any owner) an
// owner and group other than the writer's: the new file has them all, as its mode was exact.
TEST_F(WholeFileTest, TheOwnerGroupAndEveryModeBitAreKept) {
  const mode_t before = umask(022);
  const bool root = geteuid() == 0;
  struct Case {
    unsigned mode;
    bool otherOwner;
  };
  const Case cases[] = {{0666, false}, {0640, false}, {0751, false}, {0664, true}, {02775, true}, {04755, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    if (c.otherOwner && !root) continue;
    dir.Write("KEPT.TXT", "old");
    if (c.otherOwner) {
      ASSERT_EQ(chown("KEPT.TXT", 1234, 5678), 0);
    }
    ASSERT_EQ(chmod("KEPT.TXT", c.mode), 0);
    ASSERT_TRUE(platform::WriteWholeFile("KEPT.TXT", "new"));
    EXPECT_EQ(Content("KEPT.TXT"), "new");
    EXPECT_EQ(Mode("KEPT.TXT"), c.mode);
    if (c.otherOwner) {
      EXPECT_EQ(Stat("KEPT.TXT").st_uid, 1234u);
      EXPECT_EQ(Stat("KEPT.TXT").st_gid, 5678u);
    }
  }
  umask(before);
  EXPECT_TRUE(TemporaryFilesIn(dir.Path()).empty());
}

// Only a file the user may write is replaced: the owner's write bit decides for the user's own
// files, the system for the others'. As root the cases run as another user, in a child.
TEST_F(WholeFileTest, AFileTheUserMayNotWriteIsNotReplaced) {
  const bool root = geteuid() == 0;
  dir.Write("THEIRS.CSV", "theirs");
  dir.Write("SHARED.CSV", "shared");
  chmod("THEIRS.CSV", 0644);
  chmod("SHARED.CSV", 0666);
  chmod(dir.Path().c_str(), 0777);
  EXPECT_TRUE(HoldsInChild([&] {
    if (root && (setgid(65534) != 0 || setuid(65534) != 0)) return false;
    std::ofstream("MINE.CSV") << "mine";
    chmod("MINE.CSV", 0444);
    const platform::FileWrite refused = platform::WriteWholeFile("MINE.CSV", "new");
    if (refused || refused.error != EACCES || Content("MINE.CSV") != "mine") return false;
    chmod("MINE.CSV", 0644);
    if (!platform::WriteWholeFile("MINE.CSV", "new") || Content("MINE.CSV") != "new") return false;
    if (!root) return true;  // the files of another user: only root can make them
    const platform::FileWrite theirs = platform::WriteWholeFile("THEIRS.CSV", "new");
    if (theirs || theirs.error != EACCES || Content("THEIRS.CSV") != "theirs") return false;
    return static_cast<bool>(platform::WriteWholeFile("SHARED.CSV", "new")) && Content("SHARED.CSV") == "new";
  }));
  EXPECT_TRUE(TemporaryFilesIn(dir.Path()).empty());
}

// A child made by fork() after the parent wrote (a sweep worker) names its temporary files by its
// own process: a temporary file of the parent's beside the same target is never taken for one the
// child left.
TEST_F(WholeFileTest, AForkedChildNamesItsTemporaryFilesByItself) {
  dir.Write("PLOT.CSV", "old");
  ASSERT_TRUE(platform::WriteWholeFile("PLOT.CSV", "parent"));
  const std::string parents = "PLOT.CSV.tmp" + std::to_string(getpid());
  dir.Write(parents, "the parent's write under way");
  EXPECT_TRUE(HoldsInChild([] { return static_cast<bool>(platform::WriteWholeFile("PLOT.CSV", "child")); }));
  EXPECT_EQ(Content("PLOT.CSV"), "child");
  EXPECT_EQ(Content(parents), "the parent's write under way");
  fs::remove(parents);
  EXPECT_TRUE(TemporaryFilesIn(dir.Path()).empty());
}

TEST_F(WholeFileTest, ALinkIsFollowedAndItsTargetWritten) {
  fs::create_directories("shared");
  dir.Write("shared/QPSK.CAN", "old canal");
  chmod("shared/QPSK.CAN", 0640);
  fs::create_symlink("../shared/QPSK.CAN", "STOCK/QPSK.CAN");
  fs::create_symlink("QPSK.CAN", "STOCK/AGAIN.CAN");  // a chain of two links
  fs::create_symlink("../shared/NEW.CAN", "STOCK/NEW.CAN");  // its target not made yet

  ASSERT_TRUE(platform::WriteWholeFile("STOCK\\AGAIN.CAN", "saved canal"));
  EXPECT_TRUE(fs::is_symlink("STOCK/QPSK.CAN"));
  EXPECT_TRUE(fs::is_symlink("STOCK/AGAIN.CAN"));
  EXPECT_EQ(Content("shared/QPSK.CAN"), "saved canal");
  EXPECT_EQ(Mode("shared/QPSK.CAN"), 0640u);

  ASSERT_TRUE(platform::WriteWholeFile("STOCK\\NEW.CAN", "first"));
  EXPECT_TRUE(fs::is_symlink("STOCK/NEW.CAN"));
  EXPECT_EQ(Content("shared/NEW.CAN"), "first");

  fs::create_symlink("LOOP1", "LOOP2");
  fs::create_symlink("LOOP2", "LOOP1");
  const platform::FileWrite w = platform::WriteWholeFile("LOOP1", "x");
  EXPECT_FALSE(w);
  EXPECT_EQ(w.error, ELOOP);
  EXPECT_TRUE(TemporaryFilesIn(dir.Path()).empty());
}

TEST_F(WholeFileTest, AFileWithSeveralLinksIsRewrittenInPlace) {
  dir.Write("A.CSV", "a long old text, longer than the new one");
  ASSERT_EQ(link("A.CSV", "B.CSV"), 0);
  const ino_t inode = Stat("A.CSV").st_ino;
  for (const std::string& text : {std::string("short"), std::string(100000, 'x')}) {
    ASSERT_TRUE(platform::WriteWholeFile("A.CSV", text));
    EXPECT_EQ(Stat("A.CSV").st_ino, inode);
    EXPECT_EQ(Stat("A.CSV").st_nlink, 2u);
    EXPECT_TRUE(Content("B.CSV") == text);
  }
}

TEST_F(WholeFileTest, FifosDevicesAndStandardOutputAreWrittenDirectly) {
  ASSERT_EQ(mkfifo("PIPE.CSV", 0600), 0);
  std::string read;
  std::thread reader([&] { read = Content("PIPE.CSV"); });
  EXPECT_TRUE(platform::WriteWholeFile("PIPE.CSV", "through the pipe"));
  reader.join();
  EXPECT_EQ(read, "through the pipe");
  EXPECT_TRUE(S_ISFIFO(Stat("PIPE.CSV").st_mode));

  const std::string null = DeviceNode("NULL.CSV", Device::kNull);
  EXPECT_TRUE(platform::WriteWholeFile(null, "gone"));
  struct stat st {};
  ASSERT_EQ(stat(null.c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device is never replaced by a file";

  const std::string full = DeviceNode("FULL.CSV", Device::kFull);
  const platform::FileWrite w = platform::WriteWholeFile(full, "no room");
  EXPECT_FALSE(w);
  EXPECT_EQ(w.Problem(), "the disk is full");
  ASSERT_EQ(stat(full.c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));

  // Standard output, its descriptor put on a file for the time of the write.
  fflush(stdout);
  const int saved = dup(1), file = open("STDOUT.TXT", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(file, 1);
  const bool written = static_cast<bool>(platform::WriteWholeFile(platform::kStandardOutput, "on stdout\n"));
  dup2(saved, 1);
  close(saved);
  close(file);
  EXPECT_TRUE(written);
  EXPECT_EQ(Content("STDOUT.TXT"), "on stdout\n");
  EXPECT_FALSE(fs::exists("-"));
  EXPECT_TRUE(TemporaryFilesIn(dir.Path()).empty());
}

TEST_F(WholeFileTest, WhatIsNoRegularFileFifoOrDeviceIsLeftAsItIs) {
  fs::create_directory("RESULTS.CSV");
  platform::FileWrite w = platform::WriteWholeFile("RESULTS.CSV", "x");
  EXPECT_FALSE(w);
  EXPECT_EQ(w.Problem(), "it is a directory");
  EXPECT_TRUE(fs::is_directory("RESULTS.CSV"));

  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", "SOCKET.CSV");
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  w = platform::WriteWholeFile("SOCKET.CSV", "x");
  close(sock);
  EXPECT_FALSE(w);
  EXPECT_NE(w.Problem().find("is left as it is"), std::string::npos) << w.Problem();
  EXPECT_TRUE(S_ISSOCK(Stat("SOCKET.CSV").st_mode));
  EXPECT_TRUE(TemporaryFilesIn(dir.Path()).empty());
}

// Past the file-size limit (SIGXFSZ ignored, as the programs do): the write fails with EFBIG, the
// old text stays whole, in a replaced file as in one rewritten in place, and no temporary file is left.
TEST_F(WholeFileTest, AFileSizeLimitFailsTheWriteAndKeepsTheOldText) {
  dir.Write("ONE.CSV", "old one");
  dir.Write("TWO.CSV", "old two");
  ASSERT_EQ(link("TWO.CSV", "TWO-LINK.CSV"), 0);
  const std::string big(64 * 1024, 'x');
  EXPECT_TRUE(HoldsInChild([&] {
    platform::IgnoreFileSizeSignal();
    const rlimit limit{16 * 1024, 16 * 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    for (const char* name : {"ONE.CSV", "TWO.CSV", "FRESH.CSV"}) {
      const platform::FileWrite w = platform::WriteWholeFile(name, big);
      if (w || w.error != EFBIG || w.Problem().find("the disk is full") != 0) return false;
    }
    return static_cast<bool>(platform::WriteWholeFile("SMALL.CSV", "fits"));
  }));
  EXPECT_EQ(Content("ONE.CSV"), "old one");
  EXPECT_EQ(Content("TWO-LINK.CSV"), "old two");
  EXPECT_FALSE(fs::exists("FRESH.CSV"));
  EXPECT_EQ(Content("SMALL.CSV"), "fits");
  EXPECT_TRUE(TemporaryFilesIn(dir.Path()).empty());
}

}  // namespace
