#include "platform/plot_csv.h"

#include <gtest/gtest.h>

namespace {

// A header of quoted names (code page 437 as UTF-8, quotes doubled), then the rows: 15 significant
// digits, an absent value as an empty field, CR LF after every line.
TEST(PlotCsvTest, HeaderAndRows) {
  platform::PlotFigure& f = platform::Figure();
  f.Begin();
  EXPECT_EQ(platform::PlotCsv(f), "") << "no columns, nothing to write";
  f.SetColumns({"Time (\xE6s)", "Module (dB)", "the \"2nd\""});
  f.AddRow({99.99999999999999, -3.5, 1e-300});
  f.AddRow({0.0, std::nullopt, -1234567.25});
  EXPECT_EQ(platform::PlotCsv(f),
            "\"Time (\xC2\xB5s)\",\"Module (dB)\",\"the \"\"2nd\"\"\"\r\n"
            "100,-3.5,1e-300\r\n"
            "0,,-1234567.25\r\n");
}

}  // namespace
