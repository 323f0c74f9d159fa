// The program's CSV tables read back: quoted fields, line ends, numbers; the layout of plot CSVs,
// LOOP.CSV and sweep tables (a second varied value found from the grid it makes), column names
// made axes, and the choice of a log ordinate.
#include "figures/table_figure.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Parses a table that is expected to be good. ASSERT cannot be used in a function that returns a
// value, so a refusal is recorded as a failure and the test goes on with whatever the table holds.
figures::CsvTable Parse(const std::string& text) {
  figures::CsvTable t;
  std::string error;
  EXPECT_TRUE(figures::ParseCsvTable(text, t, error)) << error;
  return t;
}

TEST(CsvTable, ReadsQuotesLineEndsAndNumbers) {
  // The text mixes a byte order mark, a comma and doubled quotes inside a quoted name, both kinds
  // of line end and an empty line. The empty line makes no row, which leaves four.
  const figures::CsvTable t =
      Parse("\xEF\xBB\xBF\"a, \"\"b\"\"\",\"c\"\r\n1.5,\"x\"\r\n-2e-3,\n\n7\n 8,9x\n");
  ASSERT_EQ(t.header, (std::vector<std::string>{"a, \"b\"", "c"}));
  ASSERT_EQ(t.rows.size(), 4u);
  EXPECT_EQ(t.rows[2], (std::vector<std::string>{"7", ""})) << "a short row filled";
  // What is not a number becomes NaN rather than being dropped, so that index i in each column
  // still means row i.
  const std::vector<double> a = t.Numbers(0), c = t.Numbers(1);
  EXPECT_EQ(a[0], 1.5);
  EXPECT_EQ(a[1], -2e-3);
  EXPECT_EQ(a[2], 7);
  EXPECT_TRUE(std::isnan(a[3])) << "a field with a blank is not wholly a number";
  EXPECT_TRUE(std::isnan(c[0]));
  EXPECT_TRUE(std::isnan(c[1]));
  EXPECT_TRUE(std::isnan(c[3])) << "9x";
  figures::CsvTable bad;
  std::string error;
  // Refused for a quote that is never closed; the next text has no header at all.
  EXPECT_FALSE(figures::ParseCsvTable("\"open,1\n", bad, error));
  EXPECT_FALSE(figures::ParseCsvTable("", bad, error));
  EXPECT_FALSE(figures::ParseCsvTable("x,,y\n", bad, error)) << "an empty column name";
}

TEST(TableFigure, LayoutsOfThePlotLoopAndSweepTables) {
  const figures::TableLayout plot = figures::LayoutOfTable(Parse("\"f (MHz)\",\"m (dB)\",\"p\"\n1,2,\n2,3,\n"));
  EXPECT_FALSE(plot.sweep);
  EXPECT_EQ(plot.abscissa, 0u);
  EXPECT_EQ(plot.curves, (std::vector<size_t>{1})) << "a column without a number is not drawn";

  const std::string grid =
      "\"Run\",\"3,1 Noise: C/N\",\"3,3 Noise: Re-initiation\",\"5,5 Demod: BER\"\n"
      "1,10,\"YES\",0.1\n2,10,\"NO\",0.11\n3,20,\"YES\",0.01\n4,20,\"NO\",0.012\n";
  const figures::TableLayout sweep = figures::LayoutOfTable(Parse(grid));
  EXPECT_TRUE(sweep.sweep);
  EXPECT_EQ(sweep.abscissa, 1u);
  // Two values of C/N by two of re-initiation make the four rows, each pair once, which marks
  // column 2 as varied rather than as a result.
  EXPECT_EQ(sweep.second, 2u) << "every pair of C/N and re-initiation once";
  EXPECT_EQ(sweep.curves, (std::vector<size_t>{3}));
  // Two results of one varied value: no grid.
  const std::string two = "\"Run\",\"3,1 Noise: C/N\",\"5,5 Demod: BER\",\"5,7 Demod: RMS\"\n1,10,0.1,5\n2,20,0.1,4\n";
  // 0 stands for no second varied column; it cannot be mistaken for a real one, as column 0 holds
  // the run number.
  EXPECT_EQ(figures::LayoutOfTable(Parse(two)).second, 0u);
  // The number of varied columns, when given, settles the matter without looking for a grid.
  EXPECT_EQ(figures::LayoutOfTable(Parse(two), 2).second, 2u) << "as the sweep says";

  const figures::Figure f = figures::SweepFigure(Parse(grid), 2, "T", "S");
  ASSERT_EQ(f.panels.size(), 1u);
  EXPECT_EQ(f.panels[0].x.Title(), "C/N");
  EXPECT_EQ(f.panels[0].y.Title(), "BER");
  ASSERT_EQ(f.panels[0].curves.size(), 2u);
  EXPECT_EQ(f.panels[0].curves[0].name, "Re-initiation = YES");
  // Each value of the second varied column gets its own curve: NO takes rows 2 and 4.
  EXPECT_EQ(f.panels[0].curves[1].y, (std::vector<double>{0.11, 0.012}));
  EXPECT_FALSE(f.panels[0].y.log) << "one decade";
}

TEST(TableFigure, AxesFromColumnNamesAndTheLogOrdinate) {
  // A position such as "6,4 " is dropped with the module title up to the colon, and a unit is
  // taken only from closing parentheses. "12,x" is not a position, so that name stays whole.
  const struct {
    const char *column, *name, *unit;
  } cases[] = {
      {"Frequency (MHz)", "Frequency", "MHz"},
      {"6,4 Bit Error Rate: Degradation in dB for BER = 10 ^ -4", "Degradation in dB for BER = 10 ^ -4", ""},
      {"3,1 Gaussian noise: C/N (dB)", "C/N", "dB"},
      {"Spectrum, modulus (dB)", "Spectrum, modulus", "dB"},
      {"12,x title: y", "12,x title: y", ""},
      {"C/N in Nyquist BW, in dB", "C/N in Nyquist BW, in dB", ""},
  };
  for (const auto& c : cases) {
    const figures::Axis a = figures::AxisOfColumn(c.column);
    EXPECT_EQ(a.name, c.name) << c.column;
    EXPECT_EQ(a.unit, c.unit) << c.column;
  }
  // Only the ordinates matter to the choice, so the same values serve as abscissas.
  const auto curve = [](std::vector<double> y) { return figures::Curve{"", figures::CurveKind::kLines, y, y}; };
  EXPECT_TRUE(figures::WantsLogOrdinate({curve({1e-2, 1e-5, 0, NAN})})) << "a rate of 0 is left out";
  EXPECT_FALSE(figures::WantsLogOrdinate({curve({1e-2, 1e-3})})) << "one decade";
  // One negative value in one curve rules out the log axis for all the curves sharing it.
  EXPECT_FALSE(figures::WantsLogOrdinate({curve({1e-2, 1e-5}), curve({-1})})) << "a value below 0";
  // With no value above 0 there is nothing a log axis could show.
  EXPECT_FALSE(figures::WantsLogOrdinate({curve({0, 0})}));
}

}  // namespace
