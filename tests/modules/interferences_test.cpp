/*
 * Checks Interferences, which adds shifted, attenuated and delayed copies of a signal to the
 * signal itself. The fixture fills a spectrum and keeps it in re0 and im0; Typed runs the module
 * with keyboard lists, and ExpectSum rebuilds the result independently from the kept spectrum.
 * Shifts, levels and delays are given relative to the input signal, although the module moves from
 * one interferer to the next by differences. Further tests cover the entry checks, interferer
 * tables, the filter arrays and settings that end the run.
 */
#include "modules/channel/interferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/basic_text.h"
#include "frame/frame_fft.h"
#include "platform/host_files.h"
#include "state/state.h"
#include "support/module_fixture.h"
#include "support/screen_capture.h"

namespace {

// N = 256 and dT = 10 ns: dF = 0.390625 MHz exactly.
constexpr int kN = 256;
// Equal to 25/64 and so exact in binary; 2.5 bins is then a true tie, and the rounding tests do
// not hang on a representation error.
constexpr double kDfMhz = 0.390625;

// One interferer of the expected sum: shift in bins, attenuation in dB.
struct Copy {
  int bins;
  // Positive values weaken the copy: 20 dB gives an amplitude of 0.1.
  double db;
};

// A .PER table: title, 24 comment lines, the count, then the rows as given.
std::string PerTable(const std::vector<std::string>& rows) {
  std::string t = "Test interferers\r\n";
  for (int i = 0; i < 24; ++i) t += "comment\r\n";
  // The row count comes before the rows, so an empty list gives a table that announces 0.
  t += std::to_string(rows.size()) + "\r\n";
  for (const std::string& r : rows) t += r + "\r\n";
  return t;
}

// The remainder of a negative number is negative in C++, hence the second step: -3 gives -3, then
// 253.
int Wrap(int k) { return ((k % kN) + kN) % kN; }

class InterferencesTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    SetUpFrame(kN, "F");
    S.CanalCount = 4;
    // Differs from CanalCount, so a normal return (still 2) can be told from an ended run, which
    // sets the position to 4.
    S.CurrentPos = 2;
    for (int k = 0; k < kN; ++k) {
      // The values change from bin to bin, so a rotation that is off by one bin shows up.
      S.A(k) = std::sin(0.7 * k) + 0.01 * k;
      S.B(k) = std::cos(1.3 * k * k);
    }
    re0 = S.A;
    im0 = S.B;
  }
  // Keyboard entry of the three lists.
  void Typed(const std::string& count, const std::string& f, const std::string& l, const std::string& d) {
    Compute(Interferences, {{1, "K"}, {2, count}, {4, f}, {6, l}, {8, d}});
  }
  // The input plus the copies of its spectrum, each rotated and attenuated.
  void ExpectSum(const std::vector<Copy>& copies, double tolerance = 1e-13) {
    ASSERT_EQ(S.Domain, "F");
    for (int k = 0; k < kN; ++k) {
      double re = re0(k), im = im0(k);
      for (const Copy& c : copies) {
        const double g = std::pow(10.0, -c.db / 20);
        // Bin k receives what lay c.bins below it, around the end of the frame: with a shift of 3,
        // bin 1 takes bin 254.
        re += g * re0(Wrap(k - c.bins));
        im += g * im0(Wrap(k - c.bins));
      }
      EXPECT_NEAR(S.A(k), re, tolerance) << k;
      EXPECT_NEAR(S.B(k), im, tolerance) << k;
    }
  }
  void ExpectInputUnchanged() {
    for (int k = 0; k < kN; ++k) {
      EXPECT_EQ(S.A(k), re0(k)) << k;
      EXPECT_EQ(S.B(k), im0(k)) << k;
    }
  }
  Array<double> re0, im0;
};

TEST_F(InterferencesTest, OneInterfererAtZeroFrequencyLevelAndDelayDoublesTheSignal) {
  Typed("1", "0", "0", "0");
  // The gain is exactly 1, so the sum must be exactly twice the input and no tolerance is needed.
  ExpectSum({{0, 0}}, 0);
  EXPECT_EQ(S.CurrentPos, 2);
}

