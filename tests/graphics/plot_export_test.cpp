// The SVG and CSV of a plot against its picture: one drawing, the same curves; the numbers in the
// plot's own units, computed here from the arrays; key S; the batch presets as the plot keys.
#include <cmath>
#include <regex>
#include <sstream>

#include "base/constants.h"
#include "graphics/plot_arrays.h"
#include "graphics/plot_command.h"
#include "graphics/plot_presets.h"
#include "graphics/plot_support.h"
#include "platform/plot_csv.h"
#include "platform/plot_svg.h"
#include "support/scratch_dir.h"

namespace {

struct SvgPoint {
  double x, y;
};
struct SvgLine {
  std::string group, colour;
  std::vector<SvgPoint> points;
};

// The polylines and the circles of an SVG, with the group each is in.
struct ParsedSvg {
  std::vector<SvgLine> lines;
  std::vector<SvgLine> circles;  // one point each
};

ParsedSvg ParseSvg(const std::string& svg) {
  ParsedSvg out;
  std::string group;
  std::istringstream in(svg);
  const std::regex groupRe("<g id=\"([^\"]*)\">"), lineRe("<polyline stroke=\"([^\"]*)\".* points=\"([^\"]*)\""),
      circleRe("<circle cx=\"([^\"]*)\" cy=\"([^\"]*)\" r=\"[^\"]*\" fill=\"([^\"]*)\"");
  std::smatch m;
  for (std::string line; std::getline(in, line);) {
    if (std::regex_search(line, m, groupRe)) group = m[1].str();
    if (std::regex_search(line, m, lineRe)) {
      SvgLine l{group, m[1].str(), {}};
      std::istringstream pts(m[2].str());
      double x, y;
      char comma;
      while (pts >> x >> comma >> y) l.points.push_back({x, y});
      out.lines.push_back(l);
    } else if (std::regex_search(line, m, circleRe)) {
      out.circles.push_back(SvgLine{group, m[3].str(), {{std::stod(m[1].str()), std::stod(m[2].str())}}});
    }
  }
  return out;
}

// The rows of a CSV: the header's names, then the fields of each row ("" for an empty one).
std::vector<std::vector<std::string>> ParseCsv(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(csv);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = !quoted;
      } else if (c == ',' && !quoted) {
        fields.push_back(field);
        field.clear();
      } else {
        field += c;
      }
    }
    fields.push_back(field);
    rows.push_back(fields);
  }
  return rows;
}

