// The graphic screen of the auto-adaptive equalizer: the constellation animated symbol after
// symbol in the upper three quarters, the settings on the left, the symbol count, the RMS error
// and the coefficients at the bottom, the key line on the last row. Batch and headless front
// ends receive the last frame of each try as a picture.
#pragma once
#include <string>
#include <vector>

#include "modules/digital/equalizer_convergence.h"
#include "modules/digital/equalizer_filter.h"

// What the panels show besides the convergence itself.
struct EqualizerPanel {
  bool twoRays = false;                     // the channel values below apply
  double selectivity = 0, tau = 0, fo = 0;  // dB, seconds, hertz
  double step = 0;                          // selectivity step, dB
  double offset = 0;                        // time offset T, seconds
  bool recursive = false;
  double mu = 0;
  bool estimatedError = true;
  std::string symbols;  // "ALL" or "PERIPHERY" (AM, QAM), "" for PM
  bool signature = false;
  double rmsMax = 0;  // percent
  double theta = 0;   // starting rotation, radians
  long length = 0;    // symbols of the convergence
};

class EqualizerScreen : public ConvergenceWatcher {
 public:
  EqualizerScreen(const EqualizerFilter& eq, const Constellation& c) : eq_(eq), c_(c) {}

  // The plot screen mode, 80 x 30 text on VGA and 80 x 25 where the mode allows it.
  void Open();
  // Cleared, the background drawing (axes and ideal states) and both panels.
  void Draw(const EqualizerPanel& panel);
  // The panel values again (after a key changed one).
  void ShowPanel(const EqualizerPanel& panel);
  // Draw, then every symbol instant as the outputs hold it and the figures of the last frame
  // (the screen again after the help).
  void Redraw(const EqualizerPanel& panel);
  // The interactive keys on the last row.
  void ShowKeys();
  // A try has ended: its last frame goes to the front end as picture POSnnTmm.
  void TryDone(int tryNumber);
  // Back to the text screen, colour 7 on ColorBack, cleared.
  void Close();

  void SecondFrame() override;
  bool StopAsked() override;
  void Output(int k) override;
  void FrameDone(long count, double rms) override;

 private:
  // Pixel of the constellation point (re, im); false outside the graphic window.
  bool PointPixel(double re, double im, int& px, int& py) const;
  void Dot(double re, double im, bool erase);
  void DrawBackground();
  void ShowTaps();
  void ShowFrameFigures();
  void BottomRow(const std::string& text, int column, int colour);

  const EqualizerFilter& eq_;
  Constellation c_;
  int width_ = 640, height_ = 400, windowHeight_ = 300, rows_ = 25, samplesPerSymbol_ = 1;
  std::vector<uint8_t> background_;  // pixels of the graphic window before any point
  long count_ = 0;                   // symbols done at the last frame's end (0: none yet)
  double rms_ = 0;                   // RMS error of that frame, percent
};
