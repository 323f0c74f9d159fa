// Report figures: graduations at round values covering the data, first and last labelled; the
// SVG's texts as text; PNG and PDF decodable at the size asked and not blank; curve looks apart.
#include "figures/report_figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>

#include "figures/axis_ticks.h"
#include "support/png_decode.h"
#include "support/scratch_dir.h"

namespace {

using figures::MakeScale;

// Every tick a whole multiple of the step between ticks, inside the range, which holds lo..hi.
void ExpectRoundTicks(const figures::AxisScale& s, double lo, double hi) {
  // A failed ASSERT leaves only this helper, not the test that called it; it is here because the
  // step needs two ticks.
  ASSERT_GE(s.ticks.size(), 2u);
  const double step = s.ticks[1].value - s.ticks[0].value;
  for (size_t i = 0; i < s.ticks.size(); ++i) {
    // Each tick is measured from the first one, so that small errors between neighbours cannot add
    // up unseen. The tolerance is a share of the step, which makes it as strict for a range near
    // 1e-9 as for one near 12345.
    EXPECT_NEAR(s.ticks[i].value, s.ticks[0].value + i * step, 1e-9 * step);
    // std::remainder gives the signed distance to the nearest multiple, so a tick a hair below a
    // multiple gives nearly 0, where fmod would give nearly a whole step.
    EXPECT_NEAR(std::remainder(s.ticks[i].value, step), 0, 1e-9 * step) << s.ticks[i].label;
    EXPECT_NEAR(std::stod(s.ticks[i].label), s.ticks[i].value, 1e-9 * step) << "each label at its value";
  }
  EXPECT_LE(s.from, lo);
  EXPECT_GE(s.to, hi);
  // Ticks exactly at both ends are asked for here, so this helper suits ranges that are free to
  // widen.
  EXPECT_DOUBLE_EQ(s.ticks.front().value, s.from) << "the first graduation at the start";
  EXPECT_DOUBLE_EQ(s.ticks.back().value, s.to) << "the last at the end";
  // Brings the step to between 1 and 10: for 0.25 the power is 0.1 and the mantissa 2.5. The 1e-12
  // keeps a step that is a power of ten, whose logarithm may fall just under a whole number, from
  // giving 10.
  const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-12));
  EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 || std::fabs(mantissa - 2.5) < 1e-9 ||
              std::fabs(mantissa - 5) < 1e-9)
      << step;
}

TEST(ReportFigureTicks, LinearRangesWidenToRoundGraduations) {
  // The ranges include negative, very small and far from zero ones; 5 to 5 has no width, and must
  // still be widened to at least three graduations.
  const struct {
    double lo, hi;
  } cases[] = {{16, 26.5}, {16, 34}, {-0.7071, 0.7071}, {0, 1}, {-183, 179.5}, {1e-9, 3.2e-9}, {-40, 0}, {5, 5},
               {12345, 12399}};
  for (const auto& c : cases) {
    // std::to_string writes six decimals, so the range from 1e-9 shows as zeros in the trace.
    SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
    const figures::AxisScale s = MakeScale(c.lo, c.hi, false, false, false);
    ExpectRoundTicks(s, c.lo, c.hi);
    EXPECT_GE(s.ticks.size(), 3u);
    EXPECT_LE(s.ticks.size(), 13u);
  }
  EXPECT_EQ(MakeScale(16, 26.5, false, false, false).ticks.front().label, "16");
  EXPECT_EQ(MakeScale(-0.7071, 0.7071, false, false, false).ticks.back().label, "0.75");
}

TEST(ReportFigureTicks, FixedEndsKeepTheRangeAndLabelTheGraduationsInside) {
  // The last two arguments hold the lower and the upper end where they are.
  const figures::AxisScale s = MakeScale(15, 30, false, true, true);
  EXPECT_DOUBLE_EQ(s.from, 15);
  EXPECT_DOUBLE_EQ(s.to, 30);
  for (const figures::Tick& t : s.ticks) {
    EXPECT_GE(t.value, 15);
    EXPECT_LE(t.value, 30);
  }
  EXPECT_DOUBLE_EQ(s.ticks.front().value, 15);
  EXPECT_DOUBLE_EQ(s.ticks.back().value, 30);
}

