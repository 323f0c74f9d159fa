// Batch plots in forms other tools read: POSnn.svg and POSnn.csv beside POSnn.png, from the same
// drawing; the batch plot options give the picture the plot keys give.
#include <cmath>
#include <regex>
#include <set>
#include <sstream>

#include "e2e/e2e_fixture.h"

namespace {

using e2e::Outcome;

// The numbers of each CSV row after the header ("" fields as NaN).
std::vector<std::vector<double>> CsvNumbers(const std::string& csv, std::string& header) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(csv);
  std::getline(in, header);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<double> row;
    std::istringstream fields(line);
    for (std::string f; std::getline(fields, f, ',');) row.push_back(f.empty() ? std::nan("") : std::stod(f));
    if (!line.empty() && line.back() == ',') row.push_back(std::nan(""));
    rows.push_back(row);
  }
  return rows;
}

// The points of the first polyline (or the centres of the circles) of the SVG group `id`.
std::vector<std::pair<double, double>> SvgPoints(const std::string& svg, const std::string& id, bool circles) {
  std::vector<std::pair<double, double>> points;
  const size_t start = svg.find("<g id=\"" + id + "\">");
  const size_t end = svg.find("</g>", start);
  if (start == std::string::npos) return points;
  const std::string group = svg.substr(start, end - start);
  std::smatch m;
  if (circles) {
    const std::regex re("<circle cx=\"([^\"]*)\" cy=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(group.begin(), group.end(), re); it != std::sregex_iterator(); ++it)
      points.emplace_back(std::stod((*it)[1].str()), std::stod((*it)[2].str()));
  } else if (std::regex_search(group, m, std::regex("points=\"([^\"]*)\""))) {
    std::istringstream in(m[1].str());
    double x, y;
    char comma;
    while (in >> x >> comma >> y) points.emplace_back(x, y);
  }
  return points;
}

class BatchPlotFiles : public e2e::Session {
 protected:
  bool ParsesAsXml(const std::string& name) const {
    return std::system(("xmllint --noout '" + Path(name) + "' 2>/dev/null").c_str()) == 0;
  }
  // A headless run of `canal` with the pause off up to its plot, then the plot keys `keys` and Q.
  Outcome PlotWithKeys(const std::string& canal, const std::string& keys) const {
    return Play(" {DOWN}{RIGHT}" + e2e::Times(7, "{ENTER}") + canal + e2e::Times(5, "{ENTER}") + " " + keys + "Q");
  }
};

// The constellation of QAM16CON (64 symbols of 100 ns, 4 samples each): one row and one dot per
// symbol, at the decision instants 0, 100 ... 6300 ns, the dots placed as the values are; the SVG
// reads as XML.
TEST_F(BatchPlotFiles, ConstellationHasOnePointPerSymbolAtTheDecisionInstants) {
  ASSERT_EQ(std::system("command -v xmllint >/dev/null 2>&1"), 0)
      << "xmllint not found (./scripts/install-deps.sh installs libxml2-utils)";
  Outcome o = Run("--run QAM16CON --point-size 3");
  ASSERT_EQ(o.status, 0) << o.err;
  for (const char* name : {"plots/POS06.png", "plots/POS06.svg", "plots/POS06.csv"}) EXPECT_TRUE(Exists(name)) << name;
  EXPECT_TRUE(ParsesAsXml("plots/POS06.svg"));
  std::string header;
  const auto rows = CsvNumbers(Read("plots/POS06.csv"), header);
  EXPECT_EQ(header, "\"Time (ns)\",\"In-phase (I)\",\"Quadrature (Q)\"\r");
  ASSERT_EQ(rows.size(), 64u);
  std::set<long> instants;
  for (const auto& r : rows) instants.insert(std::lround(r[0]));
  EXPECT_EQ(instants.size(), 64u);
  for (long t : instants) EXPECT_EQ(t % 100, 0) << t;
  EXPECT_EQ(*instants.begin(), 0);
  EXPECT_EQ(*instants.rbegin(), 6300);
  const std::string svg = Read("plots/POS06.svg");
  const auto dots = SvgPoints(svg, "curve-2", true);
  ASSERT_EQ(dots.size(), 64u);
  // x = a + b Re, y = c - d Im with one scale for both axes (the plot is isotropic on a 4:3 screen).
  size_t lo = 0, hi = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i][1] < rows[lo][1]) lo = i;
    if (rows[i][1] > rows[hi][1]) hi = i;
  }
  const double b = (dots[hi].first - dots[lo].first) / (rows[hi][1] - rows[lo][1]);
  const double a = dots[lo].first - b * rows[lo][1];
  size_t bottom = 0, top = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i][2] < rows[bottom][2]) bottom = i;
    if (rows[i][2] > rows[top][2]) top = i;
  }
  const double d = (dots[bottom].second - dots[top].second) / (rows[top][2] - rows[bottom][2]);
  const double c = dots[bottom].second + d * rows[bottom][2];
  EXPECT_NEAR(b, d, 0.01 * b) << "the same scale on both axes";
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_NEAR(dots[i].first, a + b * rows[i][1], 0.01);
    EXPECT_NEAR(dots[i].second, c - d * rows[i][2], 0.01);
  }
  const std::regex square("<rect [^>]*width=\"2\"");
  EXPECT_EQ(std::distance(std::sregex_iterator(svg.begin(), svg.end(), square), std::sregex_iterator()), 64)
      << "--point-size 3: a square round each dot";
}

