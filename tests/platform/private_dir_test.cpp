#include "platform/private_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/host_files.h"
#include "platform/whole_file.h"
#include "support/scratch_dir.h"

namespace {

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
  EXPECT_TRUE(fs::is_directory("STOCK"));
}

}  // namespace
