/*
 * Drives the digital modulator through its COMPUTE, EXCEPT, BEGIN, HELP and RESULT actions and
 * compares what it leaves in the global state S and on the text screen with independently computed
 * values. The fixture prepares a frame and a canal of three positions; Run then loads the
 * parameters and calls COMPUTE, after which tests read S.Symbols, the sample arrays S.A and S.B,
 * and the printed summary. A failed computation shows as S.CurrentPos jumping to S.CanalCount.
 * Entry checks take another path: S.ParamIndex names the field, and the verdict comes back in
 * S.Answer.
 */
#include "modules/digital/digital_modulator.h"

#include <gtest/gtest.h>

#include "support/fresh_state.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/basic_text.h"
#include "dsp/spectral.h"
#include "modules/digital/pseudo_random_register.h"
#include "state/state.h"
#include "support/module_params.h"
#include "support/scratch_dir.h"
#include "support/screen_capture.h"
#include "ui/console.h"

namespace {

// Fifteen digits are enough here, since the phase and amplitude comparisons allow 1e-12 or more.
constexpr double kPi = 3.14159265358979;

// label, blanks up to `column`, value: a summary line as it must appear on screen.
std::string SummaryRow(const std::string& label, int column, const std::string& value) {
  // Columns count from 1, so the label must fit in column - 1 characters; a longer one would wrap
  // the unsigned blank count to a huge number. "Number of bits in the frame" has 27 characters, so
  // column 42 needs 41 - 27 = 14 blanks.
  std::string row = label + std::string(static_cast<size_t>(column - 1) - label.size(), ' ') + value;
  // Trailing blanks go because ScreenRow is compared without them. An entirely blank row gives
  // npos + 1 = 0, hence an empty string.
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

// Row index (1-based) of the first screen row starting with `prefix`, 0 if none.
int RowStarting(const std::string& prefix) {
  for (int r = 1; r <= 25; ++r)
    if (ScreenRow(r).compare(0, prefix.size(), prefix) == 0) return r;
  // Rows start at 1, so 0 is free to mean absent; some cases expect 0 to prove that a summary line
  // was not printed.
  return 0;
}

// Position 1 of 3 is the module under test, which keeps "the run goes on" (CurrentPos 1) distinct
// from "the run ends" (CurrentPos 3).
class DigitalModulatorTest : public FreshState<> {
 protected:
  void SetUp() override {
    FreshState::SetUp();
    // Keys are queued before any module runs, so that a wait for a key finds one instead of
    // holding up the test.
    front.Feed(RepeatKeys("{ENTER}", 10));
    S.A.Redim(0, S.N - 1);
    S.B.Redim(0, S.N - 1);
    S.CanalCount = 3;
    S.CurrentPos = 1;
  }
  // Each change pairs a 1-based field number with its value; fields not listed keep their
  // defaults. The cursor is placed at row 5 because the tests of the summary expect its first line
  // there.
  void Run(const std::vector<std::pair<int, std::string>>& changes = {}) {
    SetParams(DigitalModulator, changes);
    Locate(5, 1);
    CallModule(DigitalModulator, "COMPUTE");
  }
  // Samples per symbol. SymbolCount is set by the module, so call this after a run that accepted
  // Ns: 256 / 16 = 16 with the defaults.
  int Nech() const { return S.N / S.SymbolCount; }
};

TEST_F(DigitalModulatorTest, DefaultsGiveSixteenQamAtTenMegabauds) {
  Run();
  EXPECT_EQ(S.ModType, "QAM");
  EXPECT_EQ(S.ModVariant, "NO");
  EXPECT_EQ(S.ModAxes, 2);
  EXPECT_EQ(S.ModLevels, 4);
  EXPECT_EQ(S.ModStates, 4);
  // Four levels on each of two axes make 16 points, hence 2 x log2(4) = 4 bits per symbol.
  EXPECT_EQ(S.BitsPerSymbol, 4);
  EXPECT_EQ(S.SymbolCount, 16);
  EXPECT_EQ(S.Domain, "T");
  // At 10 MBauds a symbol lasts 100 ns, and 16 samples share it: dT = 6.25 ns. The frame of 16
  // symbols lasts 1600 ns, whose inverse is dF = 0.625 MHz. The screen shows the same figures in
  // ns and MHz.
  EXPECT_DOUBLE_EQ(S.dT, 1 / (16 * 1e7));
  EXPECT_DOUBLE_EQ(S.dF, 1e7 / 16);
  EXPECT_EQ(S.CurrentPos, 1);  // the run goes on

  EXPECT_EQ(ScreenRow(5),
            "dT = " + Using("######.#########", 6.25) + " ns    dF = " + Using("######.#########", 0.625) + " MHz");
  EXPECT_EQ(ScreenRow(6),
            "Tm = " + Using("########.#######", 1600) + " ns    Fm = " + Using("########.#######", 160) + " MHz");
  EXPECT_EQ(ScreenRow(7), "");
  // Nine lines fill rows 8 to 16, between the blank rows 7 and 17. The symbol duration starts at
  // column 37 instead of 42 because Using pads its number on the left.
  const std::vector<std::string> summary = {
      SummaryRow("Modulation type", 42, "16QAM"),
      SummaryRow("Symbol rate", 42, " 10  MBauds"),
      SummaryRow("Symbol duration T", 37, Using("#######.#####", 100) + " ns"),
      SummaryRow("Number of symbols in the frame", 42, " 16"),
      SummaryRow("Number of samples per symbol", 42, " 16"),
      SummaryRow("Number of bits per symbol", 42, " 4"),
      SummaryRow("Number of bits in the frame", 42, " 64"),
      SummaryRow("Length of pseudo-random sequence", 42, " 16"),
      SummaryRow("Number of stages of the shift-register", 42, " 4"),
  };
  for (size_t i = 0; i < summary.size(); ++i) EXPECT_EQ(ScreenRow(8 + static_cast<int>(i)), summary[i]);
  EXPECT_EQ(ScreenRow(17), "");
  // The domain name is right-aligned in nine characters from column 71: "     Time" or
  // "Frequency". A row shorter than 70 characters would make substr throw.
  EXPECT_EQ(ScreenRow(2).substr(70), "     Time");
}

// Reference register: bit mask, bit n = stage n holding -1 ... here bit set = +1.
std::vector<int> ReferenceRegister16(int steps) {
  // The start must not be all -1: equal stages feed back -1, so the register would stay there.
  // From all +1 it runs through 15 states, giving -1, +1, -1, +1, +1, -1, -1, +1 and so on, and
  // the 16th output repeats the first.
  unsigned state = 0xF;  // four stages, all +1
  std::vector<int> out;
  for (int s = 0; s < steps; ++s) {
    unsigned bit = (state ^ (state >> 3)) & 1u;  // stages 0 and 3 differ
    state = ((state << 1) | bit) & 0xFu;
    out.push_back(bit ? 1 : -1);
  }
  return out;
}

// Two binary streams with weights 1 and 2 make the four levels. Index i + 12 modulo 16 is the same
// sequence four symbols earlier: symbol 0 is q[0] + 2 q[12] = -1 + 2 = 1, and symbol 4 is q[4] + 2
// q[0] = 1 - 2 = -1.
TEST_F(DigitalModulatorTest, DefaultLevelsComeFromOneFourStageRegisterAtOffsetsZeroAndFour) {
  Run();
  std::vector<int> q = ReferenceRegister16(16);
  int nech = Nech();
  // Scales the corner point (3, 3), whose modulus is 3 sqrt(2), to an impulse of modulus nech.
  double a = std::sqrt(2.0) * 3;
  std::set<int> levels;
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(S.Symbols(i), q[i] + 2 * q[(i + 12) % 16]);
    levels.insert(S.Symbols(i));
    EXPECT_DOUBLE_EQ(S.A(i * nech), S.Symbols(i) * nech / a);
    EXPECT_DOUBLE_EQ(S.B(i * nech), S.Symbols((i + 8) % 16) * nech / a);  // quadrature = in-phase of i + 8
    // A symbol is one impulse on its first sample; the height nech makes up for the nech - 1 zeros
    // when averaged over the symbol.
    for (int k = 1; k < nech; ++k) {
      EXPECT_EQ(S.A(i * nech + k), 0);
      EXPECT_EQ(S.B(i * nech + k), 0);
    }
  }
  EXPECT_EQ(levels, (std::set<int>{-3, -1, 1, 3}));
}

TEST(PseudoRandomRegister, TapTableAndLengthsWithoutTaps) {
  PseudoRandomRegister r16(16);
  EXPECT_EQ(r16.Stages(), 4);
  EXPECT_EQ(r16.Taps(), (std::vector<int>{0, 3}));
  std::vector<int> ref = ReferenceRegister16(30);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(r16.Step(), ref[i]) << i;

  // The length is the requested sequence length 2^stages, one more than the period the register
  // really has.
  struct Row {
    int length, stages, period;
  };
  // Every tabled register is of maximal length: period 2^m - 1 with 2^(m-1) values +1 in it.
  for (Row row : {Row{8, 3, 7}, Row{32, 5, 31}, Row{256, 8, 255}, Row{4096, 12, 4095}, Row{16384, 14, 16383}}) {
    SCOPED_TRACE(row.length);
    PseudoRandomRegister r(row.length);
    EXPECT_EQ(r.Stages(), row.stages);
    std::vector<int> seq;
    // Two periods are drawn so that every value of the first can be compared with its counterpart
    // in the second.
    for (int i = 0; i < 2 * row.period; ++i) seq.push_back(r.Step());
    int plus = 0;
    for (int i = 0; i < row.period; ++i) {
      plus += seq[i] > 0;
      ASSERT_EQ(seq[i], seq[i + row.period]);
    }
    // Repetition alone would also hold for a shorter cycle dividing the period. The count excludes
    // that: a cycle repeated an odd number of times cannot contain 2^(m-1) values +1 in total. For
    // length 8 it is 4 out of 7.
    EXPECT_EQ(plus, (row.period + 1) / 2);
  }
  // Length 4 is a power of two yet has no taps. Such a register gives a constant -1 instead of
  // failing, which is why the entry check refuses PSEU with Ns = 4.
  for (int length : {4, 12, 1, 0}) {
    PseudoRandomRegister r(length);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(r.Step(), -1) << length;
  }
}

// The check runs after COMPUTE and reads the results from S; nech is passed in because it depends
// on the Ns of that run.
struct VariantCase {
  const char* what;
  std::vector<std::pair<int, std::string>> params;
  const char* modulation;  // value of the "Modulation type" summary line
  std::function<void(int nech)> check;
};

TEST_F(DigitalModulatorTest, ModulationsAndVariants) {
  const std::vector<VariantCase> cases = {
      {"4AM pseudo-random: impulses on the in-phase axis only",
       {{1, "AM"}, {2, "/////////////////"}, {3, "/////////////////"}},
       "4AM",
       [](int nech) {
         EXPECT_EQ(S.ModAxes, 1);
         EXPECT_EQ(S.ModStates, 2);
         EXPECT_EQ(S.BitsPerSymbol, 2);
         for (int i = 0; i < S.N; ++i) {
           EXPECT_EQ(S.B(i), 0);
           if (i % nech) {
             EXPECT_EQ(S.A(i), 0) << i;
           }
         }
         for (int i = 0; i < S.SymbolCount; ++i) {
           int level = S.Symbols(i);
           EXPECT_TRUE(level == -3 || level == -1 || level == 1 || level == 3) << level;
           // With one axis the largest level, 3, is the divisor, so the outer levels reach the
           // full impulse height nech.
           EXPECT_DOUBLE_EQ(S.A(i * nech), nech * level / 3.0);
         }
       }},
      {"2AM isolated pulse",
       {{1, "AM"}, {4, "2"}, {7, "ISOL"}},
       "2AM",
       [](int nech) {
         // The pulse sits in the middle of the frame, at symbol 8 of 16. Two levels are -1 and +1,
         // so no further scaling applies.
         for (int i = 0; i < S.SymbolCount; ++i) EXPECT_EQ(S.A(i * nech), i == 8 ? nech : -nech) << i;
       }},
      {"offset 16QAM: quadrature impulses half a symbol later",
       {{2, "OFFSET"}},
       "Offset 16QAM",
       [](int nech) {
         // With 16 samples per symbol, in-phase impulses fall on samples 0, 16, 32 and quadrature
         // ones on 8, 24, 40. The pairing of symbols i and i + 8 is unchanged by the shift.
         for (int i = 0; i < S.N; ++i) {
           if (i % nech != nech / 2) {
             EXPECT_EQ(S.B(i), 0) << i;
           }
           if (i % nech != 0) {
             EXPECT_EQ(S.A(i), 0) << i;
           }
         }
         double a = std::sqrt(2.0) * 3;
         for (int i = 0; i < S.SymbolCount; ++i)
           EXPECT_DOUBLE_EQ(S.B(i * nech + nech / 2), S.Symbols((i + 8) % 16) * nech / a);
       }},
      {"4_8PSK: odd symbols at odd multiples of pi/4, even ones at multiples of pi/2",
       {{1, "PM"}, {3, "K_2K"}},
       "4_8PSK",
       [](int nech) {
         EXPECT_EQ(S.ModAxes, 0);
         // COMPUTE leaves ModLevels at 0 for phase modulation, with the number of phases in
         // ModStates; the HELP action leaves the value of field 4 there instead.
         EXPECT_EQ(S.ModLevels, 0);
         EXPECT_EQ(S.ModStates, 4);
         EXPECT_EQ(S.BitsPerSymbol, 2);
         for (int i = 0; i < S.SymbolCount; ++i) {
           int s = S.Symbols(i);
           // The absolute value comes first because the remainder of a negative odd number is -1
           // in C++.
           EXPECT_EQ(std::abs(s) % 2, i % 2 == 0 ? 0 : 1) << i;
           double phi = std::atan2(S.B(i * nech), S.A(i * nech));
           EXPECT_NEAR(std::hypot(S.A(i * nech), S.B(i * nech)), nech, 1e-12);
           // The phase in units of pi/4 must be a whole number whose parity follows the symbol
           // index. Phases of -pi and pi give -4 and 4, both even, so the jump of atan2 does no
           // harm.
           double quarter = phi / (kPi / 4);
           EXPECT_NEAR(quarter, std::round(quarter), 1e-9);
           EXPECT_EQ(std::abs(static_cast<long>(std::lround(quarter))) % 2, i % 2 == 0 ? 0 : 1) << i;
         }
       }},
      {"8PSK plain: odd phase indices",
       {{1, "PM"}, {4, "8"}},
       "8PSK",
       [](int nech) {
         EXPECT_EQ(S.BitsPerSymbol, 3);
         std::set<int> seen;
         for (int i = 0; i < S.SymbolCount; ++i) {
           int s = S.Symbols(i);
           EXPECT_TRUE(s % 2 != 0 && s >= -7 && s <= 7) << s;
           // Odd indices times pi/8 give eight phases pi/4 apart, none of them on an axis: index 1
           // is 22.5 degrees.
           EXPECT_NEAR(S.A(i * nech), nech * std::cos(s * kPi / 8), 1e-12);
           seen.insert(s);
         }
         // Sixteen symbols need not visit all eight phases; more than three distinct ones show
         // that the sequence is not stuck.
         EXPECT_GT(seen.size(), 3u);
       }},
      {"linear phase PM: unit envelope, linear phase, back to the first state",
       {{1, "PM"}, {3, "LIN"}},
       "Linear phase variation PM",
       [](int nech) {
         int ns = S.SymbolCount, m = S.ModStates;
         EXPECT_EQ(S.Symbols(ns - 1), 1);
         // With continuous phase the signal is no longer a train of impulses: all samples carry
         // modulus 1, not nech.
         for (int i = 0; i < S.N; ++i) EXPECT_NEAR(std::hypot(S.A(i), S.B(i)), 1, 1e-12) << i;
         for (int i = 0; i < ns; ++i) {
           int state = S.Symbols(i);
           // States cover the half-open range -m + 1 to m, so that pi has one representation:
           // state m, not -m.
           EXPECT_TRUE(state > -m && state <= m) << state;
           EXPECT_EQ(std::abs(state) % 2, i % 2 == 0 ? 0 : 1) << i;  // states alternate parity
           double start = std::atan2(S.B(i * nech), S.A(i * nech));
           double expected = state * kPi / m;
           EXPECT_NEAR(std::remainder(start - expected, 2 * kPi), 0, 1e-9) << i;
           // The phase moves by the shorter way round to the next state, and the last symbol leads
           // back to the first. From state 4 to -3 with m = 4, the difference -7 pi/4 becomes
           // +pi/4, or pi/64 per sample. Neighbouring states differ by an odd number, so the
           // ambiguous half turn of 4 states cannot occur.
           double step = std::remainder(S.Symbols((i + 1) % ns) * kPi / m - expected, 2 * kPi) / nech;
           for (int k = 1; k < nech; ++k) {
             double phase = std::atan2(S.B(i * nech + k), S.A(i * nech + k));
             EXPECT_NEAR(std::remainder(phase - expected - k * step, 2 * kPi), 0, 1e-9) << i << " " << k;
           }
         }
       }},
      {"sinusoidal phase PM: unit envelope",
       {{1, "PM"}, {3, "SINUS"}, {7, "RAND"}},
       "Sinusoidal phase variation PM",
       [](int) {
         for (int i = 0; i < S.N; ++i) EXPECT_NEAR(std::hypot(S.A(i), S.B(i)), 1, 1e-12) << i;
       }},
      {"32QAM pseudo-random: cross constellation, no corner pairs",
       {{4, "6"}},
       "32QAM",
       [](int nech) {
         // Six levels per axis make 36 points; without the 4 corners 32 remain, hence 5 bits.
         EXPECT_EQ(S.BitsPerSymbol, 5);
         int ns = S.SymbolCount;
         // Half the indices suffice, because the quadrature of symbol i is the in-phase value of
         // symbol i + ns / 2, so the other half holds the same pairs swapped.
         for (int i = 0; i < ns / 2; ++i) {
           int in = S.Symbols(i), quad = S.Symbols(i + ns / 2);
           EXPECT_FALSE(std::abs(in) == 5 && std::abs(quad) == 5) << i;
           EXPECT_TRUE(std::abs(in) % 2 == 1 && std::abs(in) <= 5) << in;
         }
         // Although the sequence is PSEU, the summary has no register lines for this
         // constellation.
         EXPECT_EQ(RowStarting("Length of pseudo-random sequence"), 0);
         EXPECT_EQ(RowStarting("Number of stages"), 0);
       }},
      {"constant sequence",
       {{7, "CONT"}},
       "16QAM",
       [](int) {
         // The constant is the highest of the four levels, not zero.
         for (int i = 0; i < S.SymbolCount; ++i) EXPECT_EQ(S.Symbols(i), 3);
         EXPECT_EQ(RowStarting("Length of pseudo-random sequence"), 0);
       }},
      {"step sequence",
       {{7, "STEP"}, {1, "AM"}},
       "4AM",
       [](int) {
         for (int i = 0; i < S.SymbolCount; ++i) EXPECT_EQ(S.Symbols(i), i < 8 ? -3 : 3);
       }},
      {"sin x / x spectrum: left in the frequency domain, bin N/2 zero",
       {{9, "SINX/X"}},
       "16QAM",
       [](int) {
         // The flat spectrum ends in the time domain, as the default run shows; this choice hands
         // over a spectrum, so a following step has to look at S.Domain.
         EXPECT_EQ(S.Domain, "F");
         EXPECT_EQ(S.A(S.N / 2), 0);
         EXPECT_EQ(S.B(S.N / 2), 0);
         EXPECT_EQ(ScreenRow(2).substr(70), "Frequency");
       }},
  };
  for (const VariantCase& c : cases) {
    SCOPED_TRACE(c.what);
    // RowStarting returns the first match, so lines left by an earlier case could be taken for
    // those of the present one.
    Cls();
    Run(c.params);
    int row = RowStarting("Modulation type");
    ASSERT_NE(row, 0);
    EXPECT_EQ(ScreenRow(row), SummaryRow("Modulation type", 42, c.modulation));
    c.check(Nech());
  }
}

TEST_F(DigitalModulatorTest, RepeatableAndRandomSequences) {
  struct Case {
    const char* levels;
    const char* sequence;
    bool repeats;
  };
  for (Case c : {Case{"6", "PSEU", true}, Case{"4", "PSEU", true}, Case{"4", "RAND", false}}) {
    SCOPED_TRACE(std::string(c.levels) + c.sequence);
    Run({{4, c.levels}, {7, c.sequence}, {6, "64"}});
    // Copied because the second run overwrites S.Symbols.
    std::vector<int> first(S.Symbols.Data(), S.Symbols.Data() + 64);
    Run({{4, c.levels}, {7, c.sequence}, {6, "64"}});
    std::vector<int> second(S.Symbols.Data(), S.Symbols.Data() + 64);
    EXPECT_EQ(first == second, c.repeats);
  }
}

// 4096 symbols of 13 bits make 53248, beyond the 32767 of a signed 16-bit integer. The frame is
// enlarged because Ns must stay below N; 8192 / 4096 leaves two samples per symbol.
TEST_F(DigitalModulatorTest, BitsInTheFrameIsA32BitProduct) {
  S.N = 8192;
  S.A.Redim(0, S.N - 1);
  S.B.Redim(0, S.N - 1);
  Run({{1, "PM"}, {4, "8192"}, {6, "4096"}, {7, "CONT"}});
  EXPECT_EQ(S.BitsPerSymbol, 13);
  int row = RowStarting("Number of bits in the frame");
  ASSERT_NE(row, 0);
  EXPECT_EQ(ScreenRow(row), SummaryRow("Number of bits in the frame", 42, " 53248"));
}

TEST_F(DigitalModulatorTest, FrameThatCannotBeBuiltEndsTheRun) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::string>> params;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"Ns = N", {{6, "256"}}, " Ns >= N ! "},
      {"Ns > N", {{6, "512"}}, " Ns >= N ! "},
      {"Ns not a divisor", {{6, "24"}}, "Ns must be a divisor of N"},
      {"Ns zero", {{6, "0"}}, "Ns must be a divisor of N"},
      {"one level", {{4, "1"}}, "At least 2 levels"},
      {"no symbol rate", {{5, "0"}}, "symbol rate must be positive"},
      {"unknown type", {{1, "FM"}}, "Unknown modulation type FM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Marker values: a refused frame must leave both the time step and the samples as they were.
    // CurrentPos is set back since the preceding case moved it to the end of the canal.
    S.dT = 123;
    S.CurrentPos = 1;
    S.A(0) = 7;
    front.screens.clear();
    Run(c.params);
    EXPECT_EQ(S.CurrentPos, S.CanalCount);
    EXPECT_EQ(S.dT, 123);  // nothing else done
    EXPECT_EQ(S.A(0), 7);
    EXPECT_NE(front.Seen().find(c.message), std::string::npos) << front.Seen();
  }
}

