#include "platform/private_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>
#include <string>

#include "platform/host_files.h"
#include "platform/whole_file.h"
#include "support/scratch_dir.h"

namespace {

bool WrittenWhole(const std::string& name, const std::string& bytes) {
  return static_cast<bool>(platform::WriteWholeFile(name, bytes));
}

namespace fs = std::filesystem;

TEST(PrivateWorkingDir, RunsInACopyOfStockAndTheTemporaryFiles) {
  ScratchDir work;
  work.Write("STOCK/LINK.CAN", "canal");
  fs::create_directory(work.Path() / "STOCK" / "OLD");
  fs::create_directory(work.Path() / "TEMP");
  work.Write("TEMP/X.SIG", "signal");
  work.Write("RS.VAL", "settings");
  std::string inside;
  {
    platform::PrivateWorkingDir copy;
    std::string error;
    ASSERT_TRUE(copy.Enter("TEMP\\", error)) << error;
    inside = fs::current_path().string();
    EXPECT_NE(inside, work.Path().string());
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile("STOCK\\LINK.CAN", bytes));
    EXPECT_EQ(bytes, "canal");
    EXPECT_TRUE(platform::ReadWholeFile("X.SIG", bytes));
    EXPECT_EQ(bytes, "signal");
    EXPECT_FALSE(fs::exists("RS.VAL")) << "only the temporary files come to the top";
    EXPECT_FALSE(fs::exists("STOCK/OLD")) << "files, not folders";
    EXPECT_TRUE(platform::WriteWholeFile("X.SIG", "changed"));
    EXPECT_TRUE(platform::WriteWholeFile("STOCK\\RECOVER.CAN", "kept"));
  }
  EXPECT_EQ(fs::current_path(), work.Path());
  EXPECT_FALSE(fs::exists(inside)) << "the copy is removed";
  std::string bytes;
  EXPECT_TRUE(platform::ReadWholeFile("TEMP\\X.SIG", bytes));
  EXPECT_EQ(bytes, "signal");
  EXPECT_FALSE(fs::exists(work.Path() / "STOCK" / "RECOVER.CAN"));
}

TEST(PrivateWorkingDir, AnEmptyTemporaryPathIsTheWorkingDirectory) {
  ScratchDir work;
  work.Write("NBW", "noise bandwidth");
  platform::PrivateWorkingDir copy;
  std::string error;
  ASSERT_TRUE(copy.Enter("", error)) << error;
  std::string bytes;
  EXPECT_TRUE(platform::ReadWholeFile("NBW", bytes));
  EXPECT_EQ(bytes, "noise bandwidth");
  // The copy has a STOCK folder although this test put no file in one.
  EXPECT_TRUE(fs::is_directory("STOCK"));
}

// A run may add, change and remove files; the next run finds the copy as it was made.
TEST(PrivateWorkingDir, EachEntryPutsTheCopyBackAsItWasMade) {
  ScratchDir work;
  work.Write("STOCK/LINK.CAN", "canal");
  work.Write("STOCK/LOSS.TWT", "table");
  work.Write("A.SIG", "signal");
  // Sources changed long before the copy (one changed just before is copied again every time).
  for (const char* f : {"STOCK/LINK.CAN", "STOCK/LOSS.TWT", "A.SIG"})
    fs::last_write_time(work.Path() / f, fs::file_time_type::clock::now() - std::chrono::hours(1));
  platform::PrivateWorkingDir copy;
  std::string error;
  ASSERT_TRUE(copy.Enter("", error)) << error;
  const std::string inside = fs::current_path().string();
  EXPECT_TRUE(WrittenWhole("STOCK\\LINK.CAN", "edited"));  // replaced
  {
    std::ofstream inPlace("A.SIG", std::ios::binary | std::ios::in | std::ios::out);
    inPlace << "SIGNAL";  // the same size, written in place
  }
  fs::remove("STOCK/LOSS.TWT");
  EXPECT_TRUE(WrittenWhole("STOCK\\RECOVER.CAN", "kept"));
  EXPECT_TRUE(WrittenWhole("NBW", "made by the run"));
  fs::create_directories("STOCK/SUB/DIR");
  copy.Leave();
  EXPECT_EQ(fs::current_path(), work.Path());
  ASSERT_TRUE(copy.Enter("", error)) << error;
  EXPECT_EQ(fs::current_path().string(), inside) << "the same copy";
  std::string bytes;
  EXPECT_TRUE(platform::ReadWholeFile("STOCK\\LINK.CAN", bytes));
  EXPECT_EQ(bytes, "canal");
  EXPECT_TRUE(platform::ReadWholeFile("STOCK\\LOSS.TWT", bytes));
  EXPECT_EQ(bytes, "table");
  EXPECT_TRUE(platform::ReadWholeFile("A.SIG", bytes));
  EXPECT_EQ(bytes, "signal");
  EXPECT_FALSE(fs::exists("STOCK/RECOVER.CAN"));
  EXPECT_FALSE(fs::exists("NBW"));
  EXPECT_FALSE(fs::exists("STOCK/SUB"));
}

