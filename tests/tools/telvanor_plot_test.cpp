// telvanor-plot run from outside on the CSVs telvanor wrote: two BER runs of different filters
// on one figure (SVG texts, PNG and PDF decodable at their size), the legend naming each run and
// curve, the axes fitting every curve, ranges and log ordinate when asked, tables of another kind
// refused; sweep tables and LOOP.CSV read too. Also the sweep's own figure (--sweep ... --plot).
#include <cmath>
#include <regex>

#include "e2e/e2e_fixture.h"
#include "support/png_decode.h"

namespace {

using e2e::Outcome;

// The graduation labels of one axis of a report SVG ("middle": abscissa, "end": ordinate) as
// numbers, a raised exponent read as a power of ten.
std::vector<double> Graduations(const std::string& svg, const std::string& anchor) {
  std::vector<double> values;
  const std::regex re("font-size=\"11.5\" text-anchor=\"" + anchor + "\">(-?[0-9.]+)(<tspan[^>]*>(-?[0-9]+)</tspan>)?<");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), re); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    values.push_back(m[3].matched ? std::pow(10.0, std::stod(m[3].str())) : std::stod(m[1].str()));
  }
  return values;
}

// The last abscissa of a plot CSV.
double LastAbscissa(const std::string& csv) {
  const size_t end = csv.find_last_not_of("\r\n");
  const size_t start = csv.rfind('\n', end) + 1;
  return std::stod(csv.substr(start, csv.find(',', start) - start));
}

class TelvanorPlot : public e2e::Session {
 protected:
  Outcome Plot(const std::string& args) const {
    std::string cmd = "cd '" + dir_ + "' && timeout 30 '" TELVANOR_PLOT "' " + args + " >plot.out 2>plot.err";
    const int raw = std::system(cmd.c_str());
    Outcome o;
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.out = Read("plot.out");
    o.err = Read("plot.err");
    return o;
  }
  // Two runs of QAM16BER: its Butterworth receive filter, and a Tchebycheff one in its place.
  void TwoBerRuns() const {
    Outcome a = Run("--run QAM16BER --png-dir butter");
    ASSERT_EQ(a.status, 0) << a.err;
    Outcome b = Run("--run QAM16BER --set 3,1=TCHEBYCHEFF --set 3,4=10 --set 3,5=0.5 --png-dir tcheby");
    ASSERT_EQ(b.status, 0) << b.err;
  }
};

TEST_F(TelvanorPlot, TwoBerRunsOnOneFigureWithALegend) {
  TwoBerRuns();
  Outcome o = Plot("butter/POS05.csv:Butterworth tcheby/POS05.csv:Tchebycheff -o ber.svg --title 'Two filters'");
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string svg = Read("ber.svg");
  for (const char* text : {">Two filters</text>", ">Butterworth: Theoretical BER</text>",
                           ">Butterworth: Calculated BER</text>", ">Tchebycheff: Theoretical BER</text>",
                           ">Tchebycheff: Calculated BER</text>", ">C/N in Nyquist BW, in dB</text>", ">BER</text>"})
    EXPECT_NE(svg.find(text), std::string::npos) << text;
  // The abscissa covers both runs (their own ranges differ), the ordinate is in decades.
  const std::vector<double> x = Graduations(svg, "middle");
  ASSERT_GE(x.size(), 3u);
  const double lastA = LastAbscissa(Read("butter/POS05.csv")), lastB = LastAbscissa(Read("tcheby/POS05.csv"));
  EXPECT_NE(lastA, lastB) << "runs with ranges of their own";
  EXPECT_LE(x.front(), 16);
  EXPECT_GE(x.back(), std::max(lastA, lastB));
  const std::vector<double> y = Graduations(svg, "end");
  ASSERT_GE(y.size(), 3u);
  EXPECT_NEAR(std::log10(y[1] / y[0]), std::round(std::log10(y[1] / y[0])), 1e-9) << "decades";

  // The same figure as PDF and PNG, at the size asked.
  ASSERT_EQ(Plot("butter/POS05.csv:Butterworth tcheby/POS05.csv:Tchebycheff -o ber.pdf --size 1000x700").status, 0);
  const std::string pdf = Read("ber.pdf");
  EXPECT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 750 525 ]"), std::string::npos);
  ASSERT_EQ(std::system(("pdftotext '" + Path("ber.pdf") + "' '" + Path("ber.txt") + "'").c_str()), 0);
  EXPECT_NE(Read("ber.txt").find("Tchebycheff: Calculated BER"), std::string::npos);
  ASSERT_EQ(Plot("butter/POS05.csv tcheby/POS05.csv -o ber.png").status, 0);
  const DecodedPng png = DecodePngFile(Path("ber.png"));
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, 800);
  EXPECT_EQ(png.height, 560);
}

