// A fixture for tests of the graphics screen: state, console and graphics back to their start.
#pragma once
#include <gtest/gtest.h>

#include "platform/framebuffer.h"
#include "state/state.h"
#include "ui/console.h"

class GraphicsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetState();
    ResetConsole();
    platform::ResetGraphics();
  }
  void TearDown() override { platform::ResetGraphics(); }
};
