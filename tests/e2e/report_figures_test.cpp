// --plot-style report: a batch run's plots as figures for a report (SVG, PNG, PDF and the CSV,
// no PC picture), at the size asked, every text named and searchable, every graduation labelled
// at its value; the default style stays the PC's picture.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>

#include "e2e/e2e_fixture.h"
#include "support/png_decode.h"

namespace {

using e2e::Outcome;

// The graduation labels of the SVG: text position (x, y) and the number each reads, "10" with a
// raised exponent read as the power of ten.
struct Label {
  double x, y, value;
};
std::vector<Label> TickLabels(const std::string& svg, const std::string& anchor) {
  std::vector<Label> labels;
  const std::regex re("<text x=\"([-0-9.]+)\" y=\"([-0-9.]+)\" font-size=\"11.5\" text-anchor=\"" + anchor +
                      "\">(-?[0-9.]+)(<tspan[^>]*>(-?[0-9]+)</tspan>)?</text>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), re); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    double v = std::stod(m[3].str());
    if (m[5].matched) v = std::pow(10.0, std::stod(m[5].str()));
    labels.push_back({std::stod(m[1].str()), std::stod(m[2].str()), v});
  }
  return labels;
}

class ReportFigures : public e2e::Session {
 protected:
  bool ParsesAsXml(const std::string& name) const {
    return std::system(("xmllint --noout '" + Path(name) + "' 2>/dev/null").c_str()) == 0;
  }
  // The text of a PDF as pdftotext reads it.
  std::string PdfText(const std::string& name) const {
    const std::string out = Path(name + ".txt");
    if (std::system(("pdftotext '" + Path(name) + "' '" + out + "'").c_str()) != 0) return "";
    return e2e::ReadFile(out);
  }
};

TEST_F(ReportFigures, BerPlotIsWrittenAsReportFiguresNamingEverything) {
  Outcome o = Run("--run QAM16BER --plot-style report --plot-size 640x480 --png-dir fig");
  ASSERT_EQ(o.status, 0) << o.err;
  for (const char* name : {"fig/POS05.svg", "fig/POS05.png", "fig/POS05.pdf", "fig/POS05.csv"})
    EXPECT_TRUE(Exists(name)) << name;
  EXPECT_TRUE(ParsesAsXml("fig/POS05.svg"));
  const std::string svg = Read("fig/POS05.svg");
  EXPECT_NE(svg.find("width=\"640px\" height=\"480px\""), std::string::npos);
  for (const char* text : {">16QAM link through a Butterworth receive filter: BER and degradation</text>",
                           ">QAM16BER, position 5: Bit Error Rate</text>", ">C/N in Nyquist BW, in dB</text>",
                           ">Bit error rate</text>", ">Theoretical BER</text>", ">Calculated BER</text>"})
    EXPECT_NE(svg.find(text), std::string::npos) << text;
  EXPECT_EQ(svg.find("Help  Modif."), std::string::npos) << "no key line";

  // Abscissa labels at their values: equally spaced for equal steps, first at the left end of the
  // frame and last at its right end; the ordinate in decades, equally spaced too.
  const std::vector<Label> x = TickLabels(svg, "middle");
  ASSERT_GE(x.size(), 4u);
  const double perUnit = (x.back().x - x.front().x) / (x.back().value - x.front().value);
  for (const Label& l : x) EXPECT_NEAR(l.x, x.front().x + (l.value - x.front().value) * perUnit, 0.02) << l.value;
  EXPECT_LE(x.front().value, 16) << "the data begin at 16 dB";
  const std::vector<Label> y = TickLabels(svg, "end");
  ASSERT_GE(y.size(), 4u);
  const double perDecade = (y.back().y - y.front().y) / std::log10(y.back().value / y.front().value);
  for (const Label& l : y) EXPECT_NEAR(l.y, y.front().y + std::log10(l.value / y.front().value) * perDecade, 0.02);

  const DecodedPng png = DecodePngFile(Path("fig/POS05.png"));
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, 640);
  EXPECT_EQ(png.height, 480);
  EXPECT_EQ(png.At(1, 1).r, 255) << "a light background";
  const std::string pdf = Read("fig/POS05.pdf");
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 480 360 ]"), std::string::npos) << "640 x 480 pixels at 96 per inch";
  const std::string text = PdfText("fig/POS05.pdf");
  EXPECT_NE(text.find("Calculated BER"), std::string::npos) << text;
  EXPECT_NE(text.find("Bit error rate"), std::string::npos);

  // The CSV names the curves and gives the rates.
  const std::string csv = Read("fig/POS05.csv");
  EXPECT_EQ(csv.substr(0, csv.find('\n')), "\"C/N in Nyquist BW, in dB\",\"Theoretical BER\",\"Calculated BER\"\r");
}