TEST_F(DigitalModulatorTest, SymbolsReadFromAFile) {
  ScratchDir dir;
  std::string text = "Steps of the test\r\n";
  for (int i = 0; i < 24; ++i) text += "\r\n";
  text += "16\r\n";
  for (int i = 0; i < 16; ++i) text += std::to_string(i % 2 ? 3 : -1) + (i % 4 == 3 ? "\r\n" : ", ");
  dir.Write("STOCK/TST.SUI", text);
  // Announces 3 symbols where the default Ns needs 16, so reading must stop with a message.
  dir.Write("STOCK/SHORT.SUI", "short\r\n" + std::string(24, '\n') + "3\n1 1 1\n");

  // Field 8 takes the bare name; the STOCK folder and the .SUI extension are added to it.
  Run({{7, "FILE"}, {8, "TST"}});
  EXPECT_EQ(S.CurrentPos, 1);
  EXPECT_NE(ScreenText().find("Steps of the test"), std::string::npos);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(S.Symbols(i), i % 2 ? 3 : -1) << i;

  struct Bad {
    const char* name;
    const char* message;
  };
  for (Bad c :
       {Bad{"SHORT", " 3 symbols in the file and Ns =  16"}, Bad{"NONE", "not found"}, Bad{"..\\TST", "refused"}}) {
    SCOPED_TRACE(c.name);
    S.CurrentPos = 1;
    front.screens.clear();
    Run({{7, "FILE"}, {8, c.name}});
    EXPECT_EQ(S.CurrentPos, S.CanalCount);
    // A failed read leaves the symbol array at its 16 elements.
    EXPECT_EQ(S.Symbols.Size(), 16);
    EXPECT_NE(front.Seen().find(c.message), std::string::npos) << front.Seen();
  }
}

