// Every test runs with the routines the program installs at start-up (break keys, running canal,
// parameter screen, RunCanal), as the program itself does before its first screen. The program's
// files are looked for in the working directory only, not beside the test program, so that each
// test decides which help files are there.
#include <gtest/gtest.h>

#include "driver/run.h"
#include "platform/program_files.h"

namespace {

class ProgramHooks : public ::testing::Environment {
 public:
  void SetUp() override {
    InstallProgramHooks();
    platform::SetProgramShareDirs({});
  }
};

const auto* const kProgramHooks = ::testing::AddGlobalTestEnvironment(new ProgramHooks);

}  // namespace