// What a run changes in ways that leave a file's size and time as they were, or that take away
// a whole folder, is put back all the same; the empty lock file a run leaves stays, anything else
// it leaves under that name goes; a source that vanished takes its copy with it.
TEST(PrivateWorkingDir, EveryChangeIsPutBackHoweverItWasMade) {
  ScratchDir work;
  work.Write("STOCK/LINK.CAN", "canal");
  work.Write("STOCK/LOSS.TWT", "table");
  work.Write("NBW", "bandwidth");
  work.Write("A.SIG", "signal");
  const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const char* f : {"STOCK/LINK.CAN", "STOCK/LOSS.TWT", "NBW", "A.SIG"}) fs::last_write_time(work.Path() / f, longAgo);
  platform::PrivateWorkingDir copy;
  std::string error;
  const auto read = [](const char* name) {
    std::string bytes;
    return platform::ReadWholeFile(name, bytes) ? bytes : "(none)";
  };
  ASSERT_TRUE(copy.Enter("", error)) << error;
  {
    std::fstream inPlace("STOCK/LINK.CAN", std::ios::binary | std::ios::in | std::ios::out);
    inPlace << "CANAL";  // the same size ...
  }
  fs::last_write_time("STOCK/LINK.CAN", longAgo);  // ... and the same time
  std::ofstream("NBW", std::ios::binary) << "another bandwidth";  // written over in place
  std::ofstream("A.SIG", std::ios::binary) << "signal";            // the same bytes written again
  std::ofstream("STOCK/LOSS.TWT", std::ios::binary) << "t";         // cut short
  std::ofstream("TELVANOR.LCK");                                    // what a run's lock leaves
  copy.Leave();
  ASSERT_TRUE(copy.Enter("", error)) << error;
  EXPECT_EQ(read("STOCK\\LINK.CAN"), "canal");
  EXPECT_EQ(read("NBW"), "bandwidth");
  EXPECT_EQ(read("A.SIG"), "signal");
  EXPECT_EQ(read("STOCK\\LOSS.TWT"), "table");
  for (const char* f : {"NBW", "A.SIG"})
    EXPECT_EQ(fs::last_write_time(f), longAgo) << f << ": the source's time, as a fresh copy has it";
  EXPECT_TRUE(fs::exists("TELVANOR.LCK"));

  fs::remove_all("STOCK");
  std::ofstream("TELVANOR.LCK") << "process 1";
  fs::remove(work.Path() / "A.SIG");  // the source goes while the copy is changed
  EXPECT_TRUE(WrittenWhole("A.SIG", "changed"));
  copy.Leave();
  ASSERT_TRUE(copy.Enter("", error)) << error;
  EXPECT_EQ(read("STOCK\\LINK.CAN"), "canal");
  EXPECT_EQ(read("STOCK\\LOSS.TWT"), "table");
  EXPECT_FALSE(fs::exists("TELVANOR.LCK")) << "a lock file with something in it is not what a run leaves";
  EXPECT_FALSE(fs::exists("A.SIG"));

  fs::create_directory("TELVANOR.LCK");
  EXPECT_TRUE(WrittenWhole("STOCK\\LOSS.TWT", "edited"));
  copy.Leave();
  ASSERT_TRUE(copy.Enter("", error)) << error;
  EXPECT_FALSE(fs::exists("TELVANOR.LCK"));
  EXPECT_EQ(read("STOCK\\LOSS.TWT"), "table") << "the folder put back is watched again";
  EXPECT_EQ(read("NBW"), "bandwidth");
}

// Only what a run may read comes from the temporary-files directory; an entry that is gone when
// it is copied (a dangling link looks the same as a file removed meanwhile) and a file being
// written are left out.
TEST(PrivateWorkingDir, OnlyRunInputsAreCopiedAndVanishedFilesAreLeftOut) {
  ScratchDir work;
  work.Write("STOCK/LINK.CAN", "canal");
  work.Write("STOCK/LINK.CAN.tmp123", "half written");
  fs::create_symlink(work.Path() / "STOCK" / "GONE.CAN", work.Path() / "STOCK" / "GONE.CAN");
  fs::create_symlink(work.Path() / "GONE.SIG", work.Path() / "X.SIG");
  for (const char* f : {"A.SIG", "b.sig", "NBW", "SIGNAL", "FILTER", "TRANS_F", "TRANS_S", "IRF", "RS.VAL", "OUT.CSV",
                        "A.SIG.tmp42", "SCR01.HLP"})
    work.Write(f, f);
  platform::PrivateWorkingDir copy;
  std::string error;
  ASSERT_TRUE(copy.Enter("", error)) << error;
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator("."))
    if (!e.is_directory()) names.push_back(e.path().lexically_relative(".").string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A.SIG", "FILTER", "IRF", "NBW", "SIGNAL", "STOCK/LINK.CAN", "TRANS_F",
                                             "TRANS_S", "b.sig"}));
}

}  // namespace
