// Every test runs with the routines the program installs at start-up (break keys, running canal,
// parameter screen, RunCanal), as the program itself does before its first screen.
#include <gtest/gtest.h>

#include "driver/run.h"

namespace {

class ProgramHooks : public ::testing::Environment {
 public:
  void SetUp() override { InstallProgramHooks(); }
};

const auto* const kProgramHooks = ::testing::AddGlobalTestEnvironment(new ProgramHooks);

}  // namespace