// The spectrum of QAM16SPE with its mask: the curve of the SVG has a vertex per CSV row, at an
// abscissa that follows the frequency and an ordinate that follows the level in dB above the
// bottom of the plot; the mask is in the SVG as a dashed line.
TEST_F(BatchPlotFiles, SpectrumCurveOfTheSvgFollowsTheCsv) {
  Outcome o = Run("--run QAM16SPE --smoothing 1 --template QAM16MSK");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(ParsesAsXml("plots/POS06.svg"));
  std::string header;
  const auto rows = CsvNumbers(Read("plots/POS06.csv"), header);
  EXPECT_EQ(header, "\"Frequency (MHz)\",\"Spectrum, modulus (dB)\"\r");
  const std::string svg = Read("plots/POS06.svg");
  const auto curve = SvgPoints(svg, "curve-1", false);
  ASSERT_EQ(curve.size(), rows.size());
  ASSERT_EQ(rows.size(), 257u) << "N = 256: from -N/2 to N/2";
  EXPECT_NE(svg.find("<g id=\"template\">\n<polyline stroke=\"#ffff55\" stroke-dasharray=\"2 2\""), std::string::npos);
  const double fx = (curve.back().first - curve.front().first) / (rows.back()[0] - rows.front()[0]);
  double bottomY = 0;  // a level below the plot's dynamic is drawn at the bottom
  for (const auto& p : curve) bottomY = std::max(bottomY, p.second);
  // Above the bottom, y follows the level in dB on one straight line.
  std::vector<size_t> lifted;  // the points above the bottom
  for (size_t i = 0; i < rows.size(); ++i)
    if (curve[i].second < bottomY - 0.01) lifted.push_back(i);
  ASSERT_GT(lifted.size(), 80u);
  size_t high = lifted[0], low = lifted[0];
  for (size_t i : lifted) {
    if (rows[i][1] > rows[high][1]) high = i;
    if (rows[i][1] < rows[low][1]) low = i;
  }
  const double dy = (curve[low].second - curve[high].second) / (rows[high][1] - rows[low][1]);
  ASSERT_GT(dy, 0);
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_NEAR(curve[i].first, curve.front().first + fx * (rows[i][0] - rows.front()[0]), 0.01);
    const double y = curve[high].second + dy * (rows[high][1] - rows[i][1]);
    if (curve[i].second < bottomY - 0.01) {
      EXPECT_NEAR(curve[i].second, y, 0.01) << rows[i][0];
    } else {
      EXPECT_GE(y, bottomY - 0.01) << "drawn at the bottom: a level at or below it";
    }
  }
}

// --point-size, --zoom, --smoothing and --template give the bytes the keys give on the plot screen
// (F6, Z, and the presentation screen's smoothing bandwidth and template).
TEST_F(BatchPlotFiles, PlotOptionsGiveThePictureOfThePlotKeys) {
  struct Case {
    const char *canal, *options, *keys;
  };
  const std::string presentation =
      "P{DOWN}" + e2e::Times(9, "{ENTER}") + "1{ENTER}QAM16MSK" + e2e::Times(4, "{ENTER}") + " ";
  const Case cases[] = {
      {"QAM16CON", "--point-size 3", "{F6}"},
      {"QPSKEYE", "--zoom 4", "ZZ"},
      {"QAM16SPE", "--smoothing 1 --template QAM16MSK --zoom 2", ""},  // keys below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const std::string keys = std::string(c.canal) == "QAM16SPE" ? presentation + "Z" : c.keys;
    Outcome byKeys = PlotWithKeys(c.canal, keys);
    ASSERT_EQ(byKeys.status, 3) << byKeys.Dump();
    Outcome batch = Run(std::string("--run ") + c.canal + " " + c.options + " --png-dir out");
    ASSERT_EQ(batch.status, 0) << batch.err;
    const std::string picture = Read("out/POS06.png");
    EXPECT_FALSE(picture.empty());
    EXPECT_TRUE(picture == Read("e2e.POS06.png")) << "the batch plot is the plot after the keys";
  }
}

TEST_F(BatchPlotFiles, MissingTemplateIsRefusedBeforeTheRun) {
  Outcome o = Run("--run QAM16SPE --template NOSUCH");
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err, "telvanor: template STOCK/NOSUCH.GAB not found\n");
  EXPECT_EQ(o.out, "");
}

}  // namespace
