// Plotting a full frame of 8192 points on the plot screen and writing it as a PNG, as an SVG and
// as a CSV.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "graphics/plot_arrays.h"
#include "graphics/plot_call.h"
#include "graphics/plot_canvas.h"
#include "graphics/plot_points.h"
#include "graphics/plot_scale.h"
#include "graphics/plot_settings.h"
#include "platform/frontend.h"
#include "platform/framebuffer.h"
#include "platform/plot_csv.h"
#include "platform/plot_figure.h"
#include "platform/plot_svg.h"
#include "platform/png_writer.h"
#include "platform/scripted_frontend.h"
#include "state/state.h"

namespace {

// Leaves each plot at once after writing it as a PNG, as a batch run does.
class PngFrontend : public platform::ScriptedFrontend {
 public:
  bool PlotReady(const std::string& name) override {
    ok = platform::WritePng(platform::ComposeCurrentScreen(), path) && ok;
    return true;
  }
  std::string path = "/tmp/telvanor_plot_bench.png";
  bool ok = true;
};

void Frame8192(const std::string& domain) {
  ResetState();
  ResetPlotSettings();
  S.N = 8192;
  S.Domain = domain;
  S.dT = 1e-9;
  S.dF = 1 / (S.N * S.dT);
  S.SymbolCount = 512;
  S.A.Redim(0, S.N - 1);
  S.B.Redim(0, S.N - 1);
  for (int i = 0; i < S.N; ++i) {
    S.A(i) = std::cos(0.01 * i) + 0.3 * std::sin(0.37 * i);
    S.B(i) = std::sin(0.013 * i);
  }
}

// The whole plot screen: mode set, labels, graduations, 8192 points, PNG written, plot left.
void BM_PlotAndPng(benchmark::State& state, const char* domain, const char* coords, const char* arrays) {
  Frame8192(domain);
  PngFrontend f;
  platform::SetFrontend(&f);
  Array<std::string> labels(0, 6);
  for (auto _ : state) {
    std::string a = arrays, answer, eye = "N";
    PlotArrays(S.N, S.A, S.B, "S", coords, a, labels, answer, eye);
  }
  platform::SetFrontend(nullptr);
  std::remove(f.path.c_str());
  if (!f.ok) state.SkipWithError("PNG not written");
}
BENCHMARK_CAPTURE(BM_PlotAndPng, time_rect_ab, "T", "R", "AB")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlotAndPng, spectrum_pl, "F", "PL", "A")->Unit(benchmark::kMillisecond);

// The point loop alone (8192 segments of two curves).
void BM_PointLoop(benchmark::State& state) {
  Frame8192("T");
  InitPlotSettings();
  Array<std::string> labels(0, 6);
  PlotCall c;
  c.n = S.N;
  c.first = &S.A;
  c.second = &S.B;
  c.object = "S";
  c.coords = "R";
  c.arrays = "AB";
  c.eye = "N";
  c.labels = &labels;
  c.samplesPerSymbol = SamplesPerSymbol(S.N);
  ComputeStats(c);
  platform::Graphics().SetMode(9);
  SetPlotArea(c, false);
  for (auto _ : state) {
    platform::Figure().Begin();  // as every drawing of the plot starts
    DrawPoints(c);
  }
  platform::Graphics().SetMode(0);
}
BENCHMARK(BM_PointLoop)->Unit(benchmark::kMillisecond);

// The SVG and the CSV of that plot made from its figure.
void BM_SvgAndCsv(benchmark::State& state) {
  Frame8192("T");
  PngFrontend f;
  platform::SetFrontend(&f);
  Array<std::string> labels(0, 6);
  std::string a = "AB", answer, eye = "N";
  PlotArrays(S.N, S.A, S.B, "S", "R", a, labels, answer, eye);
  platform::SetFrontend(nullptr);
  size_t bytes = 0;
  for (auto _ : state) {
    bytes =
        platform::PlotSvg(platform::Figure(), platform::Text()).size() + platform::PlotCsv(platform::Figure()).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  std::remove(f.path.c_str());
}
BENCHMARK(BM_SvgAndCsv)->Unit(benchmark::kMillisecond);

}  // namespace
