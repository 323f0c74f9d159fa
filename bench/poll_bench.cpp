// Cost of one keyboard poll on the terminal front end, and what polling once per butterfly adds to
// an N = 8192 transform. The terminal is a pseudo-terminal whose output a thread drains.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <thread>

#include "base/array.h"
#include "dsp/fft.h"
#include "frontends/options.h"
#include "frontends/terminal/terminal_frontend.h"
#include "platform/frontend.h"
#include "ui/keyboard.h"

namespace {

// A 100 x 30 pseudo-terminal; everything written to it is read and thrown away.
class FakeTerminal {
 public:
  FakeTerminal() {
    winsize ws{};
    ws.ws_row = 30;
    ws.ws_col = 100;
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) master_ = slave_ = -1;
    drain_ = std::thread([this] {
      char buf[4096];
      while (master_ >= 0 && read(master_, buf, sizeof buf) > 0) {
      }
    });
  }
  ~FakeTerminal() {
    close(slave_);
    drain_.join();  // the read ends with EIO once the slave side is closed
    close(master_);
  }
  int Slave() const { return slave_; }

 private:
  int master_ = -1, slave_ = -1;
  std::thread drain_;
};

// A front end that never has a key: its poll lowers the attention flag as every front end's does,
// and nothing raises it again. The floor to compare against.
class NullFrontend : public platform::Frontend {
 public:
  bool Poll(platform::KeyEvent&) override {
    platform::attention.store(false, std::memory_order_relaxed);
    return false;
  }
  platform::KeyEvent Wait() override { return {27, 0}; }
  void Refresh() override {}
  void Tone(int, double) override {}
  void Sleep(double) override {}
  double Seconds() override { return 0; }
};

// Runs `body` with the terminal front end installed on a fake terminal.
template <typename Body>
void WithTerminal(benchmark::State& state, Body body) {
  setenv("TERM", "xterm-256color", 1);
  FakeTerminal tty;
  frontends::TerminalFrontend front(frontends::SixelChoice::kOff, tty.Slave(), tty.Slave());
  std::string error;
  if (!front.Start(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  platform::SetFrontend(&front);
  body();
  platform::SetFrontend(nullptr);
  front.Stop();
}

void BM_TerminalPoll(benchmark::State& state) {
  WithTerminal(state, [&] {
    platform::KeyEvent key;
    for (auto _ : state) benchmark::DoNotOptimize(platform::Front().Poll(key));
  });
}
BENCHMARK(BM_TerminalPoll);

// The poll as long loops make it: InKey text handed to BreakCheck.
void BM_TerminalPollBreak(benchmark::State& state) {
  WithTerminal(state, [&] {
    for (auto _ : state) benchmark::DoNotOptimize(PollBreak());
  });
}
BENCHMARK(BM_TerminalPollBreak);

void BM_NullPollBreak(benchmark::State& state) {
  NullFrontend front;
  platform::SetFrontend(&front);
  for (auto _ : state) benchmark::DoNotOptimize(PollBreak());
  platform::SetFrontend(nullptr);
}
BENCHMARK(BM_NullPollBreak);

constexpr int kN = 8192;
constexpr int kButterflies = kN / 2 * 13;

// One poll per butterfly of an N = 8192 radix-2 transform: the polls alone, through the front end.
void BM_TerminalPollsOfOneTransform(benchmark::State& state) {
  WithTerminal(state, [&] {
    platform::KeyEvent key;
    for (auto _ : state)
      for (int i = 0; i < kButterflies; ++i) benchmark::DoNotOptimize(platform::Front().Poll(key));
  });
}
BENCHMARK(BM_TerminalPollsOfOneTransform)->Unit(benchmark::kMicrosecond);

// The same polls made as long loops make them (PollBreak).
void BM_TerminalPollBreaksOfOneTransform(benchmark::State& state) {
  WithTerminal(state, [&] {
    for (auto _ : state)
      for (int i = 0; i < kButterflies; ++i) benchmark::DoNotOptimize(PollBreak());
  });
}
BENCHMARK(BM_TerminalPollBreaksOfOneTransform)->Unit(benchmark::kMicrosecond);

// The same polls made as the hottest loops make them (PollBreakQuick: a test of the attention flag,
// the key read only when the front end raised it).
void BM_TerminalQuickPollsOfOneTransform(benchmark::State& state) {
  WithTerminal(state, [&] {
    for (auto _ : state)
      for (int i = 0; i < kButterflies; ++i) {
        PollBreakQuick();
        benchmark::ClobberMemory();
      }
  });
}
BENCHMARK(BM_TerminalQuickPollsOfOneTransform)->Unit(benchmark::kMicrosecond);

void Transform(benchmark::State& state) {
  Array<double> re, im;
  re.Redim(0, kN - 1);
  im.Redim(0, kN - 1);
  for (int i = 0; i < kN; ++i) re(i) = (i % 17) * 0.25 - 2;
  int sign = -1;
  for (auto _ : state) {
    FftRadix2(re, im, kN, sign);
    sign = -sign;
    benchmark::ClobberMemory();
  }
  state.counters["butterflies"] = kButterflies;
}

// N = 8192 as the transform polls (before its first butterfly, then every 64), on the terminal.
void BM_Fft8192TerminalPolls(benchmark::State& state) {
  WithTerminal(state, [&] { Transform(state); });
}
BENCHMARK(BM_Fft8192TerminalPolls)->Unit(benchmark::kMicrosecond);

// N = 8192 with the poll going to a front end that does nothing.
void BM_Fft8192NullPolls(benchmark::State& state) {
  NullFrontend front;
  platform::SetFrontend(&front);
  Transform(state);
  platform::SetFrontend(nullptr);
}
BENCHMARK(BM_Fft8192NullPolls)->Unit(benchmark::kMicrosecond);

}  // namespace
