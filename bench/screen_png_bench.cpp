// Cost of drawing a curve of 8192 segments on the VGA screen and of writing that screen as a PNG,
// and of the terminal renderings of the same screen.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cmath>

#include "platform/braille.h"
#include "platform/crc32.h"
#include "platform/framebuffer.h"
#include "platform/png_writer.h"
#include "platform/sixel.h"
#include "platform/text_screen.h"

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

// The eye diagram's screen with a title and graduations in its text cells, to PNG bytes as the
// plot files make them (the rows packed straight from the framebuffer), and by way of the composed
// picture of a byte a pixel.
void DrawEyeScreen() {
  DrawEye();
  platform::TextScreen& t = platform::Text();
  const char title[] = "Eye diagram  QPSK  Eb/No 10 dB";
  t.PutText(1, 25, title, static_cast<int>(sizeof title - 1), 15, 1);
  for (int r = 2; r <= t.Rows(); r += 4) t.PutText(r, 1, "-0.5", 4, 7, 0);
  for (int c = 1; c <= 80; c += 10) t.PutText(t.Rows(), c, "1.25", 4, 7, 0);
}

void BM_EyeScreenPng(benchmark::State& state) {
  DrawEyeScreen();
  std::string png;
  for (auto _ : state) {
    platform::EncodeScreenPng(platform::Graphics(), platform::Text(), png);
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_EyeScreenPng)->Unit(benchmark::kMicrosecond);

void BM_EyeScreenPngComposed(benchmark::State& state) {
  DrawEyeScreen();
  platform::IndexedImage img;
  std::string png;
  for (auto _ : state) {
    platform::ComposeScreenInto(platform::Graphics(), platform::Text(), img);
    platform::EncodePng(img, png);
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_EyeScreenPngComposed)->Unit(benchmark::kMicrosecond);

// The eye screen's rows packed two pixels a byte: straight from the framebuffer with the text cells
// drawn on them, and the composed picture packed.
void BM_PackEyeScreen(benchmark::State& state) {
  DrawEyeScreen();
  const platform::IndexedImage img = platform::ComposeCurrentScreen();
  platform::PackedImage packed;
  packed.lead = 1;
  for (auto _ : state) {
    if (state.range(0) == 0)
      platform::ComposeScreenPackedInto(platform::Graphics(), platform::Text(), packed);
    else
      platform::PackImage(img, packed);
    benchmark::DoNotOptimize(packed.bytes.data());
  }
  state.SetLabel(state.range(0) == 0 ? "screen packed" : "picture packed");
}
BENCHMARK(BM_PackEyeScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The CRC of a PNG's picture data (the eye screen's file), ours and zlib's.
void BM_Crc32OfEyePng(benchmark::State& state) {
  DrawEyeScreen();
  std::string png;
  platform::EncodeScreenPng(platform::Graphics(), platform::Text(), png);
  const auto* bytes = reinterpret_cast<const uint8_t*>(png.data());
  for (auto _ : state) {
    if (state.range(0) == 0)
      benchmark::DoNotOptimize(platform::Crc32(0, bytes, png.size()));
    else
      benchmark::DoNotOptimize(crc32(0, bytes, static_cast<uInt>(png.size())));
  }
  state.SetLabel(state.range(0) == 0 ? "ours" : "zlib");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(png.size()));
}
BENCHMARK(BM_Crc32OfEyePng)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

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