// Each kind of plot gets its figure: a spectrum (modulus in dB), an eye diagram, a constellation
// (points); without the option the same run writes the PC's picture and no PDF.
TEST_F(ReportFigures, EveryKindOfPlotAndTheDefaultStyle) {
  const std::map<std::string, std::vector<std::string>> kinds = {
      {"QAM16SPE", {">Frequency (MHz)</text>", ">Modulus (dB)</text>", ">Spectrum, modulus (dB)</text>"}},
      {"QPSKEYE", {">Time from the symbol instant (ns)</text>", ">Signal, real part (I)</text>"}},
      {"QAM16CON", {">In-phase (I)</text>", ">Quadrature (Q)</text>", ">Constellation</text>"}},
  };
  for (const auto& [canal, texts] : kinds) {
    SCOPED_TRACE(canal);
    Outcome o = Run("--run " + canal + " --plot-style report --png-dir " + canal);
    ASSERT_EQ(o.status, 0) << o.err;
    const std::string svg = Read(canal + "/POS06.svg");
    for (const std::string& t : texts) EXPECT_NE(svg.find(t), std::string::npos) << t;
    const DecodedPng png = DecodePngFile(Path(canal + "/POS06.png"));
    EXPECT_EQ(png.width, 800) << "the default size";
    EXPECT_EQ(png.height, 560);
  }
  Outcome pc = Run("--run QAM16CON --png-dir pc");
  ASSERT_EQ(pc.status, 0) << pc.err;
  EXPECT_FALSE(Exists("pc/POS06.pdf"));
  const DecodedPng png = DecodePngFile(Path("pc/POS06.png"));
  EXPECT_EQ(png.width, 640) << "the PC's screen";
  EXPECT_EQ(png.height, 344);
}

TEST_F(ReportFigures, PlotFileOptionsAreChecked) {
  const struct {
    const char *args, *message;
  } cases[] = {
      {"--run QPSK --plot-style fancy", "option --plot-style takes report"},
      {"--run QPSK --plot-style report --plot-size 10x10", "option --plot-size takes WxH"},
      {"--run QPSK --plot-size 800x600", "option --plot-size needs --plot-style report or --plot"},
      {"--plot-style report", "option --plot-style needs --run"},
      {"--run QPSK --plot-style report --no-png", "options --plot-style and --no-png exclude each other"},
      {"--run QPSK --plot x.svg", "option --plot needs --sweep"},
      {"--sweep QPSK --vary 1,5=1,2 --result 1,1 --out t.csv --plot x.gif", "option --plot takes a file name ending"},
  };
  for (const auto& c : cases) {
    Outcome o = Run(c.args);
    EXPECT_EQ(o.status, 2) << c.args;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << c.args << "\n" << o.err;
  }
}

// The program loads cairo and fontconfig only to draw a report figure. Where they cannot be loaded
// (a library first found on LD_LIBRARY_PATH that is broken, or lacks a function), the figures of a
// batch run are refused with the library named and the run ends as for any plot file lost; the
// report page shows the plot pictures instead, and says so.
TEST_F(ReportFigures, WithoutCairoTheFiguresAreRefusedNamingTheLibrary) {
  const std::string zlib = "/lib/x86_64-linux-gnu/libz.so.1";
  const struct {
    const char* file;  // put in the library folder
    bool fromZlib;     // a copy of zlib rather than an empty file
    const char* message;
  } cases[] = {
      {"libcairo.so.2", false, "cannot load libcairo.so.2 (report figures need cairo and fontconfig)"},
      {"libfontconfig.so.1", false, "cannot load libfontconfig.so.1 (report figures need cairo and fontconfig)"},
      {"libcairo.so.2", true, "libcairo.so.2 has no function cairo_create"},
  };
  const char* before = std::getenv("LD_LIBRARY_PATH");
  const std::string kept = before ? before : "";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    if (c.fromZlib && !std::filesystem::exists(zlib)) continue;
    const std::string folder = Path(std::string("lib-") + c.file + (c.fromZlib ? "-zlib" : ""));
    std::filesystem::create_directories(folder);
    if (c.fromZlib)
      std::filesystem::copy_file(zlib, folder + "/" + c.file);
    else
      Write(std::filesystem::path(folder).filename().string() + "/" + c.file, "");
    setenv("LD_LIBRARY_PATH", folder.c_str(), 1);
    Outcome o = Run("--run QAM16BER --plot-style report --png-dir fig");
    Outcome page = Run("--run QAM16BER --report page");
    if (before)
      setenv("LD_LIBRARY_PATH", kept.c_str(), 1);
    else
      unsetenv("LD_LIBRARY_PATH");
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    for (const char* name : {"fig/POS05.svg", "fig/POS05.png", "fig/POS05.pdf"}) EXPECT_FALSE(Exists(name)) << name;
    EXPECT_EQ(page.status, 0) << page.err;
    EXPECT_NE(page.err.find(std::string("telvanor: the report page shows the plot pictures: ") + c.message),
              std::string::npos)
        << page.err;
    EXPECT_NE(Read("page/index.html").find("<img src=\"data:image/svg+xml;base64,"), std::string::npos)
        << "the plot picture on the page";
  }
}

}  // namespace