TEST_F(DigitalModulatorTest, ShippedStepSequenceIsTheDefaultFile) {
  ScratchDir dir;
  // copy_file creates no folders and resolves the relative target against the current directory,
  // so the scratch directory must be set up first.
  std::filesystem::copy_file(std::string(TELVANOR_SOURCE_DIR) + "/share/STOCK/STEP.SUI", "STOCK/STEP.SUI");
  // Field 8 is left at its default, STEP, so the file must give the same symbols as the built-in
  // step sequence.
  Run({{7, "FILE"}});
  EXPECT_EQ(S.CurrentPos, 1);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(S.Symbols(i), i < 8 ? -3 : 3) << i;
}

// Answers: "Y" accepts the field, "N" refuses it, "+1" or "+2" accepts it and skips that many
// following fields. PM skips the QAM variant (+1), AM skips both variants (+2), and a sequence
// other than FILE skips the file name.
struct ExceptCase {
  std::vector<std::pair<int, std::string>> params;
  int field;
  const char* answer;
};

// QAM takes 6 and 12 levels although they are not powers of two, while 6 is refused for AM and PM.
// A symbol rate of 0 passes on entry and is stopped by COMPUTE.
TEST_F(DigitalModulatorTest, EntryChecksAndSkips) {
  const std::vector<ExceptCase> cases = {
      {{{1, "PM"}}, 1, "+1"},
      {{{1, "AM"}}, 1, "+2"},
      {{{1, "QAM"}}, 1, "Y"},
      {{{1, "QAM"}}, 2, "+1"},
      {{{1, "PM"}}, 2, "Y"},
      {{{4, "8"}}, 4, "Y"},
      {{{4, "2"}, {1, "AM"}}, 4, "Y"},
      {{{4, "6"}}, 4, "Y"},
      {{{4, "12"}}, 4, "Y"},
      {{{4, "6"}, {1, "AM"}}, 4, "N"},
      {{{4, "6"}, {1, "PM"}}, 4, "N"},
      {{{4, "3"}}, 4, "N"},
      {{{4, "1"}}, 4, "N"},
      {{{6, "16"}}, 6, "Y"},
      {{{6, "24"}}, 6, "N"},
      {{{6, "256"}}, 6, "N"},
      {{{6, "0"}}, 6, "N"},
      {{{7, "PSEU"}}, 7, "+1"},
      {{{7, "PSEU"}, {6, "4"}}, 7, "N"},
      {{{7, "RAND"}, {6, "4"}}, 7, "+1"},
      {{{7, "CONT"}, {1, "PM"}, {3, "LIN"}}, 7, "+2"},
      {{{7, "FILE"}}, 7, "Y"},
      {{{5, "0"}}, 5, "Y"},
      {{{3, "SINUS"}}, 3, "Y"},
  };
  for (const ExceptCase& c : cases) {
    SetParams(DigitalModulator, c.params);
    S.ParamIndex = c.field;
    // Preset for each case, as the preceding call may have left a refusal or a skip; "Y" in the
    // table therefore means the module did not object.
    S.Answer = "Y";
    CallModule(DigitalModulator, "EXCEPT");
    EXPECT_EQ(S.Answer, c.answer) << "field " << c.field << " " << c.params.front().second;
  }
}

