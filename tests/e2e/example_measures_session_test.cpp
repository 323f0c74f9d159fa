// The shipped example canals of module Loop and module Spectral density, run in batch: the bit
// error rate of the 16QAM link against the C/N of its equipment noise, and the spectral density of
// a 16QAM signal after its Nyquist filter.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"

namespace {

using e2e::CrLfLines;
using e2e::CsvFields;
using e2e::Outcome;

// The last field of a CSV row, read as a number.
double LastNumber(const std::string& row) { return std::stod(row.substr(row.rfind(',') + 1)); }

class ExampleMeasures : public e2e::Session {};

TEST_F(ExampleMeasures, BitErrorRateFallsTowardsItsTheoreticalValueAsTheEquipmentNoiseVanishes) {
  Outcome o = Run("--run QAM16CN");
  ASSERT_EQ(o.status, 0) << o.err;
  const std::vector<std::string> table = CrLfLines(Read("LOOP.CSV"));
  ASSERT_EQ(table.size(), 1u + 10);  // the header, C/N 16 to 34 by 2
  double previous = 1;
  for (size_t pass = 1; pass <= 10; ++pass) {
    const std::vector<std::string> f = CsvFields(table[pass]);
    ASSERT_EQ(f.size(), 4u) << table[pass];
    EXPECT_EQ(std::stod(f[0]), 14 + 2.0 * pass);
    const double ber = std::stod(f[1]);
    EXPECT_LT(ber, previous) << "C/N " << f[0];
    previous = ber;
  }
  // 34 dB of equipment C/N adds little to the thermal noise set for BER = 1E-4.
  EXPECT_GT(previous, 1e-4);
  EXPECT_LT(previous, 1.5e-4);
  const std::vector<std::string> means = CrLfLines(Read("LOOPMEAN.CSV"));
  ASSERT_EQ(means.size(), 2u);
  EXPECT_EQ(CsvFields(means[1])[0], "10");
}

TEST_F(ExampleMeasures, SpectralDensityOfAFiltered16QamSignalFollowsItsRaisedCosine) {
  Outcome o = Run("--run QAM16PSD --results PSD.CSV");
  ASSERT_EQ(o.status, 0) << o.err;
  const std::vector<std::string> rows = CrLfLines(Read("PSD.CSV"));
  ASSERT_EQ(rows.size(), 5u);
  const double at0 = LastNumber(rows[1]), at2 = LastNumber(rows[2]), at5 = LastNumber(rows[3]),
               at7 = LastNumber(rows[4]);
  EXPECT_LT(std::abs(at0 - at2), 3) << "the flat part of the band";
  // Half the amplitude at the Nyquist frequency: 6 dB below the flat part, give or take the
  // fluctuation of 64 symbols and the averaging across the roll-off.
  EXPECT_LT(at5, (at0 + at2) / 2 - 3);
  EXPECT_GT(at5, (at0 + at2) / 2 - 9);
  EXPECT_LT(at7, at5 - 15) << "the edge of the roll-off";
  EXPECT_NE(o.out.find("Computation bandwidth adjusted to 2.03125 MHz ( 13 samples)"), std::string::npos) << o.out;
}

}  // namespace