TEST(ReportFigureTicks, LogAxesAreGraduatedInDecades) {
  // The third argument asks for a log axis. The ends move outwards to whole decades, 2.3e-7 down
  // to 1e-7 and 0.031 up to 0.1, which makes seven ticks.
  const figures::AxisScale s = MakeScale(2.3e-7, 0.031, true, false, false);
  EXPECT_DOUBLE_EQ(s.from, 1e-7);
  EXPECT_DOUBLE_EQ(s.to, 0.1);
  ASSERT_EQ(s.ticks.size(), 7u);
  for (size_t i = 0; i < s.ticks.size(); ++i) {
    EXPECT_EQ(s.ticks[i].label, "10");
    // The exponent is kept apart from the label "10" so that it can be drawn raised: "-7" for the
    // first tick, "-1" for the last.
    EXPECT_EQ(s.ticks[i].exponent, std::to_string(static_cast<int>(i) - 7));
    EXPECT_NEAR(std::log10(s.ticks[i].value), static_cast<double>(i) - 7, 1e-12);
  }
  // 1e-4 lies three decades above 1e-7 on an axis of six, so halfway.
  EXPECT_NEAR(s.Fraction(1e-4), 3.0 / 6, 1e-12);
  // Thirty decades: every third one, still from the first to the last.
  const figures::AxisScale wide = MakeScale(1e-30, 1, true, false, false);
  // The exponents -30, -27 and so on up to 0 make eleven ticks.
  EXPECT_LE(wide.ticks.size(), 11u);
  EXPECT_DOUBLE_EQ(wide.ticks.front().value, wide.from);
  EXPECT_DOUBLE_EQ(wide.ticks.back().value, wide.to);
}

// A figure with one panel, a linear abscissa in dB and a log ordinate. The title holds characters
// that SVG must escape, and the last calculated point is 0, which has no place on a log axis.
figures::Figure TwoBerCurves() {
  figures::Figure f;
  f.title = "16QAM <link> & filters";
  f.subtitle = "QAM16BER, position 6: Bit Error Rate";
  figures::Panel p;
  p.x = {"C/N in Nyquist BW", "dB", false, {}, {}};
  p.y = {"BER", "", true, {}, {}};
  figures::Curve theory{"Theoretical BER", figures::CurveKind::kLines, {}, {}};
  figures::Curve calc{"Calculated BER", figures::CurveKind::kLines, {}, {}};
  for (int i = 0; i <= 20; ++i) {
    const double cn = 16 + i / 2.0;
    theory.x.push_back(cn);
    // The abscissa in dB becomes an amplitude ratio, 10^(dB/20). The curve falls from about 0.013
    // at 16 dB to about 1e-12 at 26 dB, so the decade 10^-2 looked for in the SVG lies inside the
    // axis.
    theory.y.push_back(0.5 * std::erfc(std::pow(10, cn / 20) / 4));
    calc.x.push_back(cn);
    calc.y.push_back(i == 20 ? 0 : 0.7 * std::erfc(std::pow(10, cn / 20) / 4.4));  // a rate of 0 is left out
  }
  p.curves = {theory, calc};
  f.panels = {p};
  return f;
}

TEST(ReportFigure, SvgKeepsEveryTextAsText) {
  std::string error;
  const std::string svg = figures::RenderReportFigure(TwoBerCurves(), figures::Format::kSvg, {640, 480}, error);
  ASSERT_FALSE(svg.empty()) << error;
  EXPECT_NE(svg.find("width=\"640px\" height=\"480px\""), std::string::npos);
  // The ">" and "</text>" around each text make it match the whole content of an element. A unit
  // is added in parentheses, and BER, which has none, stands alone.
  for (const char* text : {">16QAM &lt;link&gt; &amp; filters</text>", ">QAM16BER, position 6: Bit Error Rate</text>",
                           ">C/N in Nyquist BW (dB)</text>", ">BER</text>", ">Theoretical BER</text>",
                           ">Calculated BER</text>", "<title>Calculated BER</title>"})
    EXPECT_NE(svg.find(text), std::string::npos) << text;
  // Decades labelled 10 with a raised exponent; abscissa labels 16 to 26 (the widened range).
  std::smatch m;
  EXPECT_TRUE(std::regex_search(svg, m, std::regex(">10<tspan[^>]*>-2</tspan>")));
  EXPECT_NE(svg.find(">16</text>"), std::string::npos);
  EXPECT_NE(svg.find(">26</text>"), std::string::npos);
  // Two curves of different colours and dashes.
  const figures::CurveLook a = figures::LookOfCurve(0), b = figures::LookOfCurve(1);
  // Colour, dashes and marker must each differ, so that the curves can still be told apart in
  // print without colour.
  EXPECT_NE(a.rgb, b.rgb);
  EXPECT_NE(a.dashes, b.dashes);
  EXPECT_NE(a.marker, b.marker);
}

