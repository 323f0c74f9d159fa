// Reading files from disk: only regular files of a sane size are read; a FIFO, a device or a huge
// file is refused at once with its reason, never waited on or read without end.
#include "platform/host_files.h"
#include "platform/whole_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "canal/canal_file.h"
#include "state/state.h"
#include "store/table_file.h"
#include "support/fresh_state.h"
#include "support/scratch_dir.h"
#include "support/without_hanging.h"

namespace {

class HostFilesTest : public FreshState<> {
 protected:
  void SetUp() override {
    FreshState::SetUp();
    ASSERT_EQ(mkfifo((dir.Path() / "STOCK/PIPE.CAN").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.Path() / "STOCK/ZERO.CAN");
    std::filesystem::create_symlink("/dev/zero", dir.Path() / "STOCK/ZERO.TWT");
    std::filesystem::create_directory(dir.Path() / "STOCK/DIR.CAN");
    // A sparse file past the size any file of the program can have.
    const int fd = open((dir.Path() / "STOCK/HUGE.CAN").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, platform::kMaxReadBytes + 1), 0);
    close(fd);
    dir.Write("STOCK/GOOD.CAN", "a title\r\n");
  }
  ScratchDir dir;
};

TEST_F(HostFilesTest, OnlyRegularFilesOfASaneSizeAreRead) {
  struct Case {
    const char* name;
    platform::ReadResult result;
  };
  const Case cases[] = {
      {"STOCK\\PIPE.CAN", platform::ReadResult::kNotRegular}, {"STOCK\\ZERO.CAN", platform::ReadResult::kNotRegular},
      {"STOCK\\DIR.CAN", platform::ReadResult::kNotRegular},  {"STOCK\\HUGE.CAN", platform::ReadResult::kTooLarge},
      {"STOCK\\NONE.CAN", platform::ReadResult::kMissing},    {"STOCK\\good.can", platform::ReadResult::kRead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(HoldsWithoutHanging([&] {
      std::string bytes = "old";
      const platform::ReadResult r = platform::ReadFile(c.name, bytes);
      const bool read = platform::ReadWholeFile(c.name, bytes);
      return r == c.result && read == (c.result == platform::ReadResult::kRead) &&
             (read ? bytes == "a title\r\n" : !platform::ReadProblem(r).empty());
    }));
  }
}

// A file is read whole whatever its size beside the reads' buffer (the read that finds the size
// fstat gave stops there), and found whatever the case of its name.
TEST_F(HostFilesTest, FilesOfEverySizeAreReadWhole) {
  for (size_t size : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{65537}, size_t{200000}}) {
    SCOPED_TRACE(size);
    std::string text(size, 'x');
    for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i * 131 % 26);
    dir.Write("STOCK/Sized.TXT", text);
    std::string bytes = "old";
    EXPECT_EQ(platform::ReadFile("STOCK\\SIZED.TXT", bytes), platform::ReadResult::kRead);
    EXPECT_EQ(bytes, text);
  }
  std::string bytes = "old";
  EXPECT_EQ(platform::ReadFile("stock\\none.txt", bytes), platform::ReadResult::kMissing);
  EXPECT_EQ(platform::ReadFile("", bytes), platform::ReadResult::kMissing);
  EXPECT_EQ(bytes, "old");
}

TEST_F(HostFilesTest, CanalAndTableThatAreNoRegularFilesGetAMessage) {
  struct Case {
    const char* what;
    std::function<bool()> read;
    const char* message;
  };
  const Case cases[] = {
      {"FIFO canal", [] { return LoadCanal("PIPE"); }, "File STOCK\\PIPE.CAN is not a regular file"},
      {"device canal", [] { return LoadCanal("ZERO"); }, "File STOCK\\ZERO.CAN is not a regular file"},
      {"huge canal", [] { return LoadCanal("HUGE"); }, "File STOCK\\HUGE.CAN is too large"},
      {"device table",
       [] {
         int rows = 0;
         Array<double> a, b, c;
         return ReadTable("ZERO", ".TWT", rows, 3, a, b, c);
       },
       "Table file STOCK\\ZERO.TWT is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(HoldsWithoutHanging([&] {
      front.Feed("x");
      return !c.read() && front.Seen().find(c.message) != std::string::npos;
    }));
  }
}

}  // namespace

namespace {

// A whole-file write puts the new text in the place of a file or nothing, writes the file a
// symbolic link names, leaves no temporary file beside it, and never takes the place of a directory.
TEST(WholeFileWriteTest, ReplacesAFileWritesThroughALinkAndNeverReplacesADirectory) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;  // what stands at the target's name before
    bool written;
  };
  const Case cases[] = {
      {"no file", [](const fs::path&) {}, true},
      {"a file", [](const fs::path& p) { std::ofstream(p) << "older and longer text"; }, true},
      {"a link to a file", [](const fs::path& p) {
         std::ofstream(p.parent_path() / "OTHER") << "other";
         fs::create_symlink("OTHER", p);
       }, true},
      {"a directory", [](const fs::path& p) { fs::create_directory(p); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const fs::path target = dir.Path() / "OUT.TXT";
    c.make(target);
    const bool link = fs::is_symlink(target);
    EXPECT_EQ(static_cast<bool>(platform::WriteWholeFile("OUT.TXT", "new")), c.written);
    if (c.written) {
      std::string bytes;
      EXPECT_TRUE(platform::ReadWholeFile("OUT.TXT", bytes));
      EXPECT_EQ(bytes, "new");
      EXPECT_EQ(fs::is_symlink(target), link);
    } else {
      EXPECT_TRUE(fs::is_directory(target));
    }
    if (fs::exists(dir.Path() / "OTHER")) {
      std::string other;
      EXPECT_TRUE(platform::ReadWholeFile("OTHER", other));
      EXPECT_EQ(other, "new");  // the file the link names is the one written
    }
    int entries = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(dir.Path()))
      if (e.path().filename() != "STOCK") ++entries;
    EXPECT_EQ(entries, 1 + (fs::exists(dir.Path() / "OTHER") ? 1 : 0)) << "no temporary file left";
  }
}

}  // namespace

namespace {

// Lines end with CR LF, LF or CR; an empty line counts, text after the last end is a line too.
TEST(SplitLinesTest, EveryLineEndIsAccepted) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"\r\n\r\n", {"", ""}},
      {"one\rtwo\nthree\r\nfour", {"one", "two", "three", "four"}},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::SplitLines(c.text), c.lines) << "\"" << c.text << "\"";
}

}  // namespace
