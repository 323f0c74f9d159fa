/*
 * Checks that the memory module prints one row with two amounts, and that its help shows its
 * title. The amounts are only bounded, not pinned.
 */
#include "modules/utility/memory_module.h"

#include <gtest/gtest.h>

#include <string>

#include "base/basic_text.h"
#include "state/state.h"
#include "support/module_fixture.h"
#include "support/screen_capture.h"

namespace {

class MemoryModuleTest : public ModuleTest {};

TEST_F(MemoryModuleTest, PrintsWhatIsLeftForArraysAndForSmallData) {
  Call(MemoryModule, "COMPUTE");
  std::string row = ScreenRow(5);
  const std::string arrays = "  bytes available for arrays, ";
  size_t at = row.find(arrays);
  ASSERT_NE(at, std::string::npos) << row;
  EXPECT_EQ(row.substr(row.size() - 12), "  for DGROUP");
  EXPECT_EQ(row[0], ' ');
  EXPECT_GT(Val(row.substr(0, at)), 0);
  // Val reads the number at the start of the text and stops at the words after it.
  EXPECT_GE(Val(row.substr(at + arrays.size())), 0);
  EXPECT_EQ(ScreenRow(6), "");
  Cls();
  Locate(5, 1);
  Call(MemoryModule, "HELP");
  EXPECT_EQ(Trim(ScreenRow(5)), "Available memory");
}

}  // namespace