TEST_F(DigitalModulatorTest, FileNameFieldTakesOnlyPlainNamesOfExistingFiles) {
  ScratchDir dir;
  dir.Write("STOCK/MINE.SUI", "mine\r\n");
  struct Case {
    const char* name;
    const char* answer;
  };
  // The field holds 8 characters, so the 11 of TOOLONGNAME are too many; the other two refused
  // names contain a path.
  for (Case c : {Case{"MINE", "Y"}, Case{"..\\MINE", "N"}, Case{"A/B", "N"}, Case{"TOOLONGNAME", "N"}}) {
    SCOPED_TRACE(c.name);
    SetParams(DigitalModulator, {{7, "FILE"}, {8, c.name}});
    S.FieldBefore = "";
    S.ParamIndex = 8;
    S.Answer = "Y";
    front.screens.clear();
    CallModule(DigitalModulator, "EXCEPT");
    EXPECT_EQ(S.Answer, c.answer);
    if (std::string(c.answer) == "N") {
      EXPECT_NE(front.Seen().find("refused"), std::string::npos);
    }
  }
  SetParams(DigitalModulator, {{1, "PM"}, {3, "LIN"}, {7, "FILE"}, {8, "MINE"}});
  S.ParamIndex = 8;
  S.Answer = "Y";
  CallModule(DigitalModulator, "EXCEPT");
  EXPECT_EQ(S.Answer, "+1");  // spectrum skipped for continuous phase
}

