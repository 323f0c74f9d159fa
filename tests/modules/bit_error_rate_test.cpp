/*
 * Runs the bit error rate module on synthetic modulated frames and compares what it prints,
 * publishes and saves with rates worked out from the closed 4PSK formula. A test prepares the
 * frame with Modulate, calls the module through Run, then reads the captured screens back with
 * RowsWith and BerTableRows, or the result texts in S. The global S carries the frame, the
 * parameters and the canal position between these steps, so a loop that calls ResetState must set
 * the position again before it modulates. The two BerCurves tests need no frame: they check the
 * interpolation and the number format directly.
 */
#include "modules/digital/bit_error_rate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "base/basic_text.h"
#include "dsp/spectral.h"
#include "frame/frame_spectral.h"
#include "modules/digital/ber_curves.h"
#include "modules/digital/error_rate.h"
#include "modules/module_kit.h"
#include "modules/published_tables.h"
#include "platform/host_files.h"
#include "state/state.h"
#include "support/fresh_state.h"
#include "support/module_params.h"
#include "support/patient_front.h"
#include "support/scratch_dir.h"
#include "support/screen_capture.h"
#include "ui/console.h"

namespace {

constexpr double kPiForTest = 3.14159265358979;

// The theoretical 4PSK rate at amplitude ratio b: K Erfc(b / Aq) with K = 1/2, Aq = sqrt 2.
double FourPskBer(double b) { return 0.5 * Erfc(b / std::sqrt(2.0)); }

// The degradation the design gives for 10^-k when the calculated rate of a 4PSK signal is the
// theoretical one shifted by `shiftDb` (a receiver gain): the C/N where the half-decibel table
// from the whole decibel cn0 crosses 10^-k, by linear interpolation of log10 BER, minus the
// theoretical C/N 20 log10(Aq InvErfc(10^-k / K)).
double ExpectedDegradation(int cn0, int k, double shiftDb) {
  // Point j stands j half decibels above cn0. Dividing decibels by 20 gives an amplitude ratio, so
  // a shift of 1 dB makes the calculated curve at 8 dB equal the theory at 7 dB.
  auto logBer = [&](int j) { return std::log10(FourPskBer(std::pow(10.0, (cn0 + j / 2.0 - shiftDb) / 20))); };
  // Stops at the first point strictly below the level. The caller must give a cn0 whose rate is
  // still at or above 10^-k, otherwise i stays 0 and the next statement reads point -1.
  int i = 0;
  while (logBer(i) >= -k) ++i;
  // The 2 in the denominator is the half-decibel step. With logs of -2 at point 1 and -4 at point
  // 2, level k = 3 lies halfway: cn0 + 0.5 + (-1) / (2 * -2) = cn0 + 0.75.
  double cn = cn0 + (i - 1) / 2.0 + (-k - logBer(i - 1)) / (2 * (logBer(i) - logBer(i - 1)));
  return cn - 20 * std::log10(std::sqrt(2.0) * InvErfc(std::pow(10.0, -k) / 0.5));
}

// Rows of every screen seen that hold `text`.
std::vector<std::string> RowsWith(const PatientFront& f, const std::string& text) {
  std::vector<std::string> rows;
  std::string all = f.Seen();
  // Splits at line feeds. A last row without one gives end == npos: substr then takes the rest and
  // the position jumps to the end, which stops the loop.
  for (size_t at = 0; at < all.size();) {
    size_t end = all.find('\n', at);
    std::string row = all.substr(at, end - at);
    if (row.find(text) != std::string::npos) rows.push_back(row);
    at = end == std::string::npos ? all.size() : end + 1;
  }
  return rows;
}

class BitErrorRateTest : public FreshState<PatientFront> {
 protected:
  void SetUp() override {
    FreshState::SetUp();
    // Position 4 of 5 keeps two outcomes apart: a module that stops the whole run moves CurrentPos
    // to CanalCount, while one that merely ends leaves it at 4.
    S.CanalCount = 5;
    S.CurrentPos = 4;
  }
  // An undistorted frame at unit peak, as the coherent demodulation leaves it.
  void Modulate(const ParamChanges& changes = {{1, "PM"}, {6, "64"}}) {
    // The arrays take their size from the current S.N, so they are sized before the modulator
    // writes its samples.
    S.A.Redim(0, S.N - 1);
    S.B.Redim(0, S.N - 1);
    ModulateAtUnitPeak(changes);
    Cls();
  }
  void Run(const std::string& k1, const std::string& k2) {
    // The limits are passed as text, because that is how parameters are held; some tests rely on
    // this to give fractions such as "0.4" or "15.6".
    SetParams(BitErrorRate, {{1, k1}, {2, k2}});
    Locate(5, 1);
    CallModule(BitErrorRate, "COMPUTE");
  }
  ScratchDir dir;
};

// Whole decibels printed in the BER table (its pages, up to the degradation table): C/N,
// theoretical and calculated rates.
struct TableRow {
  double cn, theory, ber;
};
std::vector<TableRow> BerTableRows(const PatientFront& f) {
  std::vector<TableRow> rows;
  for (const std::string& screen : f.screens) {
    // Degradation lines hold numbers with exponents too, so reading stops at the first screen that
    // carries that table's heading.
    if (screen.find("Degradation (dB)") != std::string::npos) break;
    std::istringstream lines(screen);
    std::string row;
    while (std::getline(lines, row)) {
      // Table rows are recognised by 15 leading blanks and by the E of an exponent. A heading
      // containing BER can pass this test as well, which is why the first word is checked further
      // down.
      if (row.compare(0, 15, std::string(15, ' ')) != 0 || row.find('E') == std::string::npos) continue;
      std::istringstream numbers(row);
      std::string cn, theory, ber;
      numbers >> cn >> theory >> ber;
      // Keeps rows whose first word starts like a number, negative C/N included. The cast matters
      // because isdigit is undefined for negative char values, which codes above 127 can give.
      if (cn.empty() || !(std::isdigit(static_cast<unsigned char>(cn[0])) || cn[0] == '-')) continue;
      rows.push_back({Val(cn), Val(theory), Val(ber)});
    }
  }
  return rows;
}

TEST_F(BitErrorRateTest, UndistortedFourPskFollowsTheTheoryAndAGainShowsAsLevel) {
  struct Case {
    double gainDb;  // receiver gain found by the coherent demodulation
  };
  // The second case weakens the frame by 1 dB, a factor of 0.891, and declares a receiver gain of
  // 1 dB. Each level is then expected to need 1 dB more than the theory, all of it reported as the
  // part due to level.
  for (const Case c : {Case{0}, Case{1}}) {
    SCOPED_TRACE(c.gainDb);
    ResetState();
    S.CanalCount = 5;
    S.CurrentPos = 4;
    // Captured screens and plots are emptied for each case, otherwise the second one would read
    // the first one's table and count two plots.
    front.screens.clear();
    front.plots.clear();
    Modulate();
    ComplexGain(std::pow(10.0, -c.gainDb / 20), 0);  // a signal 1 dB weak...
    S.DemodGainDb = c.gainDb;                        // ...that the receiver amplifies
    Run("2", "8");

    std::vector<TableRow> rows = BerTableRows(front);
    // The check on the last row but one below needs several rows, so a short table ends the test
    // here.
    ASSERT_GE(rows.size(), 3u);
    for (const TableRow& r : rows) {
      EXPECT_EQ(r.cn, std::floor(r.cn));
      if (c.gainDb == 0) {
        EXPECT_EQ(r.theory, r.ber) << r.cn;  // the two columns agree
      }
    }
    // The first row: the first whole decibel from the theoretical C/N of 10^-2 down where the
    // calculated rate is above 10^-2; the last one where both are below 10^-8.
    const int cn0 = static_cast<int>(rows.front().cn);
    // The theoretical C/N for 10^-2 is 7.33 dB, which rounds down to 7. With a gain of 1 dB the
    // crossing moves to 8.33 dB, so the rate at 7 dB is still above 10^-2.
    const int start = static_cast<int>(std::floor(20 * std::log10(std::sqrt(2.0) * InvErfc(1e-2 / 0.5))));
    EXPECT_GT(FourPskBer(std::pow(10.0, (cn0 - c.gainDb) / 20)), 1e-2);
    // When the table starts lower than the theoretical point, the next decibel up must already be
    // at or below 10^-2; this shows that the search did not go down too far.
    if (cn0 != start) {
      EXPECT_LE(FourPskBer(std::pow(10.0, (cn0 + 1 - c.gainDb) / 20)), 1e-2);
    }
    EXPECT_LT(rows.back().ber, 1e-8);
    EXPECT_LT(rows.back().theory, 1e-8);
    // The gain is never negative here, so the calculated rate is the last to fall. The row before
    // the end must still hold it at 10^-8 or more, or the table ran one row too long.
    EXPECT_GE(rows[rows.size() - 2].ber, 1e-8);
    EXPECT_EQ(front.plots.size(), 1u);

    std::vector<std::string> lines = RowsWith(front, "E-0");
    for (int k = 2; k <= 8; ++k) {
      SCOPED_TRACE(k);
      double total = ExpectedDegradation(cn0, k, c.gainDb);
      double cnTh = 20 * std::log10(std::sqrt(2.0) * InvErfc(std::pow(10.0, -k) / 0.5));
      EXPECT_NEAR(Val(S.Result(k)), total, 1e-9);
      // Once the level is taken out, what remains for an undistorted signal is the error of
      // interpolating between half-decibel points, hence the small tolerance.
      EXPECT_NEAR(total - c.gainDb, 0, 0.01);
      // Six columns: level, theoretical C/N, calculated C/N, total degradation, part due to level,
      // remainder. The whole row is compared, so widths and order are checked along with the
      // values.
      std::string line = Using("##.##^^^^", static_cast<float>(std::pow(10.0, -k))) + Using("##########.##", cnTh) +
                         Using("##########.##", cnTh + total) + Using("##########.##", total) +
                         Using("##########.##", c.gainDb) + Using("##########.##", total - c.gainDb);
      EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << front.Seen();
    }
  }
}

// The tables as data for a report: the same texts as the screen, the rates checked against the
// theory, the degradations against the design's formulas; kept only when asked.
TEST_F(BitErrorRateTest, BothTablesArePublishedAsTheScreenShowsThem) {
  // Must be switched on before the run, since tables are kept during the run only when asked for.
  KeepPublishedTables(true);
  Modulate();
  Run("2", "8");
  const std::vector<PublishedTable>& tables = PublishedTables();
  ASSERT_EQ(tables.size(), 2u);
  const PublishedTable& rates = tables[0];
  EXPECT_EQ(rates.position, 4);
  EXPECT_EQ(rates.headers, (std::vector<std::string>{"C/N (dB)", "Theoretical BER", "Calculated BER"}));
  const std::vector<TableRow> shown = BerTableRows(front);
  // Sizes are compared first because the loop uses the screen's row numbers to index the published
  // rows.
  ASSERT_EQ(rates.rows.size(), shown.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    const std::vector<std::string>& row = rates.rows[i];
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(Val(row[0]), shown[i].cn);
    // Published cells carry no column padding, so the expected text is trimmed. The rate is
    // recomputed from the whole decibel shown, not copied from the screen.
    EXPECT_EQ(row[1], Trim(Using("##.##^^^^", FourPskBer(std::pow(10.0, shown[i].cn / 20)))));
    EXPECT_EQ(row[2], row[1]) << "an undistorted signal";
  }
  const PublishedTable& degradations = tables[1];
  ASSERT_EQ(degradations.rows.size(), 7u);
  EXPECT_EQ(degradations.headers.size(), 6u);
  const int cn0 = static_cast<int>(shown.front().cn);
  for (int k = 2; k <= 8; ++k) {
    const std::vector<std::string>& row = degradations.rows[static_cast<size_t>(k - 2)];
    const double cnTh = 20 * std::log10(std::sqrt(2.0) * InvErfc(std::pow(10.0, -k) / 0.5));
    // Without a receiver gain the shift is 0: the level column reads zero and the last column
    // repeats the total.
    const double total = ExpectedDegradation(cn0, k, 0);
    EXPECT_EQ(row, (std::vector<std::string>{Trim(Using("##.##^^^^", static_cast<float>(std::pow(10.0, -k)))),
                                             Trim(Using("##.##", cnTh)), Trim(Using("##.##", cnTh + total)),
                                             Trim(Using("##.##", total)), Trim(Using("##.##", 0.0)),
                                             Trim(Using("##.##", total))}));
  }
  // The same run with the switch off must leave the list empty, including the two tables kept
  // before. It also leaves the switch off at the end.
  KeepPublishedTables(false);
  Modulate();
  Run("2", "8");
  EXPECT_TRUE(PublishedTables().empty()) << "nothing kept unless asked";
}

TEST_F(BitErrorRateTest, ResultKIsNamedByItsRate) {
  ForgetResultNames();
  SetParams(BitErrorRate, {{1, "2"}, {2, "8"}});
  CallModule(BitErrorRate, "RESULT");
  const std::vector<std::string>& names = KeptResultNames();
  // There is one name for each level from 1 to 15, although the limits in force are 2 and 8:
  // result numbers do not depend on K1 and K2.
  ASSERT_EQ(names.size(), 15u);
  for (int k = 1; k <= 15; ++k) EXPECT_EQ(names[static_cast<size_t>(k - 1)], "Degradation in dB for BER = 10 ^ -" + std::to_string(k));
}

TEST_F(BitErrorRateTest, OneLevelGivesOneLineAndNoPlot) {
  Modulate();
  // Equal limits are allowed and leave a single level, too little for a curve.
  Run("4", "4");
  EXPECT_TRUE(front.plots.empty());
  // One degradation line, on the screen of the save offer.
  EXPECT_FALSE(RowsWith(front, Using("##.##^^^^", 1e-4) + Using("##########.##", 11.41)).empty());
  // The theoretical C/N is 9.80 dB for 10^-3, 11.41 dB for 10^-4 and 12.60 dB for 10^-5. Looking
  // for the neighbours' rows shows that no level beside the one asked for is printed.
  EXPECT_TRUE(RowsWith(front, Using("##.##^^^^", 1e-3) + Using("##########.##", 9.8)).empty());
  EXPECT_TRUE(RowsWith(front, Using("##.##^^^^", 1e-5) + Using("##########.##", 12.6)).empty());
  EXPECT_NE(S.Result(4), "");
  EXPECT_EQ(S.Result(3), "");
  EXPECT_EQ(S.Result(5), "");
}

TEST_F(BitErrorRateTest, SaveOfferWritesTheTableInTheTemporaryDirectory) {
  struct Case {
    const char* what;
    const char* keys;
    const char* file;  // expected file, nullptr: none written
  };
  const Case cases[] = {
      {"f and a name", "{ENTER}fLINK1{ENTER}", "TMP/LINK1.BER"},
      {"F and a name", "{ENTER}FLINK2{ENTER}", "TMP/LINK2.BER"},
      {"another key", "{ENTER}x", nullptr},
      {"an empty name", "{ENTER}f{ENTER}x", nullptr},
  };
  std::filesystem::create_directory("TMP");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetState();
    // Set after ResetState, as it is part of the state. The path is given with a backslash, while
    // the file is looked for under TMP/ on the host.
    S.TempPath = "TMP\\";
    S.CanalCount = 5;
    S.CurrentPos = 4;
    // The keys are queued before the run, which reads them as it reaches its prompts.
    front.Feed(c.keys);
    Modulate();
    Run("2", "5");
    // No key may be left over. For the empty name this means that one more key is read after the
    // blank entry, and that x then ends without a file.
    EXPECT_EQ(front.KeysLeft(), 0u);
    const auto files = platform::ListFiles("TMP", ".BER");
    if (!c.file) {
      EXPECT_TRUE(files.empty());
      continue;
    }
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(c.file, text));
    std::vector<std::string> lines = platform::SplitLines(text);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 12);  // CR LF line ends
    const std::vector<std::string> heading = {
        "For each line, successively:",     "BER",           "Theoretical C/N", "Calculated  C/N", "Degradation",
        "part of degradation due to level", "remaining part"};
    for (size_t i = 0; i < heading.size(); ++i) EXPECT_EQ(lines[i], heading[i]);
    for (int k = 2; k <= 5; ++k) {
      // Level k stands at index k + 6: 10^-2 at 8 and 10^-5 at 11, the last of the 12 lines. Index
      // 7, between the heading and the data, is not checked.
      const std::string& line = lines[static_cast<size_t>(k + 6)];
      // A rate takes 9 characters and each of the five numbers 13, which makes 74. The degradation
      // is the third number, so it starts at offset 9 + 26 = 35.
      ASSERT_EQ(line.size(), 9u + 5 * 13);
      EXPECT_EQ(line.substr(0, 9), Using("##.##^^^^", static_cast<float>(std::pow(10.0, -k))));
      EXPECT_EQ(line.substr(9 + 2 * 13, 13), Using("##########.##", Val(S.Result(k))));
    }
    // Removed so that the listing of the next case starts from an empty directory.
    platform::RemoveFile(c.file);
  }
}

