// The seam between the virtual PC and whatever shows it: a real terminal, a key script, a batch run.
// Nothing above platform/ talks to a terminal, a file descriptor or a clock except through here.
// What a front end is; the one in use is in platform/frontend.h.
#pragma once
#include <atomic>
#include <string>

#include "platform/end_request.h"
#include "platform/keys.h"

namespace platform {

// Thrown by a scripted front end when a key is awaited and the script has none left.
struct ScriptExhausted {};

// Thrown by a front end's Poll or Wait when the program was asked to end (a signal such as SIGTERM
// or SIGHUP): main() keeps what must not be lost, restores the terminal and exits with 128 + signal.
struct Terminated {
  int signal;
};

// Thrown by a front end's Poll, Wait or Sleep when the user closed its window: an orderly end
// (main() keeps an edited canal and exits with status 0).
struct WindowClosed {};

class Frontend {
 public:
  virtual ~Frontend() = default;
  // Non-blocking key read. Called once per FFT butterfly or plotted point: must cost next to nothing.
  virtual bool Poll(KeyEvent& key) = 0;
  // Blocks until a key arrives (the screen is shown first).
  virtual KeyEvent Wait() = 0;
  // Shows the virtual screen (text, or the graphics framebuffer with its text overlay) now.
  virtual void Refresh() = 0;
  // A tone of `hertz` for `ticks` clock ticks (18.2 per second).
  virtual void Tone(int hertz, double ticks) = 0;
  // Waits `seconds` (a virtual clock only logs it).
  virtual void Sleep(double seconds) = 0;
  // Time of day, seconds since midnight.
  virtual double Seconds() = 0;
  // Batch run: every wait for a key returns at once and the screen is written out instead.
  virtual bool Batch() const { return false; }
  // Writes the text screen under `heading` (batch output, screen logs); no-op elsewhere.
  virtual void Snapshot(const std::string& heading) {}
  // A plot is complete on the graphics screen and would now wait for the user's commands.
  // Batch and headless front ends write it as a PNG named after `name` ("POS03"), the batch one
  // with the plot's SVG and CSV beside it; returns true when the plot screen must then be left at
  // once (batch), false when keys are read as usual.
  virtual bool PlotReady(const std::string& name) { return false; }
  // Long work in a run (a Loop's passes): `done` of `total` items named `what` ended; `ended`
  // once the work is over. The batch front end shows it on standard error when that is a
  // terminal; no-op elsewhere.
  virtual void Progress(const std::string& what, int done, int total, bool ended) {}
  // A line for standard error (a run error, where an edited canal was kept). Written at once; the
  // terminal front end writes its lines once the terminal is given back, so they stay readable.
  virtual void Report(const std::string& line);
};

// Raised by the front end when it has a key waiting or wants to be polled (a redraw is due), and
// lowered by its Poll(). The hottest loops (one poll per FFT butterfly) test this one flag and
// call the poll only when it is up, so a poll costs a relaxed load when nothing happens.
extern std::atomic<bool> attention;

// Throws Terminated when an end was requested: front ends call it at every poll and wait, so the
// program ends in order (an edited canal kept) at a point where nothing is half written.
void EndIfRequested();

}  // namespace platform