TEST_F(DigitalModulatorTest, SpectrumFieldShowsFrameDurationAndSamplingFrequency) {
  SetParams(DigitalModulator);
  Locate(14, 1);
  S.ParamIndex = 9;
  S.Answer = "Y";
  CallModule(DigitalModulator, "EXCEPT");
  std::string m = "Tm = " + Str(1600) + " ns        Fm = " + Str(160) + " MHz";
  // Centres the text: 34 characters, for instance, would start at column 42 - 17 = 25. Dividing by
  // 2.0 leaves the rounding of odd lengths to CInt.
  int start = CInt(42 - m.size() / 2.0);
  EXPECT_EQ(ScreenRow(15), std::string(static_cast<size_t>(start - 1), ' ') + m);
  // The line is shown in inverse video, with the screen's background colour as its foreground.
  EXPECT_EQ(platform::Text().At(15, start).fg, S.ColorBack);
  EXPECT_EQ(platform::Text().At(15, start).bg, 7);
  EXPECT_EQ(S.Answer, "Y");
  // Without symbols or symbol rate there is no figure to show, but the old line is cleared.
  for (int field : {5, 6}) {
    SCOPED_TRACE(field);
    SetParams(DigitalModulator, {{field, "0"}});
    Locate(14, 1);
    CallModule(DigitalModulator, "EXCEPT");
    EXPECT_EQ(ScreenRow(15), "");
  }
}