// Covers three grounds for stopping: no modulator, errors already present in the received symbols,
// and limits that break the rule. Limits are judged after rounding, so 8.4 counts as 8 and 15.6 as
// 16.
TEST_F(BitErrorRateTest, RunEndsWithAMessageWhenTheTableCannotBeMade) {
  struct Case {
    const char* what;
    bool modulated;
    int residualErrors;
    const char* k1;
    const char* k2;
    std::string message;
  };
  // 64 symbols of 2 bits: 1 errored symbol is a rate of 1/128, in the number-to-text form.
  const Case cases[] = {
      {"no modulator", false, 0, "2", "8", "No Digital modulator module upstream !"},
      {"residual errors", true, 1, "2", "8", " 1 errored symbols occurred upstream this module, giving a"},
      {"residual rate", true, 1, "2", "8", Str(1.0 / 128) + " BER, larger than 10^-" + Str(8)},
      {"K1 of 0 from a canal file", true, 0, "0", "8", "K1 = 0 and K2 = 8 (rounded to whole numbers): K1 is below 1"},
      {"K1 rounded to 0", true, 0, "0.4", "8", "K1 = 0 and K2 = 8 (rounded to whole numbers): K1 is below 1"},
      {"K1 above K2", true, 0, "9", "8.4", "K1 = 9 and K2 = 8 (rounded to whole numbers): K1 is above K2"},
      {"K2 above 15", true, 0, "2", "15.6", "K1 = 2 and K2 = 16 (rounded to whole numbers): K2 is above 15"},
      {"the rule", true, 0, "2", "16", "They must keep 1 <= K1 <= K2 <= 15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetState();
    S.CanalCount = 5;
    S.CurrentPos = 4;
    front.screens.clear();
    // The case without a modulator never calls Modulate, so the arrays are sized here.
    S.A.Redim(0, S.N - 1);
    S.B.Redim(0, S.N - 1);
    if (c.modulated) Modulate();
    S.ResidualErrors = c.residualErrors;
    Run(c.k1, c.k2);
    // Moving to the last position ends the run, so nothing downstream works on a result that was
    // not made.
    EXPECT_EQ(S.CurrentPos, S.CanalCount);
    EXPECT_NE(front.Seen().find(c.message), std::string::npos) << front.Seen();
    EXPECT_EQ(front.Seen().find("THEORETICAL BER"), std::string::npos);
    EXPECT_TRUE(front.plots.empty());
  }
}

TEST_F(BitErrorRateTest, RatesThatNeverFallAreOutOfLimits) {
  struct Case {
    const char* what;
    ParamChanges modulator;
    double sample;  // every sample of the frame
  };
  const Case cases[] = {
      {"4PSK frame of zeros: every decision on a threshold", {{1, "PM"}, {6, "64"}}, 0},
      {"2PSK frame that holds no numbers", {{1, "PM"}, {4, "2"}, {6, "64"}}, std::numeric_limits<double>::quiet_NaN()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    front.screens.clear();
    Modulate(c.modulator);
    S.ResidualErrors = 0;  // as a noiseless demodulation leaves it
    // Only the samples are replaced; the modulation descriptors stay valid. With zeros, noise
    // alone decides each symbol at any C/N. With NaN, ordered comparisons are false, so the rate
    // never tests as below a level.
    S.A.Fill(c.sample);
    S.B.Fill(c.sample);
    // Old texts are planted so that the empty results checked afterwards prove that the module
    // clears them even when it gives up.
    for (int k = 2; k <= 8; ++k) S.Result(k) = "stale";
    Run("2", "8");
    EXPECT_NE(front.Seen().find("BER out of limits"), std::string::npos) << front.Seen();
    EXPECT_TRUE(front.plots.empty());
    EXPECT_EQ(front.Seen().find("Degradation (dB)"), std::string::npos);
    for (int k = 2; k <= 8; ++k) EXPECT_EQ(S.Result(k), "");
    EXPECT_EQ(S.CurrentPos, 4);  // the module ends, the run goes on
  }
}

// Each field is checked as it is entered: K1 against 15 alone, K2 against both K1 and 15. The
// answer is preset to Y, so a refusal shows as a change to N.
TEST_F(BitErrorRateTest, EntryChecksOfTheLimits) {
  struct Case {
    int field;
    const char* k1;
    const char* k2;
    const char* answer;
  };
  const Case cases[] = {
      {1, "15", "15", "Y"}, {1, "16", "16", "N"}, {2, "3", "3", "Y"},
      {2, "4", "3", "N"},   {2, "3", "15", "Y"},  {2, "3", "16", "N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + ": " + c.k1 + ", " + c.k2);
    S.Param(1) = c.k1;
    S.Param(2) = c.k2;
    S.ParamIndex = c.field;
    S.Answer = "Y";
    CallModule(BitErrorRate, "EXCEPT");
    EXPECT_EQ(S.Answer, c.answer);
  }
}

TEST(BerCurves, CalculatedCnInterpolatesBetweenComputedPointsOnly) {
  struct Case {
    const char* what;
    std::vector<double> bers;  // calculated rates of points 0, 1, ...
    int k;
    bool crossed;
    double cn;  // expected when crossed
  };
  // Points are half a decibel apart from 10 dB. A rate equal to the level does not count as below:
  // for k = 2 the crossing is found at point 2, and interpolating from point 1 gives 10.5. A rate
  // of 0 has no logarithm, and a curve already below at point 0 has no left neighbour, so neither
  // gives a crossing.
  const Case cases[] = {
      {"between points 1 and 2", {1e-1, 1e-2, 1e-4, 1e-6}, 3, true, 10 + 0.5 + 0.5 * (-3 + 2) / (-4 + 2)},
      {"on the first point below", {1e-1, 1e-2, 1e-3}, 2, true, 10 + 0.5 + 0.5 * 0 / -1},
      {"never below", {1e-1, 1e-2, 1e-3}, 5, false, 0},
      {"a rate of 0 before the level", {1e-1, 1e-2, 0}, 3, false, 0},
      {"already below at point 0", {1e-6, 1e-7}, 3, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BerCurves curves;
    curves.cn0 = 10;
    curves.points = static_cast<int>(c.bers.size());
    for (int j = 0; j < curves.points; ++j) curves.Store(j, 1e-3, c.bers[static_cast<size_t>(j)]);
    double cn = -1;
    EXPECT_EQ(CalculatedCn(curves, c.k, cn), c.crossed);
    if (c.crossed) {
      EXPECT_NEAR(cn, c.cn, 1e-12);
    }
    // points beyond those computed are never read
    curves.Store(curves.points, 1e-3, 1e-300);
    // The extra point holds 1e-300 but is not counted in points. Were it read, the "never below"
    // case would suddenly find a crossing.
    EXPECT_EQ(CalculatedCn(curves, c.k, cn), c.crossed);
  }
}

TEST_F(BitErrorRateTest, ARateOfZeroLeavesThePlotDownwards) {
  // One symbol turned to 2 degrees from a decision boundary: the calculated rate needs some
  // 40 dB to reach 10^-8, past the C/N where the theoretical rate is exactly 0.
  Modulate();
  const int nech = S.N / S.SymbolCount;
  // A 4PSK point is 45 degrees from its boundaries, so 43 leaves 2. The margin falls to sin 2 /
  // sin 45 = 0.049, about 26 dB. As one bit in 128, it must itself reach 1.28e-6, near 13.4 dB
  // undistorted, hence some 40 dB.
  double turn = 43 * kPiForTest / 180;
  // Both old coordinates are copied first, because each new one depends on the two. Index nech is
  // the first sample of the second symbol.
  double a = S.A(nech), b = S.B(nech);
  S.A(nech) = a * std::cos(turn) - b * std::sin(turn);
  S.B(nech) = a * std::sin(turn) + b * std::cos(turn);
  Run("2", "8");
  std::vector<TableRow> rows = BerTableRows(front);
  ASSERT_FALSE(rows.empty());
  ASSERT_EQ(rows.back().theory, 0);
  ASSERT_LT(rows.back().ber, 1e-8);
  // The highest ordinate graduation is that of the first point: no point stands at BER 1.
  ASSERT_EQ(front.plots.size(), 1u);
  std::istringstream plot(front.plots[0]);
  std::string row, top;
  // Skips the first two rows, then takes the first row with something in its three leftmost
  // columns, which is the highest graduation.
  for (int r = 1; std::getline(plot, row) && top.empty(); ++r)
    if (r > 2 && row.size() >= 3 && row.substr(0, 3) != "   ") top = row.substr(0, 3);
  EXPECT_EQ(top, Using("###", std::floor(std::log10(std::max(rows.front().theory, rows.front().ber)))));
  EXPECT_NE(S.Result(8), "");
}

}  // namespace

// An exponent of three digits uses the column that is otherwise the leading blank, so the width
// stays at nine even for the smallest positive double, 4.94E-324.
TEST(BerCurves, RatesKeepTheirNineColumnsWhateverTheExponent) {
  struct Case {
    double rate;
    const char* text;
  };
  for (const Case& c : {Case{1.66e-123, "1.66E-123"}, Case{4.9e-324, "4.94E-324"}, Case{1.66e-12, " 1.66E-12"},
                        Case{0.5, " 5.00E-01"}, Case{0, " 0.00E+00"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RateText(c.rate), c.text);
  }
}