TEST_F(TelvanorPlot, LabelsRangesAndLogOrdinate) {
  TwoBerRuns();
  // The label is what follows the last ':'; without one, the file's name.
  // A file whose name holds a ':' is taken whole.
  std::filesystem::copy_file(Path("tcheby/POS05.csv"), Path("t:2.csv"));
  ASSERT_EQ(Plot("'butter/POS05.csv:a:b' t:2.csv -o l.svg --xrange 18:24 --yrange 1e-8:1").status, 2)
      << "the file is butter/POS05.csv:a";
  ASSERT_EQ(Plot("'t:2.csv:a:b' butter/POS05.csv -o l.svg --xrange 18:24 --yrange 1e-8:1").status, 2);
  ASSERT_EQ(Plot("butter/POS05.csv:Butter 't:2.csv' -o l.svg --xrange 18:24 --yrange 1e-8:1").status, 0);
  const std::string svg = Read("l.svg");
  EXPECT_NE(svg.find(">Butter: Calculated BER</text>"), std::string::npos);
  EXPECT_NE(svg.find(">t:2: Calculated BER</text>"), std::string::npos);
  ASSERT_EQ(Plot("'t:2.csv:Tcheby' -o l2.svg").status, 0);
  EXPECT_NE(Read("l2.svg").find(">Tcheby: Calculated BER</text>"), std::string::npos);
  for (double v : Graduations(svg, "middle")) {
    EXPECT_GE(v, 18);
    EXPECT_LE(v, 24);
  }
  const std::vector<double> x = Graduations(svg, "middle");
  ASSERT_FALSE(x.empty());
  EXPECT_EQ(x.front(), 18);
  EXPECT_EQ(x.back(), 24);
  const std::vector<double> y = Graduations(svg, "end");
  ASSERT_FALSE(y.empty());
  EXPECT_DOUBLE_EQ(y.front(), 1e-8);
  EXPECT_DOUBLE_EQ(y.back(), 1);
  // A spectrum in dB is drawn on a linear ordinate unless --logy asks (its values are below 0).
  Outcome spe = Run("--run QAM16SPE --png-dir spe");
  ASSERT_EQ(spe.status, 0) << spe.err;
  ASSERT_EQ(Plot("spe/POS06.csv -o s.svg").status, 0);
  EXPECT_EQ(Read("s.svg").find("<tspan"), std::string::npos);
  ASSERT_EQ(Plot("butter/POS05.csv -o lin.svg --yrange 0:0.02").status, 0);
  EXPECT_EQ(Read("lin.svg").find("<tspan"), std::string::npos) << "a range from 0 keeps the ordinate linear";
  ASSERT_EQ(Plot("butter/POS05.csv -o log.svg --yrange 0.001:0.02 --logy").status, 0);
  EXPECT_NE(Read("log.svg").find("<tspan"), std::string::npos);
}