TEST(ReportFigure, PngAndPdfAreDecodableAtTheSizeAsked) {
  ScratchDir dir;
  std::string error;
  const std::string png = figures::RenderReportFigure(TwoBerCurves(), figures::Format::kPng, {500, 300}, error);
  ASSERT_FALSE(png.empty()) << error;
  dir.Write("f.png", png);
  // The picture is read back by its bare name, so the scratch directory has to be the current one
  // while `dir` lives.
  const DecodedPng d = DecodePngFile("f.png");
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.width, 500);
  EXPECT_EQ(d.height, 300);
  size_t white = 0, dark = 0, grey = 0, reddish = 0;
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x) {
      const platform::Rgb c = d.At(x, y);
      // Each pixel is counted once, in the first class that fits; what is neither white, dark nor
      // reddish goes to grey.
      if (c.r == 255 && c.g == 255 && c.b == 255) ++white;
      else if (c.r < 80 && c.g < 80 && c.b < 80) ++dark;
      else if (c.r > 150 && c.g < 100 && c.b < 100) ++reddish;
      else if (c.r != c.g || c.g != c.b) ++grey;  // antialiased edges of the coloured curves
      else ++grey;
    }
  // Three entries make a pixel, so for 500 by 300 more than 75000 of the 150000 pixels must be
  // pure white.
  EXPECT_GT(white, d.rgb.size() / 3 / 2) << "a light background";
  EXPECT_GT(dark, 500u) << "texts and frame";
  EXPECT_GT(reddish, 50u) << "the second curve";
  EXPECT_GT(grey, 500u) << "grid and antialiasing";

  const std::string pdf = figures::RenderReportFigure(TwoBerCurves(), figures::Format::kPdf, {800, 600}, error);
  ASSERT_GT(pdf.size(), 1000u) << error;
  EXPECT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
  std::smatch m;
  // The blanks inside the brackets are optional in the pattern, since they mean nothing in a PDF.
  ASSERT_TRUE(std::regex_search(pdf, m, std::regex("/MediaBox \\[ ?0 0 ([0-9.]+) ([0-9.]+) ?\\]")));
  // A point is 1/72 inch: 800 * 72 / 96 = 600, and 600 * 72 / 96 = 450.
  EXPECT_DOUBLE_EQ(std::stod(m[1].str()), 600) << "800 pixels at 96 per inch, in points";
  EXPECT_DOUBLE_EQ(std::stod(m[2].str()), 450);
}

TEST(ReportFigure, SizesAndFormatsFromTheCommandLine) {
  figures::Size s;
  EXPECT_TRUE(figures::ParseSize("1024x768", s));
  EXPECT_EQ(s.width, 1024);
  EXPECT_EQ(s.height, 768);
  // Among the refused sizes are a missing side, a side too small or too large, a negative one, and
  // text left over after the second number.
  for (const char* bad : {"", "1024", "x768", "10x768", "1024x99999", "1024x-7", "abcxdef", "800x600x2"})
    EXPECT_FALSE(figures::ParseSize(bad, s)) << bad;
  // The case of the extension does not matter.
  EXPECT_EQ(figures::FormatOfPath("a/B.PDF"), figures::Format::kPdf);
  EXPECT_EQ(figures::FormatOfPath("x.svg"), figures::Format::kSvg);
  EXPECT_EQ(figures::FormatOfPath("x.png"), figures::Format::kPng);
  EXPECT_FALSE(figures::FormatOfPath("x.jpg"));
  // The dot here belongs to the directory's name, so the file has no extension and no format is
  // returned.
  EXPECT_FALSE(figures::FormatOfPath("dir.pdf/x"));
  std::string error;
  // A figure without panels gives an empty string and a reason in `error`, the same sign of
  // failure the other tests look at before using the output.
  EXPECT_TRUE(figures::RenderReportFigure(figures::Figure{}, figures::Format::kPng, {}, error).empty());
  EXPECT_FALSE(error.empty());
}

}  // namespace
