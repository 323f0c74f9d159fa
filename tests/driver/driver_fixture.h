// Shared set-up of the driver tests: fresh state, console and graphics, a scratch working
// directory, and a key-script front end that keeps the screens seen at each wait.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "canal/canal_file.h"
#include "library/library_build.h"
#include "platform/framebuffer.h"
#include "platform/frontend.h"
#include "platform/text_screen.h"
#include "state/state.h"
#include "support/scratch_dir.h"
#include "support/screen_capture.h"
#include "ui/console.h"

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetState();
    ResetConsole();
    platform::ResetGraphics();
    platform::Text() = platform::TextScreen();  // saved pages too
    dir = std::make_unique<ScratchDir>();
  }
  void TearDown() override {
    platform::SetFrontend(nullptr);
    platform::ResetGraphics();  // every graphics mode available again for the tests after
    dir.reset();
  }
  // Installs a scripted front end fed with `script`.
  ScreenCapture& Keys(const std::string& script) {
    keys = std::make_unique<ScreenCapture>(script);
    platform::SetFrontend(keys.get());
    return *keys;
  }
  // Text of `row` from column `col` on, trailing blanks removed.
  static std::string RowFrom(int row, int col) { return ScreenRow(row).substr(static_cast<size_t>(col - 1)); }

  std::unique_ptr<ScratchDir> dir;
  std::unique_ptr<ScreenCapture> keys;
};

// Runs `f`, which must end the program; returns the exit status (-1 when it did not end).
template <class F>
int ExitStatusOf(F f) {
  try {
    f();
  } catch (const ProgramExit& e) {
    return e.status;
  }
  return -1;
}

constexpr int kModulatorEntry = 29;
constexpr int kRaisedCosineEntry = 14;

// Writes STOCK\<name>.CAN holding the modules `entries` with their default parameters, and
// leaves an empty canal in memory.
inline void WriteCanalOf(const std::string& name, std::initializer_list<int> entries) {
  BuildLibrary();
  S.CanalCount = 0;
  for (int e : entries) {
    S.CanalCount += 1;
    S.CanalModule(S.CanalCount) = e;
    for (int p = 1; p <= S.LibParamCount(e); ++p) S.CanalParam(S.CanalCount, p) = S.LibDefault(e, p);
  }
  ASSERT_TRUE(WriteCanalFile("STOCK\\" + name + ".CAN", "Canal " + name));
  S.CanalCount = 0;
  S.CanalModule.Fill(0);
}