TEST_F(InterferencesTest, ShiftsAreRoundedToBinsAndAppliedFromOneInterfererToTheNext) {
  // 2.5 dF rounds to 3 bins; 5 dF is 2 bins further; -1 dF is 6 bins back.
  Typed("3", Str(2.5 * kDfMhz) + "," + Str(5 * kDfMhz) + "," + Str(-kDfMhz), "6,20,3", "0,0,0");
  ExpectSum({{3, 6}, {5, 20}, {-1, 3}});
  EXPECT_EQ(ScreenRow(5), "Differences of:   frequency (MHz)      level (dB)           time (ns)");
  EXPECT_EQ(ScreenRow(6), "");
  const char* p = "#################.#####";
  EXPECT_EQ(ScreenRow(7), Using(p, 2.5 * kDfMhz) + Using(p, 6) + Using(p, 0));
  EXPECT_EQ(ScreenRow(9), Using(p, -kDfMhz) + Using(p, 3) + Using(p, 0));
  // Only the first shift, 2.5 bins, is not a whole number and gets this notice.
  EXPECT_EQ(ScreenRow(10),
            "Frequency shift rounded to " + NumText(3 * kDfMhz) + "MHz namely " + NumText(3) + " samples");
  EXPECT_EQ(ScreenRow(11), "");  // whole numbers of bins are not mentioned
}

TEST_F(InterferencesTest, DelaysAreAppliedFromOneInterfererToTheNext) {
  // A time impulse with copies 1 and 3 samples later, the second 6.0206 dB down.
  S.Domain = "T";
  S.A.Fill(0);
  S.B.Fill(0);
  S.A(0) = 1;
  Typed("2", "0,0", "0,6.0206", "10,30");
  // The module leaves a spectrum; this brings it back to time, where the delays can be read as
  // sample positions.
  FFT(S.A, S.B);
  for (int n = 0; n < kN; ++n) {
    // With 10 ns per sample the copies fall on samples 1 and 3, and 6.0206 dB makes the second one
    // 0.5.
    const double expected = n == 0 ? 1 : n == 1 ? 1 : n == 3 ? std::pow(10.0, -6.0206 / 20) : 0;
    EXPECT_NEAR(S.A(n), expected, 1e-12) << n;
    EXPECT_NEAR(S.B(n), 0, 1e-12) << n;
  }
}

TEST_F(InterferencesTest, LargeFrequencyDifferencesAreReducedModuloTheFrame) {
  // kN * 1000 + 3 bins and -(kN * 7) - 2 bins: the spectrum is periodic.
  Typed("2", Str((kN * 1000.0 + 3) * kDfMhz) + "," + Str((-kN * 7.0 - 2) * kDfMhz), "0,10", "0,0");
  // 256003 bins is 1000 whole turns plus 3, and -1794 is 7 turns back and 2 more.
  ExpectSum({{3, 0}, {-2, 10}}, 1e-12);
}

TEST_F(InterferencesTest, ARoundedCountGivesListsOfThatLength) {
  struct Case {
    const char* count;
    const char* type;
  };
  // A tie in the count goes to the even number: 2.5 gives 2 and 3.5 gives 4. The number after "CO"
  // is the list length.
  for (const Case& c : {Case{"2.5", "CO2"}, Case{"3.5", "CO4"}, Case{"4", "CO4"}, Case{"0", "CO0"}}) {
    SCOPED_TRACE(c.count);
    SetParams(Interferences, {{2, c.count}});
    Call(Interferences, "HELP");
    for (int k : {4, 6, 8}) EXPECT_EQ(S.FieldType(k), c.type);
  }
  // 2.5 interferers are 2, as the lists hold them.
  Typed("2.5", "0," + Str(kDfMhz), "0,0", "0,0");
  ExpectSum({{0, 0}, {1, 0}});
}

TEST_F(InterferencesTest, EntryChecksSkipHeadingsAndTheFileName) {
  struct Case {
    int index;
    const char* source;
    const char* answer;
  };
  // "+n" accepts the entry and skips n fields. Source "F" jumps from 1 to the file name at 9, and
  // "K" skips that name after field 8.
  const Case kCases[] = {{1, "F", "+7"}, {1, "K", "Y"},  {1, "X", "N"}, {2, "K", "+1"},
                         {4, "K", "+1"}, {6, "K", "+1"}, {8, "K", "+1"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.index << " " << c.source);
    SetParams(Interferences, {{1, c.source}});
    S.ParamIndex = c.index;
    S.Answer = "Y";
    Call(Interferences, "EXCEPT");
    EXPECT_EQ(S.Answer, c.answer);
  }
}