std::string Hex(int colour) {
  const platform::Rgb& c = platform::kPalette[static_cast<size_t>(colour)];
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

// Distance from point p to the segment ab.
double SegmentDistance(SvgPoint p, SvgPoint a, SvgPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
  double t = len > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len : 0;
  t = std::max(0.0, std::min(1.0, t));
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

class PlotExportTest : public PlotTest {
 protected:
  void TearDown() override {
    SetPlotPresets(PlotPresets());
    PlotTest::TearDown();
  }
  // Plots S.A/S.B as a batch run would (the plot left when complete), keeping the SVG, the CSV and
  // the picture of the finished plot.
  void Plot(const std::string& object, const std::string& coords, const std::string& arrays,
            const std::string& eye = "N", const std::string& keys = "") {
    PlotRecorder f(keys, keys.empty());
    f.onPlot = [&] {
      svg_ = platform::PlotSvg(platform::Figure(), platform::Text());
      csv_ = platform::PlotCsv(platform::Figure());
    };
    platform::SetFrontend(&f);
    std::string arr = arrays, answer, e = eye;
    PlotArrays(S.N, S.A, S.B, object, coords, arr, labels_, answer, e);
    platform::SetFrontend(nullptr);
    ASSERT_FALSE(f.shots.empty());
    shot_ = f.shots.back();
    rows_ = ParseCsv(csv_);
    parsed_ = ParseSvg(svg_);
  }
  // The polylines of a group of the SVG, in pixel coordinates of the framebuffer.
  std::vector<std::vector<SvgPoint>> Curve(const std::string& group) const {
    const double stretch = platform::DisplayStretch(shot_.width, shot_.height);
    std::vector<std::vector<SvgPoint>> curves;
    for (const SvgLine& l : parsed_.lines) {
      if (l.group != group) continue;
      std::vector<SvgPoint> pts;
      for (const SvgPoint& p : l.points) pts.push_back({p.x - 0.5, p.y / stretch - 0.5});
      curves.push_back(pts);
    }
    return curves;
  }
  double Number(size_t row, size_t column) const { return std::stod(rows_[row][column]); }

  Array<std::string> labels_{0, 6};
  std::string svg_, csv_;
  PlotShot shot_;
  std::vector<std::vector<std::string>> rows_;
  ParsedSvg parsed_;
};

// Both ways round: every point of a curve in the SVG is a pixel of the curve's colour in the
// picture, and every pixel of that colour in the plot area lies on a segment of the SVG curve.
TEST_F(PlotExportTest, SvgCurvesLieOnThePicturesCurves) {
  struct Case {
    const char *domain, *coords, *arrays;
  };
  for (const Case& c : {Case{"T", "R", "A"}, Case{"T", "R", "AB"}, Case{"F", "PL", "A"}, Case{"T", "F", "B"}}) {
    SCOPED_TRACE(std::string(c.domain) + " " + c.coords + " " + c.arrays);
    SetUp();
    Frame(64, c.domain);
    for (int i = 0; i < 64; ++i) {
      S.A(i) = std::sin(0.2 * i) + 0.1 * (i % 5);
      S.B(i) = 0.5 * std::cos(0.15 * i);
    }
    Plot("S", c.coords, c.arrays);
    const bool fresnel = std::string(c.coords) == "F";
    struct Drawn {
      const char* group;
      int colour;
    };
    std::vector<Drawn> drawn;
    if (std::string(c.arrays) != "B") drawn.push_back({"curve-1", S.ColorFrame});
    if (std::string(c.arrays) != "A") drawn.push_back({"curve-2", S.ColorWarn});
    for (const Drawn& d : drawn) {
      SCOPED_TRACE(d.group);
      const auto curves = Curve(d.group);
      ASSERT_FALSE(curves.empty());
      for (const SvgLine& l : parsed_.lines)
        if (l.group == d.group) {
          EXPECT_EQ(l.colour, Hex(d.colour));
        }
      int inside = 0;
      for (const auto& pts : curves)
        for (const SvgPoint& p : pts) {
          const int px = static_cast<int>(std::lround(p.x)), py = static_cast<int>(std::lround(p.y));
          if (px < 49 || px > 637 || py < 9 || py > 334) continue;  // outside the plot area
          ++inside;
          EXPECT_EQ(shot_.Pixel(px, py), d.colour) << px << "," << py;
        }
      EXPECT_GT(inside, fresnel ? 30 : 50);
      int pixels = 0;
      for (int y = 9; y <= 334; ++y)
        for (int x = 49; x <= 637; ++x) {
          if (shot_.Pixel(x, y) != d.colour) continue;
          ++pixels;
          double nearest = 1e9;
          for (const auto& pts : curves)
            for (size_t k = 1; k < pts.size(); ++k)
              nearest = std::min(nearest, SegmentDistance({double(x), double(y)}, pts[k - 1], pts[k]));
          EXPECT_LE(nearest, 1.5) << x << "," << y;
        }
      EXPECT_GT(pixels, 300);
    }
  }
}

// A time signal: one row per point drawn, sample 0 at both ends, its time and its value; the SVG
// curve has a vertex per row at the abscissa of its time.
TEST_F(PlotExportTest, CsvOfATimeSignalHoldsEveryPointDrawnInItsUnits) {
  Frame(64, "T", 2e-9);  // ns: 2 per sample
  for (int i = 0; i < 64; ++i) S.A(i) = std::cos(0.3 * i);
  Plot("S", "R", "A");
  ASSERT_EQ(rows_.size(), 1u + 65u);
  EXPECT_EQ(rows_[0], (std::vector<std::string>{"Time (ns)", "Signal, real part (I)"}));
  const auto curves = Curve("curve-1");
  ASSERT_EQ(curves.size(), 1u);
  ASSERT_EQ(curves[0].size(), 65u);
  const double x0 = curves[0][0].x, step = (curves[0][64].x - x0) / 128;  // pixels per ns
  for (int i = 0; i <= 64; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(Number(static_cast<size_t>(i) + 1, 0), 2.0 * i, 1e-9);
    EXPECT_NEAR(Number(static_cast<size_t>(i) + 1, 1), std::cos(0.3 * (i % 64)), 1e-12);
    EXPECT_NEAR(curves[0][static_cast<size_t>(i)].x, x0 + step * 2.0 * i, 2e-3) << "the vertex at its time";
  }
}

// A constellation: Ns points per frame, at the decision instants (the multiples of s, the last
// one being sample 0 again), a visible dot each in the SVG, placed as the values are.
TEST_F(PlotExportTest, CsvOfAConstellationHoldsOnePointPerSymbol) {
  Frame(64, "T", 1e-9);
  S.SymbolCount = 8;  // s = 8
  for (int i = 0; i < 64; ++i) {
    S.A(i) = (i / 8) % 2 ? 0.7 : -0.7;
    S.B(i) = (i / 16) % 2 ? 0.7 : -0.7;
  }
  S.A(24) = 0.3;  // one symbol off its state
  Plot("S", "C", "B");
  ASSERT_EQ(rows_.size(), 1u + 8u) << csv_;
  EXPECT_EQ(rows_[0], (std::vector<std::string>{"Time (ns)", "In-phase (I)", "Quadrature (Q)"}));
  ASSERT_EQ(parsed_.circles.size(), 8u);
  const double stretch = platform::DisplayStretch(shot_.width, shot_.height);
  for (size_t r = 1; r <= 8; ++r) {
    const int j = static_cast<int>(8 * r) % 64;
    SCOPED_TRACE(j);
    EXPECT_DOUBLE_EQ(Number(r, 0), j);
    EXPECT_DOUBLE_EQ(Number(r, 1), S.A(j));
    EXPECT_DOUBLE_EQ(Number(r, 2), S.B(j));
    const SvgPoint p = parsed_.circles[r - 1].points[0];
    EXPECT_EQ(parsed_.circles[r - 1].colour, Hex(S.ColorWarn));
    EXPECT_EQ(shot_.Pixel(static_cast<int>(p.x), static_cast<int>(p.y / stretch)), S.ColorWarn) << "the dot drawn";
  }
  // The dots keep the values' order along both axes.
  const SvgPoint off = parsed_.circles[2].points[0], right = parsed_.circles[0].points[0];  // j = 24, 8
  const SvgPoint left = parsed_.circles[1].points[0];                                       // j = 16
  EXPECT_LT(left.x, off.x);
  EXPECT_LT(off.x, right.x);
}

// A spectrum in dB: with 0 dB at the power of an unmodulated carrier, a bin of modulus |X| reads
// 10 log10(|X|^2 B dF) in the smoothing bandwidth B; relative to the peak, 20 log10(|X| / max);
// a bin of modulus 0 has no level: an empty field.
TEST_F(PlotExportTest, CsvOfASpectrumInDbReadsAsItsGraduations) {
  for (const char* zero : {"0DB_LEVEL", "MODULE_MAX"}) {
    SCOPED_TRACE(zero);
    SetUp();
    Frame(32, "F", 1e-8);  // dF = 1/(32 * 10 ns) = 3.125 MHz
    for (int k = 0; k < 32; ++k) {
      S.A(k) = 0.1 * (k + 1);
      S.B(k) = 0.05 * k;
    }
    S.A(3) = S.B(3) = 0;
    InitPlotSettings();
    ::Plot().PlotZeroDB = zero;
    Plot("S", "PL", "A");
    ASSERT_EQ(rows_.size(), 1u + 33u);
    EXPECT_EQ(rows_[0], (std::vector<std::string>{"Frequency (MHz)", "Spectrum, modulus (dB)"}));
    double peak = 0;
    for (int k = 0; k < 32; ++k) peak = std::max(peak, std::hypot(S.A(k), S.B(k)));
    for (int i = 0; i <= 32; ++i) {
      const int k = i - 16, j = k >= 0 ? k : 32 + k;
      SCOPED_TRACE(k);
      EXPECT_NEAR(Number(static_cast<size_t>(i) + 1, 0), k * 3.125, 1e-9);
      const double mod = std::hypot(S.A(j), S.B(j));
      if (mod == 0) {
        EXPECT_EQ(rows_[static_cast<size_t>(i) + 1][1], "");
        continue;
      }
      const double dB =
          std::string(zero) == "0DB_LEVEL" ? 10 * std::log10(mod * mod * S.dF * S.dF) : 20 * std::log10(mod / peak);
      EXPECT_NEAR(Number(static_cast<size_t>(i) + 1, 1), dB, 1e-9);
    }
  }
}

// Polar coordinates give the modulus and the phase in degrees; an eye diagram gives the time from
// the symbol instant, 0 at the centre, within half a symbol on either side.
TEST_F(PlotExportTest, CsvOfPolarAndEyePlots) {
  Frame(64, "T", 1e-9);
  for (int i = 0; i < 64; ++i) {
    S.A(i) = std::cos(0.4 * i) + 1.5;
    S.B(i) = std::sin(0.4 * i);
  }
  Plot("S", "P", "AB");
  EXPECT_EQ(rows_[0], (std::vector<std::string>{"Time (ns)", "Signal, modulus", "Signal, phase (degrees)"}));
  for (size_t r = 1; r < rows_.size(); ++r) {
    const int j = static_cast<int>(r - 1) % 64;
    EXPECT_NEAR(Number(r, 1), std::hypot(S.A(j), S.B(j)), 1e-12);
    EXPECT_NEAR(Number(r, 2), std::atan2(S.B(j), S.A(j)) * 180 / kPi, 1e-9);
  }
  SetUp();
  Frame(64, "T", 1e-9);
  S.SymbolCount = 8;
  for (int i = 0; i < 64; ++i) S.A(i) = std::cos(kTwoPi * i / 8);
  Plot("S", "R", "A", "Y");
  EXPECT_EQ(rows_[0][0], "Time from the symbol instant (ns)");
  ASSERT_GT(rows_.size(), 10u);
  EXPECT_NEAR(Number(1, 0), 0, 1e-9) << "the first point at the centre";
  for (size_t r = 1; r < rows_.size(); ++r) {
    EXPECT_GE(Number(r, 0), -4 - 1e-9);
    EXPECT_LE(Number(r, 0), 4 + 1e-9);
    const int j = static_cast<int>(r - 1) % 64;  // the eye visits the samples in order
    const double expected = std::fmod(j + 4.0, 8) - 4;
    if (j % 8 != 4) {  // the offset from the nearest symbol instant (half-way: either)
      EXPECT_NEAR(Number(r, 0), expected, 1e-9) << j;
    }
  }
}

// Result curves: the caller's abscissa (label 6 plus the point number over label 5) and the two
// curves named after the ordinate title.
TEST_F(PlotExportTest, CsvOfResultCurvesUsesTheCallersAbscissa) {
  Frame(11, "T");
  for (int i = 0; i < 11; ++i) {
    S.A(i) = i;
    S.B(i) = 10 - i;
  }
  labels_(1) = "Diff. gain in %";
  labels_(2) = std::string(30, ' ') + "Step number";
  labels_(5) = "2";
  labels_(6) = ".5";
  Plot("", "R", "SPE");
  ASSERT_EQ(rows_.size(), 12u);
  EXPECT_EQ(rows_[0], (std::vector<std::string>{"Step number", "Diff. gain in % (first curve)",
                                                "Diff. gain in % (second curve)"}));
  for (size_t r = 1; r <= 11; ++r) {
    EXPECT_DOUBLE_EQ(Number(r, 0), 0.5 + (r - 1) / 2.0);
    EXPECT_DOUBLE_EQ(Number(r, 1), r - 1.0);
    EXPECT_DOUBLE_EQ(Number(r, 2), 11.0 - r);
  }
}

// Bit error rates: the curves named after labels 3 and 4, the CSV giving the rates themselves
// (the plot draws log10 of them; a rate of 0, drawn at the floor, is 0), the report figure a
// log ordinate of the rates against the caller's abscissa, titled after the canal and the module.
TEST_F(PlotExportTest, BerCurvesAreNamedAndGivenAsRates) {
  Frame(11, "T");
  for (int i = 0; i < 11; ++i) {
    S.A(i) = -1 - 0.5 * i;
    S.B(i) = i == 10 ? -400 : -0.8 - 0.4 * i;
  }
  S.CanalTitle = "A 16QAM link";
  S.CanalLoaded = "QAM16BER";
  labels_(0) = "BER";
  labels_(1) = "Log(BER)";
  labels_(2) = "C/N in Nyquist BW, in dB";
  labels_(3) = "Theoretical BER";
  labels_(4) = "Calculated BER";
  labels_(5) = "2";
  labels_(6) = "16";
  Plot("", "R", "SPE");
  ASSERT_EQ(rows_.size(), 12u);
  EXPECT_EQ(rows_[0], (std::vector<std::string>{"C/N in Nyquist BW, in dB", "Theoretical BER", "Calculated BER"}));
  for (size_t r = 1; r <= 11; ++r) {
    EXPECT_DOUBLE_EQ(Number(r, 0), 16 + (r - 1) / 2.0);
    EXPECT_NEAR(Number(r, 1), std::pow(10.0, -1 - 0.5 * (r - 1)), 1e-12 * Number(r, 1));
  }
  EXPECT_EQ(Number(11, 2), 0) << "no error counted";
  const figures::Figure& fig = platform::Figure().Report();
  EXPECT_EQ(fig.title, "A 16QAM link");
  ASSERT_EQ(fig.panels.size(), 1u);
  EXPECT_TRUE(fig.panels[0].y.log);
  EXPECT_EQ(fig.panels[0].x.Title(), "C/N in Nyquist BW, in dB");
  ASSERT_EQ(fig.panels[0].curves.size(), 2u);
  EXPECT_EQ(fig.panels[0].curves[1].name, "Calculated BER");
  EXPECT_EQ(platform::Figure().CurveName(platform::FigurePart::kFirstCurve), "Theoretical BER");
}

// The report figure of a plot of modulus and phase: two panels, each named with its unit; the
// modulus in dB no lower than the dynamic the screen shows.
TEST_F(PlotExportTest, ReportFigureGivesModulusAndPhaseTheirOwnPanels) {
  Frame(64, "F");
  for (int i = 0; i < 64; ++i) {
    S.A(i) = 1.0 / (1 + i);
    S.B(i) = 0.5 / (1 + i);
  }
  Plot("S", "PL", "AB");
  const figures::Figure& fig = platform::Figure().Report();
  ASSERT_EQ(fig.panels.size(), 2u);
  EXPECT_EQ(fig.panels[0].x.Title(), "Frequency (MHz)");
  EXPECT_EQ(fig.panels[0].y.Title(), "Modulus (dB)");
  EXPECT_EQ(fig.panels[1].y.Title(), "Phase (degrees)");
  EXPECT_EQ(fig.panels[0].curves.at(0).name, "Spectrum, modulus (dB)");
  EXPECT_EQ(fig.panels[1].curves.at(0).name, "Spectrum, phase (degrees)");
  ASSERT_TRUE(fig.panels[0].y.from.has_value());
  double top = -1e300;
  for (double v : fig.panels[0].curves[0].y) top = std::max(top, v);
  EXPECT_DOUBLE_EQ(*fig.panels[0].y.from, top - 40);
  const std::string& svg = svg_;
  EXPECT_NE(svg.find("<title>Spectrum, phase (degrees)</title>"), std::string::npos) << "the SVG names its curves";
  EXPECT_NE(svg.find("<desc>Modulus (dB) against Frequency (MHz); Phase (degrees) against Frequency (MHz)</desc>"),
            std::string::npos);
}

// Key S writes PLOT01.SVG and PLOT01.CSV, then PLOT02..., names them on the top line until the next
// key; in edit mode S is a letter typed on the plot.
TEST_F(PlotExportTest, KeySWritesTheNextFreePlotFiles) {
  ScratchDir dir;
  Frame(64, "T");
  for (int i = 0; i < 64; ++i) S.A(i) = std::sin(0.1 * i);
  PlotRecorder f("SS{DOWN}{F10}S{F10}Q");
  platform::SetFrontend(&f);
  std::string arrays = "A", answer, eye = "N";
  PlotArrays(S.N, S.A, S.B, "S", "R", arrays, labels_, answer, eye);
  platform::SetFrontend(nullptr);
  ASSERT_GE(f.waits.size(), 4u);
  const auto row = [](const std::string& text) { return text + std::string(80 - text.size(), ' '); };
  EXPECT_EQ(f.waits[1][0], row("Plot written to PLOT01.SVG and PLOT01.CSV"));
  EXPECT_EQ(f.waits[2][0], row("Plot written to PLOT02.SVG and PLOT02.CSV"));
  EXPECT_EQ(f.waits[3][0], kPlotKeyLine80) << "the key line again at the next key";
  for (const char* name : {"PLOT01.SVG", "PLOT01.CSV", "PLOT02.SVG", "PLOT02.CSV"})
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / name)) << name;
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "PLOT03.SVG")) << "S typed as text in edit mode";
  std::ifstream csv(dir.Path() / "PLOT01.CSV");
  std::string header;
  std::getline(csv, header);
  EXPECT_EQ(header, "\"Time (ns)\",\"Signal, real part (I)\"\r");
}