TEST_F(TelvanorPlot, TablesOfAnotherKindAndBadArgumentsAreRefused) {
  TwoBerRuns();
  Outcome spe = Run("--run QAM16SPE --png-dir spe");
  ASSERT_EQ(spe.status, 0) << spe.err;
  Outcome mix = Plot("butter/POS05.csv:B spe/POS06.csv:S -o mix.svg");
  EXPECT_EQ(mix.status, 2);
  EXPECT_EQ(mix.err,
            "telvanor-plot: spe/POS06.csv is not the same kind of table as butter/POS05.csv: its abscissa is "
            "\"Frequency (MHz)\", not \"C/N in Nyquist BW, in dB\"\n");
  EXPECT_FALSE(Exists("mix.svg"));
  Write("broken.csv", "\"a,b\n1,2\n");
  Write("words.csv", "\"x\",\"y\"\n\"one\",\"two\"\n");
  const struct {
    const char *args, *message;
  } cases[] = {
      {"butter/POS05.csv", "no figure file given"},
      {"-o x.svg", "no CSV file given"},
      {"butter/POS05.csv -o x.gif", "must end in .svg, .png or .pdf"},
      {"nosuch.csv -o x.svg", "nosuch.csv"},
      {"broken.csv -o x.svg", "broken.csv is not a CSV table: a quoted field does not end"},
      {"words.csv -o x.svg", "words.csv has no column of numbers to draw"},
      {"butter/POS05.csv -o x.svg --xrange 5:1", "option --xrange needs A:B"},
      {"butter/POS05.csv -o x.svg --size 5x5", "option --size needs WxH"},
      {"butter/POS05.csv -o x.svg --logy --yrange -1:1", "a logarithmic ordinate needs a --yrange above 0"},
      {"butter/POS05.csv -o x.svg --frobnicate", "unknown option --frobnicate"},
  };
  for (const auto& c : cases) {
    Outcome o = Plot(c.args);
    EXPECT_EQ(o.status, 2) << c.args;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << c.args << "\n" << o.err;
  }
  EXPECT_FALSE(Exists("x.svg"));
}

// A sweep of two parameters: its own figure (--plot) and telvanor-plot's of its table give a panel
// per result with a curve per value of the second parameter; the rates on a log ordinate.
TEST_F(TelvanorPlot, SweepTablesAndLoopTables) {
  Outcome s = Run("--sweep QAM16 --vary 3,1=10:20:5 --vary 3,3=YES,NO --result 5,5 --result 5,7 --jobs 2 "
                  "--out sweep.csv --plot sweep.svg --plot-size 700x900");
  ASSERT_EQ(s.status, 0) << s.err;
  const std::string header = Read("sweep.csv").substr(0, Read("sweep.csv").find('\r'));
  std::smatch m;
  ASSERT_TRUE(std::regex_search(header, m, std::regex("^\"Run\",\"3,1 [^:]*: ([^\"]*)\",\"3,3 [^:]*: ([^\"]*)\","
                                                      "\"5,5 [^:]*: ([^\"]*)\",\"5,7 [^:]*: ([^\"]*)\"$")))
      << header;
  const std::string cn = m[1].str(), reinit = m[2].str(), result5 = m[3].str(), result7 = m[4].str();
  for (const char* figure : {"sweep.svg", "again.svg"}) {
    SCOPED_TRACE(figure);
    if (std::string(figure) == "again.svg") {
      ASSERT_EQ(Plot("sweep.csv:QAM16 -o again.svg").status, 0);
    }
    const std::string svg = Read(figure);
    EXPECT_NE(svg.find(">" + cn + "</text>"), std::string::npos) << cn;
    EXPECT_NE(svg.find(result5), std::string::npos) << result5;
    EXPECT_NE(svg.find(result7), std::string::npos) << result7;
    EXPECT_NE(svg.find(reinit + " = YES</text>"), std::string::npos);
    EXPECT_NE(svg.find(reinit + " = NO</text>"), std::string::npos);
    size_t panels = 0;
    for (size_t at = svg.find("<g id=\"axes\">"); at != std::string::npos; at = svg.find("<g id=\"axes\">", at + 1))
      ++panels;
    EXPECT_EQ(panels, 2u) << "a panel per result";
  }
  EXPECT_NE(Read("sweep.svg").find("width=\"700px\" height=\"900px\""), std::string::npos);

  // LOOP.CSV: the loop's parameter against its results, the row of the means left out.
  Write("LOOP.CSV",
        "\"Parameter\",\"Result #1\",\"Result #2\",\"Result #3\"\r\n10,1e-2,,\r\n12,1e-4,,\r\n14,1e-7,,\r\n"
        "\"Mean value\",3.3e-3,,\r\n");
  ASSERT_EQ(Plot("LOOP.CSV:loop -o loop.svg").status, 0);
  const std::string loop = Read("loop.svg");
  EXPECT_NE(loop.find(">Parameter</text>"), std::string::npos);
  const std::vector<double> x = Graduations(loop, "middle");
  ASSERT_FALSE(x.empty());
  EXPECT_LE(x.front(), 10);
  EXPECT_GE(x.back(), 14);
  EXPECT_NE(loop.find("<tspan"), std::string::npos) << "five decades: a log ordinate";
}

}  // namespace