TEST_F(InterferencesTest, AnInterfererTableIsReadLikeTheKeyboardLists) {
  dir.Write("STOCK/ADJ.PER", PerTable({Str(-2.5 * kDfMhz) + ", 10, 0", Str(4 * kDfMhz) + ",10,0"}));
  Compute(Interferences, {{1, "F"}, {9, "ADJ"}});
  // The table's title takes row 5 and pushes the heading down by one row compared with keyboard
  // entry.
  EXPECT_EQ(ScreenRow(5), "Test interferers");
  EXPECT_EQ(ScreenRow(6), "Differences of:   frequency (MHz)      level (dB)           time (ns)");
  // Shifts of half a bin round upwards, not away from zero: -2.5 becomes -2, just as 2.5 becomes
  // 3.
  ExpectSum({{-2, 10}, {4, 10}});
  EXPECT_EQ(S.CurrentPos, 2);
}

TEST_F(InterferencesTest, ATableWithoutRowsLeavesTheSignalAsItIs) {
  dir.Write("STOCK/NONE.PER", PerTable({}));
  // Only the label changes, not the samples, so any transform made for an empty table would be
  // noticed.
  S.Domain = "T";
  Compute(Interferences, {{1, "F"}, {9, "NONE"}});
  EXPECT_EQ(S.Domain, "T");
  ExpectInputUnchanged();
  EXPECT_EQ(S.CurrentPos, 2);
}

TEST_F(InterferencesTest, FilterArraysKeepTheFiltersInBothStorageModes) {
  for (const char* storage : {"A", "F"}) {
    SCOPED_TRACE(storage);
    SetUp();
    S.Storage = storage;
    // A recognisable pattern in the filter arrays, compared exactly after the run.
    for (int k = 0; k < kN; ++k) {
      S.FilterRe(k) = 0.5 + k;
      S.FilterIm(k) = -k;
    }
    const Array<double> filterRe = S.FilterRe, filterIm = S.FilterIm;
    Typed("2", Str(3 * kDfMhz) + ",0", "6,0", "0,0");
    ExpectSum({{3, 6}, {0, 0}});
    // The temporary file is expected with storage "F" and must not appear with "A".
    EXPECT_EQ(platform::FileExists("PERTU.SIG"), std::string(storage) == "F");
    for (int k = 0; k < kN; ++k) {
      EXPECT_EQ(S.FilterRe(k), filterRe(k));
      EXPECT_EQ(S.FilterIm(k), filterIm(k));
    }
    platform::RemoveFile("PERTU.SIG");
  }
}

TEST_F(InterferencesTest, UnusableEntriesEndTheRunWithAMessageAndLeaveTheSignal) {
  struct Case {
    const char* source;
    const char* levels;
    const char* table;    // name of the .PER to read, "" for keyboard entry
    const char* tempDir;  // temporary files ("" the working directory)
    const char* storage;
    const char* message;
  };
  // The first row is a valid entry from which the others depart, so each refusal comes from what
  // was changed. A level of -7000 dB would need a gain of 10^350, beyond the range of a double.
  const Case kCases[] = {
      {"K", "0", "", "", "A", nullptr},  // reference: accepted
      {"Q", "0", "", "", "A", "Interferers from a file (F) or from the keyboard (K) ?"},
      {"K", "-7000", "", "", "A", "Interferer # 1: value out of range"},
      {"F", "", "MISSING", "", "A", "Table file STOCK\\MISSING.PER not found"},
      {"K", "0", "", "NODIR/", "F", "could not be written"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.source << " " << c.levels << " " << c.table << " " << c.tempDir);
    SetUp();
    // Set after SetUp, which prepares the state afresh for each case.
    S.TempPath = c.tempDir;
    S.Storage = c.storage;
    front.Feed("xx");
    Compute(Interferences, {{1, c.source}, {2, "1"}, {4, "0"}, {6, c.levels}, {8, "0"}, {9, c.table}});
    if (!c.message) {
      EXPECT_EQ(S.CurrentPos, 2);
      continue;
    }
    EXPECT_NE(front.Seen().find(c.message), std::string::npos);
    EXPECT_EQ(S.CurrentPos, S.CanalCount);
    if (std::string(c.storage) == "A") ExpectInputUnchanged();
  }
}

}  // namespace