// The batch presets act as the keys: a plot drawn with them is the plot after Z, Z and F6 (the
// labels in the plot area erased by those redraws as by the keys), the smoothing set as the
// presentation screen sets it; the template is read where the plot shows it, not elsewhere.
TEST_F(PlotExportTest, BatchPresetsActAsThePlotKeys) {
  ScratchDir dir;
  const auto fresh = [this] {
    SetUp();
    Frame(64, "T", 1e-9);
    S.SymbolCount = 8;
    for (int i = 0; i < 64; ++i) {
      S.A(i) = std::cos(0.5 * i);
      S.B(i) = std::sin(0.7 * i);
    }
  };
  struct Case {
    const char *coords, *arrays, *keys;
  };
  for (const Case& c : {Case{"R", "A", "ZZ"}, Case{"C", "B", "{F6}"}}) {
    SCOPED_TRACE(c.coords);
    fresh();
    PlotRecorder byKeys(std::string(c.keys) + "Q");
    platform::SetFrontend(&byKeys);
    std::string arrays = c.arrays, answer, eye = "N";
    PlotArrays(S.N, S.A, S.B, "S", c.coords, arrays, labels_, answer, eye);
    fresh();
    PlotPresets p;
    p.marks = true;
    p.zoomSteps = 2;
    p.smoothingGiven = true;
    p.smoothing = "2.5";
    SetPlotPresets(p);
    Plot("S", c.coords, c.arrays);
    ASSERT_EQ(byKeys.shots.size(), 3u - (std::string(c.keys) == "{F6}"));
    EXPECT_EQ(shot_.pixels, byKeys.shots.back().pixels);
    EXPECT_EQ(shot_.rows, byKeys.shots.back().rows);
    EXPECT_EQ(::Plot().PlotSmoothing, "2.5");
    EXPECT_EQ(::Plot().PlotMarks, std::string(c.coords) == "C" ? 1 : 0) << "F6 only where the marks show";
    SetPlotPresets(PlotPresets());
  }
  std::string mask = "Mask for the test\r\n";
  for (int i = 0; i < 24; ++i) mask += "\r\n";
  dir.Write("STOCK/MASK.GAB", mask + "2\r\n-10,0.5\r\n10,0.5\r\n");
  for (const char* coords : {"R", "C"}) {
    SCOPED_TRACE(coords);
    fresh();
    PlotPresets p;
    p.templateName = "MASK";
    SetPlotPresets(p);
    PlotRecorder f(" ", true);  // the key for the wait after the template's first line
    platform::SetFrontend(&f);
    std::string arrays = std::string(coords) == "C" ? "B" : "A", answer, eye = "N";
    PlotArrays(S.N, S.A, S.B, "S", coords, arrays, labels_, answer, eye);
    platform::SetFrontend(nullptr);
    const bool read = std::string(coords) == "R";
    ASSERT_EQ(f.waits.size(), read ? 1u : 0u) << "the key wait after the template's first line";
    if (read) {
      EXPECT_TRUE(Shows(f.waits[0], "Mask for the test"));
    }
    bool dashed = false;
    for (const platform::FigureLine& l : platform::Figure().Lines())
      dashed = dashed || l.part == platform::FigurePart::kTemplate;
    EXPECT_EQ(dashed, read);
    SetPlotPresets(PlotPresets());
  }
}

}  // namespace
