// Cost of drawing a curve of 8192 segments on the VGA screen and of writing that screen as a PNG,
// and of the terminal renderings of the same screen.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/braille.h"
#include "platform/framebuffer.h"
#include "platform/png_writer.h"
#include "platform/sixel.h"

namespace {

// A noisy sine of `n` points across the plot area of mode 11, as the plot engine draws it.
void DrawCurve(int n) {
  platform::Framebuffer& g = platform::Graphics();
  g.SetMode(11);
  g.Viewport(9, 9, 637, 469);
  g.Window(0, 0, 639, 1);
  double px = 0, py = 0.5;
  for (int i = 0; i < n; ++i) {
    const double x = 639.0 * i / (n - 1);
    const double y = 0.5 + 0.4 * std::sin(i * 0.01) + 0.05 * std::sin(i * 1.7);
    if (i) g.Line(px, py, x, y, 14);
    px = x;
    py = y;
  }
  g.Box(0, 0, 639, 1, 15);
}

void BM_DrawCurve8192(benchmark::State& state) {
  for (auto _ : state) DrawCurve(8192);
}
BENCHMARK(BM_DrawCurve8192)->Unit(benchmark::kMillisecond);

void BM_EncodeScreenPng(benchmark::State& state) {
  DrawCurve(8192);
  std::string png;
  for (auto _ : state) {
    platform::EncodePng(platform::ComposeCurrentScreen(), png);
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_EncodeScreenPng)->Unit(benchmark::kMillisecond);

// An eye diagram as the plot of QPSKEYE shows it in mode 9: many traces of a few segments each
// at random heights, crossing at the symbol instants; far more edges than a single curve.
void DrawEye() {
  platform::Framebuffer& g = platform::Graphics();
  g.SetMode(9);
  g.Window(0, -1, 639, 1);
  uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) & 0xFFFF) / 65536.0;
  };
  for (int trace = 0; trace < 32; ++trace) {
    double py = 1.6 * next() - 0.8;
    for (int k = 1; k <= 4; ++k) {
      const double y = 1.6 * next() - 0.8;
      g.Line(160.0 * (k - 1), py, 160.0 * k - 1, y, 14);
      py = y;
    }
  }
}

void BM_EncodeEyePng(benchmark::State& state) {
  DrawEye();
  const platform::IndexedImage img = platform::ComposeCurrentScreen();
  std::string png;
  for (auto _ : state) {
    platform::EncodePng(img, png);
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_EncodeEyePng)->Unit(benchmark::kMicrosecond);

void BM_Braille80x24(benchmark::State& state) {
  DrawCurve(8192);
  for (auto _ : state)
    benchmark::DoNotOptimize(platform::RenderBraille(platform::Graphics(), platform::Text(), 80, 24));
}
BENCHMARK(BM_Braille80x24)->Unit(benchmark::kMillisecond);

void BM_Sixel(benchmark::State& state) {
  DrawCurve(8192);
  std::string s;
  for (auto _ : state) {
    s = platform::EncodeSixel(platform::ComposeCurrentScreen());
    benchmark::DoNotOptimize(s.data());
  }
  state.counters["bytes"] = static_cast<double>(s.size());
}
BENCHMARK(BM_Sixel)->Unit(benchmark::kMillisecond);

}  // namespace
