// The fixture of the unit tests: the state as at start-up, a clear screen, and `front` as the
// front end (its keys fed by the test, the screens it was shown kept when it is a ScreenCapture).
#pragma once
#include <gtest/gtest.h>

#include "platform/frontend.h"
#include "state/state.h"
#include "support/screen_capture.h"
#include "ui/console.h"

template <class Front = ScreenCapture>
class FreshState : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetState();
    ResetConsole();
    Cls();
    platform::SetFrontend(&front);
  }
  void TearDown() override { platform::SetFrontend(nullptr); }

  Front front;
};
