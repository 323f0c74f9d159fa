// The shipped canals that measure a link (the bit error rate table of a QPSK link and of a 16QAM
// link through a Butterworth filter) and the one that moves the signal through a file, run in
// batch as a person would see them: every table on its screen, the plot as a PNG file.
#include <cmath>
#include <string>

#include "base/basic_text.h"
#include "e2e/e2e_fixture.h"

namespace {

class MeasuringCanals : public e2e::Session {};

// The degradation line of 10^-k in the batch output, "" when there is none.
std::string DegradationLine(const std::string& out, int k) {
  const std::string start = Using("##.##^^^^", std::pow(10.0, -k));
  for (size_t at = out.find("\n" + start); at != std::string::npos; at = out.find("\n" + start, at + 1)) {
    std::string line = out.substr(at + 1, out.find('\n', at + 1) - at - 1);
    if (line.size() == 9 + 5 * 13) return line;
  }
  return "";
}

TEST_F(MeasuringCanals, BitErrorRateTablesPlotAndDegradationAppearInBatch) {
  struct Case {
    const char* name;
    double theoreticalCn;                    // for 10^-4, dB
    double lowDegradation, highDegradation;  // total degradation at 10^-4, dB
  };
  const Case cases[] = {{"QPSKBER", 11.41, -0.02, 0.02}, {"QAM16BER", 20.78, 0.5, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::Outcome o = Run(std::string("--run ") + c.name);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    size_t table = o.out.find("--- Key wait in position 5: Bit Error Rate ---");
    ASSERT_NE(table, std::string::npos) << o.out;
    EXPECT_NE(o.out.find("C/N (dB)         THEORETICAL BER      CALCULATED BER", table), std::string::npos);
    EXPECT_NE(o.out.find("Degradation (dB) due to:", table), std::string::npos);
    EXPECT_NE(o.out.find("To save results on file : hit 'f'", table), std::string::npos);
    std::string png = Read("plots/POS05.png");
    EXPECT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0) << "the plot of both curves";
    std::string line = DegradationLine(o.out, 4);
    ASSERT_NE(line, "") << o.out;
    EXPECT_EQ(line.substr(9, 13), Using("##########.##", c.theoreticalCn));
    double total = Val(line.substr(9 + 2 * 13, 13));
    EXPECT_GE(total, c.lowDegradation);
    EXPECT_LE(total, c.highDegradation);
    EXPECT_FALSE(Exists("QPSKBER.BER") || Exists("QAM16BER.BER")) << "no key, no file";
  }
}

TEST_F(MeasuringCanals, SignalWrittenToAFileAndReadBackAddedToItself) {
  e2e::Outcome o = Run("--run STOCKADD");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("Operation type: WRITE\nFile          : STOCKSIG.SIG\nQPSK after its Nyquist filter"),
            std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("Operation type: READ+\nFile          : STOCKSIG.SIG\nQPSK after its Nyquist filter"),
            std::string::npos);
  EXPECT_NE(o.out.find("Gain  -6.02 dB"), std::string::npos) << "the signal doubled";
  EXPECT_EQ(Read("STOCKSIG.SIG").size(), 299u + 16 * 256);
}

}  // namespace
