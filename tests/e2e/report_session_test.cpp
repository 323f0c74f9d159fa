// --run NAME --report DIR from outside: the page and the files beside it, against what the same run
// writes on standard output and in --results; a canal whose texts are hostile; a Loop canal; a
// folder that cannot be made.
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"

namespace {

using e2e::Outcome;

class ReportSession : public e2e::Session {
 protected:
  // The page's table row of `cells`, each cell aligned as a number.
  static std::string NumberRow(const std::vector<std::string>& cells) {
    std::string row = "<tr>";
    for (const std::string& c : cells) row += "<td class=\"number\">" + c + "</td>";
    return row + "</tr>";
  }
  // The blank-separated words of `line`.
  static std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
  }
  // A number of the tables' pictures: "####.##" (fixed, two decimals) or "##.##^^^^" (exponent).
  static bool Fixed(const std::string& w) {
    const size_t point = w.find('.');
    return point != std::string::npos && point + 3 == w.size() && w.find_first_not_of("-0123456789.") == std::string::npos;
  }
  static bool Exponent(const std::string& w) {
    return w.size() >= 8 && Fixed(w.substr(0, w.size() - 4)) && w[w.size() - 4] == 'E' &&
           (w[w.size() - 3] == '-' || w[w.size() - 3] == '+');
  }
};

TEST_F(ReportSession, TheBitErrorRatePageHoldsWhatTheRunShowedAndPublished) {
  const Outcome plain = Run("--run QAM16BER --no-png --results plain.csv");
  ASSERT_EQ(plain.status, 0) << plain.err;
  const Outcome o = Run("--run QAM16BER --report rep");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, plain.out) << "the screens on standard output are those of a run without a report";
  const std::string page = Read("rep/index.html");
  ASSERT_FALSE(page.empty());
  EXPECT_NE(page.find("<title>16QAM link through a Butterworth receive filter: BER and degradation</title>"),
            std::string::npos);

  // Every row of both tables of the screens, in the page's tables, number by number.
  std::set<std::string> rates, degradations;  // (a screen is written at its key wait and after its module)
  std::stringstream lines(o.out);
  for (std::string line; std::getline(lines, line);) {
    const std::vector<std::string> w = Words(line);
    if (w.size() == 3 && Fixed(w[0]) && Exponent(w[1]) && Exponent(w[2])) {
      rates.insert(line);
      EXPECT_NE(page.find(NumberRow(w)), std::string::npos) << line;
    } else if (w.size() == 6 && Exponent(w[0]) && Fixed(w[1]) && Fixed(w[2]) && Fixed(w[3]) && Fixed(w[4]) &&
               Fixed(w[5])) {
      degradations.insert(line);
      EXPECT_NE(page.find(NumberRow(w)), std::string::npos) << line;
    }
  }
  EXPECT_GE(rates.size(), 10u);
  EXPECT_EQ(degradations.size(), 7u) << "10^-2 to 10^-8";

  // The results: the file beside the page is the --results file; each result named in the page.
  EXPECT_EQ(Read("rep/RESULTS.CSV"), Read("plain.csv"));
  for (int k = 2; k <= 8; ++k)
    EXPECT_NE(page.find("<td>Degradation in dB for BER = 10 ^ -" + std::to_string(k) + "</td>"), std::string::npos);

  // The parameters as screen #3 shows them, a skipped field as not used.
  EXPECT_NE(page.find("<td>K1 = - 10 * Log (Maximum BER)   Nota : K1&lt;=K2</td><td class=\"number\">2</td>"),
            std::string::npos);
  EXPECT_NE(page.find("<td>RF 3 dB bandwidth        B3dB</td><td class=\"number\">10</td><td>MHz</td>"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"skipped\">not used</td>"), std::string::npos);

  // Every screen of standard output, by its heading.
  int headings = 0;
  std::stringstream again(o.out);
  for (std::string line; std::getline(again, line);)
    if (line.rfind("--- ", 0) == 0) {
      ++headings;
      EXPECT_NE(page.find("<h3>" + line.substr(4, line.size() - 8) + "</h3>"), std::string::npos) << line;
    }
  EXPECT_GE(headings, 5);

  // The plot embedded, its files beside the page and linked.
  EXPECT_NE(page.find("<img src=\"data:image/svg+xml;base64,"), std::string::npos);
  for (const char* file : {"POS05.csv", "POS05.svg", "POS05.png", "RESULTS.CSV"}) {
    EXPECT_TRUE(Exists(std::string("rep/") + file)) << file;
    EXPECT_NE(page.find("<a href=\"" + std::string(file) + "\">"), std::string::npos) << file;
  }
  EXPECT_FALSE(Exists("plots")) << "the plots go beside the report";
}

TEST_F(ReportSession, NoTextOfACanalFileBecomesMarkup) {
  std::vector<std::string> lines = e2e::CrLfLines(Read("STOCK/QAM16.CAN"));
  lines[0] = "<script>alert(1)</script> \xE6s & co";
  lines[1] = "</pre><img src=x onerror=alert(2)>";
  lines[28 + 9] = "\"<b>bold</b>\"";  // the modulator's "Spectrum" field, read as it is
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  Write("STOCK/EVIL.CAN", text);
  const Outcome o = Run("--run EVIL --report rep");
  const std::string page = Read("rep/index.html");
  ASSERT_FALSE(page.empty()) << o.err;
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<img src=x"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_NE(page.find("<h1>&lt;script&gt;alert(1)&lt;/script&gt; \xC2\xB5s &amp; co</h1>"), std::string::npos);
  EXPECT_NE(page.find("&lt;b&gt;bold&lt;/b&gt;"), std::string::npos);
}

TEST_F(ReportSession, ALoopCanalHasItsTablesBesideThePage) {
  const Outcome o = Run("--run QAM16CN --report rep");
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string page = Read("rep/index.html");
  for (const char* file : {"LOOP.CSV", "LOOPMEAN.CSV", "RESULTS.CSV"})
    EXPECT_NE(page.find("<a href=\"" + std::string(file) + "\">"), std::string::npos) << file;
  EXPECT_EQ(Read("rep/LOOP.CSV"), Read("LOOP.CSV"));
  EXPECT_EQ(Read("rep/LOOPMEAN.CSV"), Read("LOOPMEAN.CSV"));
  // Ten passes of seven results each (the coherent demodulation), all in the page's results table.
  EXPECT_EQ(e2e::CrLfLines(Read("rep/RESULTS.CSV")).size(), 1u + 10 * 7);
}

TEST_F(ReportSession, AFolderThatCannotBeMadeIsNamed) {
  Write("file", "x");
  const Outcome o = Run("--run QPSK --report file/rep");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("file/rep"), std::string::npos) << o.err;
}

}  // namespace