TEST_F(DigitalModulatorTest, DefinitionStringsAsPublished) {
  // Byte B3 separates the parts of a definition: label, default, maximum length, a code and a
  // unit. Literals are broken after \xB3 where a hexadecimal digit follows, as in "FL26" or "10",
  // because the escape would otherwise swallow it.
  const char* expected[] = {
      "Modulation type    :      AM  QAM PM              \xB3    QAM\xB3 3\xB3"
      "FL26\xB3  ",
      "If QAM             :      offset  no              \xB3     NO\xB3 6\xB3"
      "FL26\xB3  ",
      "If PM              :      k_2k  lin   sinus  no   \xB3     NO\xB3 5\xB3"
      "FL26\xB3  ",
      "Number of levels (AM, QAM), nb. of phases (PM)    \xB3      4\xB3 2\xB3"
      "EN+0\xB3  ",
      "Symbol rate, in X bauds                           \xB3     10\xB3"
      "10\xB3"
      "CH+0\xB3UF",
      "Nb. of symbols Ns in the frame (divisor of N)     \xB3     16\xB3 4\xB3"
      "EN+0\xB3  ",
      "Symbols sequence:   pseu rand file cont isol step \xB3   PSEU\xB3 4\xB3"
      "FL20\xB3  ",
      "File name  (999 : list)                           \xB3   STEP\xB3 8\xB3ULET\xB3  ",
      "Spectrum           :   flat      sinX/X           \xB3   FLAT\xB3 9\xB3"
      "FL23\xB3  ",
  };
  CallModule(DigitalModulator, "BEGIN");
  EXPECT_EQ(S.Title, "Digital modulator");
  // Stops the test before the loop if the count differs from the nine expected strings. Param
  // counts from 1, the array from 0.
  ASSERT_EQ(S.ParamCount, 9);
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(S.Param(k), expected[k - 1]) << k;
}

TEST_F(DigitalModulatorTest, DescriptorsFollowTheParametersAtEveryAction) {
  SetParams(DigitalModulator, {{1, "PM"}, {3, "K_2K"}, {4, "8"}, {6, "32"}});
  // HELP computes no frame, yet the descriptors must already match the fields.
  CallModule(DigitalModulator, "HELP");
  EXPECT_EQ(S.ModType, "PM");
  EXPECT_EQ(S.ModVariant, "K_2K");
  EXPECT_EQ(S.ModLevels, 8);
  EXPECT_EQ(S.SymbolCount, 32);
  EXPECT_NE(ScreenText().find("Sequence generation and Digital modulation"), std::string::npos);
  EXPECT_NE(ScreenText().find("isol = isolated pulse               step = step"), std::string::npos);
  // Set directly, without SetParams, so the next action has to read the field again. The value is
  // limited to 32767, the largest signed 16-bit integer.
  S.Param(4) = "99999";
  CallModule(DigitalModulator, "RESULT");
  EXPECT_EQ(S.ModLevels, 32767);
}

}  // namespace
