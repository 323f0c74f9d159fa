// A scripted front end that, once its keys are used up, answers every wait with no key at all
// (as a batch run does) and leaves each finished plot at once, keeping the text shown over it.
#pragma once
#include <string>
#include <vector>

#include "support/screen_capture.h"

class PatientFront : public ScreenCapture {
 public:
  using ScreenCapture::ScreenCapture;
  platform::KeyEvent Wait() override {
    if (KeysLeft() > 0) return ScreenCapture::Wait();
    BeforeWait();
    return {};
  }
  bool PlotReady(const std::string& name) override {
    plots.push_back(ScreenText());
    return true;
  }
  std::vector<std::string> plots;  // text over each finished plot
};
