#include "frame/noise_bandwidth.h"

#include <gtest/gtest.h>

#include "support/fresh_state.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/host_files.h"
#include "platform/scripted_frontend.h"
#include "state/state.h"
#include "support/scratch_dir.h"
#include "support/screen_capture.h"
#include "ui/console.h"

namespace {

class NoiseBandwidthTest : public FreshState<platform::ScriptedFrontend> {
 protected:
  void SetUp() override {
    FreshState::SetUp();
    // The directory must exist before a filter opens its file, since a missing one raises
    // kPathNotFound.
    std::filesystem::create_directory(dir.Path() / "TMP");
    S.TempPath = "TMP\\";
    S.N = 32;
    // The bounds are inclusive, so N = 32 gives bins 0 to 31.
    S.FilterRe.Redim(0, S.N - 1);
    S.FilterIm.Redim(0, S.N - 1);
  }
  void TearDown() override {
    // A test may send "Y" and never "C", so the file can still be open here. It is closed before
    // the scratch directory object goes away.
    CloseNoiseBandwidthFile();
    FreshState::TearDown();
  }

  // The NBW file as doubles (the host is little-endian, as the file is).
  std::vector<double> FileValues() const {
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile("TMP\\NBW", bytes));
    // The division drops an incomplete last value, so the copy stays inside both buffers: 260
    // bytes give 32 values, and the remainder check below then fails.
    std::vector<double> v(bytes.size() / 8);
    std::memcpy(v.data(), bytes.data(), v.size() * 8);
    EXPECT_EQ(bytes.size() % 8, 0u);
    return v;
  }

  // One filter as a module runs it: "Y" (when included), the bins, "C".
  void RunFilter(const std::string& include, const std::vector<std::pair<int, std::pair<double, double>>>& bins) {
    NoiseBandwidth(0, 0, 0, include);
    for (const auto& b : bins) NoiseBandwidth(b.first, b.second.first, b.second.second, "");
    // Only an included filter is closed with "C"; otherwise the first text is sent again. With ""
    // both outer calls are therefore records too, of bin 0 with H = 0.
    NoiseBandwidth(0, 0, 0, include == "Y" ? "C" : include);
  }

  ScratchDir dir;
};

TEST_F(NoiseBandwidthTest, IncludedFiltersMultiplyThePowerResponse) {
  // Bin 3 gives 0.25 * 4 = 1, bin 4 the same through imaginary and negative parts, and bin 5 gives
  // (0.09 + 0.16) * 4 = 1. Bin 6 comes only from the filter that is not included and stays at 1.0.
  // Bin 0 at 1.0 shows that the zeros passed along with "Y" and "C" are not recorded.
  RunFilter("Y", {{3, {0.5, 0}}, {4, {0, 0.5}}, {5, {0.3, 0.4}}});
  RunFilter("Y", {{3, {2, 0}}, {4, {-2, 0}}, {5, {0, 2}}, {31, {0, 0}}});
  RunFilter("N", {{6, {7, 0}}});
  std::vector<double> v = FileValues();
  ASSERT_EQ(v.size(), 32u);
  struct Expected {
    int k;
    double value;
  };
  const Expected kExpected[] = {{0, 1.0}, {3, 1.0}, {4, 1.0}, {5, 0.25 * 4}, {6, 1.0}, {31, 0.0}, {16, 1.0}};
  for (const Expected& e : kExpected) EXPECT_DOUBLE_EQ(v[static_cast<size_t>(e.k)], e.value) << "k = " << e.k;
  EXPECT_EQ(S.NbwFirst, 0);
}

TEST_F(NoiseBandwidthTest, OpeningPrintsItsLineAndTheFirstFilterOfARunResetsTheFile) {
  RunFilter("Y", {{2, {0.5, 0}}});
  EXPECT_EQ(ScreenRow(1), "This filter is included in the receiver (noise bandwidth )");
  EXPECT_EQ(CsrLin(), 2);
  EXPECT_DOUBLE_EQ(FileValues()[2], 0.25);
  // A new run: everything back to 1.0 before the first included filter records.
  S.NbwFirst = 1;
  RunFilter("Y", {{3, {0.5, 0}}});
  std::vector<double> v = FileValues();
  EXPECT_DOUBLE_EQ(v[2], 1.0);
  EXPECT_DOUBLE_EQ(v[3], 0.25);
}

TEST_F(NoiseBandwidthTest, TheResetLeavesExactlyNValuesAfterARunWithALargerFrame) {
  // An earlier run at N = 64 left 64 values of 0.5.
  S.N = 64;
  // The arrays have to grow with N, as bins 40 and 63 are recorded into them as well.
  S.FilterRe.Redim(0, 63);
  S.FilterIm.Redim(0, 63);
  // An included filter without bins still creates the file at its full length of N values.
  RunFilter("Y", {});
  S.NbwFirst = 0;
  RunFilter("Y", {{40, {0.5, 0}}, {63, {0.5, 0}}});
  ASSERT_EQ(FileValues().size(), 64u);
  // The next run at N = 32: only its own 32 values remain.
  S.N = 32;
  S.NbwFirst = 1;
  // A reset that only overwrote the first 32 values would leave the file at 64, which the size
  // check catches.
  RunFilter("Y", {{5, {0.5, 0}}});
  std::vector<double> v = FileValues();
  ASSERT_EQ(v.size(), 32u);
  for (int k = 0; k < 32; ++k) EXPECT_DOUBLE_EQ(v[static_cast<size_t>(k)], k == 5 ? 0.25 : 1.0) << k;
}

TEST_F(NoiseBandwidthTest, ARunWithoutIncludedFilterLeavesTheFileAlone) {
  RunFilter("Y", {{2, {0.5, 0}}});
  S.NbwFirst = 1;
  // Neither filter is included, so the 0.25 of the earlier run stays in the file and the flag
  // stays 1 for the next included filter.
  RunFilter("N", {{2, {0.1, 0}}});
  RunFilter("", {{2, {0.1, 0}}});
  EXPECT_DOUBLE_EQ(FileValues()[2], 0.25);
  EXPECT_EQ(S.NbwFirst, 1);
}

TEST_F(NoiseBandwidthTest, FilterRecordsForTheViews) {
  struct Case {
    const char* view;
    const char* include;
    double re, im;  // expected at bin 4 after H1 = 2 + j and then H2 = 0.5 - j3
  };
  static const Case kCases[] = {
      {"LAST", "N", 0.5, -3},
      {"LAST", "Y", 0.5, -3},
      {"ALL", "N", 2 * 0.5 + 3, 0.5 - 6},  // (2 + j)(0.5 - 3j) = 1 - 6j + 0.5j + 3
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.view << ", included " << c.include);
    S.FilterView = c.view;
    S.NbwFirst = 1;
    // Starting from 1 + 0j makes the first product under "ALL" equal H1 itself. Under "LAST" each
    // record replaces the bin, whether or not the filter is included.
    S.FilterRe.Fill(1.0);
    S.FilterIm.Fill(0.0);
    RunFilter(c.include, {{4, {2, 1}}});
    RunFilter(c.include, {{4, {0.5, -3}}});
    EXPECT_DOUBLE_EQ(S.FilterRe(4), c.re);
    EXPECT_DOUBLE_EQ(S.FilterIm(4), c.im);
    EXPECT_EQ(S.FilterRe(5), 1.0);
  }
}

TEST_F(NoiseBandwidthTest, FilesModeUpdatesOnlyTheFile) {
  S.Storage = "F";
  S.FilterView = "///////";
  // Bounds 0 to -1 make the arrays empty, so this mode must record bins without touching them.
  S.FilterRe.Redim(0, -1);
  S.FilterIm.Redim(0, -1);
  RunFilter("Y", {{7, {0.5, 0}}, {8, {3, 0}}});
  EXPECT_TRUE(S.FilterRe.Empty());
  EXPECT_TRUE(S.FilterIm.Empty());
  std::vector<double> v = FileValues();
  EXPECT_DOUBLE_EQ(v[7], 0.25);
  EXPECT_DOUBLE_EQ(v[8], 9.0);
}

TEST_F(NoiseBandwidthTest, AnUnwritableDirectoryRaisesPathNotFound) {
  S.TempPath = "NOWHERE\\DEEPER\\";
  try {
    NoiseBandwidth(0, 0, 0, "Y");
    ADD_FAILURE() << "no error";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, kPathNotFound);
  }
  // The flag is cleared only after a successful opening, so a later included filter still resets
  // the file.
  EXPECT_EQ(S.NbwFirst, 1);
  // The bins that follow in the failed module no longer reach a file.
  NoiseBandwidth(3, 0.5, 0, "");
  EXPECT_EQ(S.FilterRe(3), 0.5);
}

// Within a run the file gets the run's records when the run ends, whatever an earlier run left.
TEST_F(NoiseBandwidthTest, ARunWritesItsRecordsAtItsEnd) {
  RunFilter("Y", {{2, {0.5, 0}}, {9, {0.5, 0}}});  // an earlier run's file
  CloseNoiseBandwidthFile();
  ForgetNoiseBandwidth();
  S.NbwFirst = 1;
  RunFilter("Y", {{3, {0.5, 0}}});
  RunFilter("Y", {{3, {0, 2}}, {4, {0.1, 0}}});
  double sum = 0;
  ASSERT_TRUE(RecordedNoiseBandwidth(sum));
  EXPECT_DOUBLE_EQ(sum, 30 + 0.25 * 4 + 0.1 * 0.1);
  FinishNoiseBandwidth();
  std::vector<double> v = FileValues();
  ASSERT_EQ(v.size(), 32u);
  for (int k = 0; k < 32; ++k) {
    const double expected = k == 3 ? 1.0 : k == 4 ? 0.1 * 0.1 : 1.0;
    EXPECT_DOUBLE_EQ(v[static_cast<size_t>(k)], expected) << k;
  }
}

// A run's first included filter fails in a directory that cannot take the file, as outside a run.
TEST_F(NoiseBandwidthTest, WithinARunAnUnwritableDirectoryFailsAtTheFirstIncludedFilter) {
  ForgetNoiseBandwidth();
  S.TempPath = "NOWHERE\\";
  try {
    NoiseBandwidth(0, 0, 0, "Y");
    ADD_FAILURE() << "no error";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, kPathNotFound);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "NOWHERE"));
}

// The frame size changing within a run: the included filter reads the file again, which holds the
// run's reset to 1.0 (of the earlier size), never an earlier run's values.
TEST_F(NoiseBandwidthTest, ReadingTheFileAgainWithinARunReadsTheRunsReset) {
  RunFilter("Y", {{2, {0.5, 0}}});  // an earlier run's file: 0.25 at bin 2
  CloseNoiseBandwidthFile();
  ForgetNoiseBandwidth();
  S.N = 64;
  S.FilterRe.Redim(0, 63);
  S.FilterIm.Redim(0, 63);
  S.NbwFirst = 1;
  RunFilter("Y", {{40, {0.5, 0}}});
  S.N = 32;
  RunFilter("Y", {{5, {0.5, 0}}});
  double sum = 0;
  ASSERT_TRUE(RecordedNoiseBandwidth(sum));
  EXPECT_DOUBLE_EQ(sum, 31 + 0.25);
}

// One whole run with one included filter, as the driver makes it.
void IncludedFilterRun(int bin, double gain) {
  ForgetNoiseBandwidth();
  S.NbwFirst = 1;
  NoiseBandwidth(0, 0, 0, "Y");
  NoiseBandwidth(bin, gain, 0, "");
  NoiseBandwidth(0, 0, 0, "C");
  FinishNoiseBandwidth();
}

// Between runs the file may be removed, replaced, lengthened or made read-only: the next run
// writes the file its name then leads to, as if it opened it again.
TEST_F(NoiseBandwidthTest, EachRunWritesTheFileItsNameLeadsTo) {
  const std::filesystem::path file = dir.Path() / "TMP" / "NBW";
  IncludedFilterRun(2, 0.5);
  std::filesystem::remove(file);
  IncludedFilterRun(3, 0.5);
  EXPECT_DOUBLE_EQ(FileValues()[3], 0.25);
  EXPECT_DOUBLE_EQ(FileValues()[2], 1.0);

  std::filesystem::rename(file, dir.Path() / "TMP" / "OLD");
  {
    std::ofstream other(file, std::ios::binary);
    other << std::string(8 * 40, '\x7F');  // another file, longer than 32 values
  }
  IncludedFilterRun(4, 0.5);
  std::vector<double> v = FileValues();
  ASSERT_EQ(v.size(), 32u);
  EXPECT_DOUBLE_EQ(v[4], 0.25);
  EXPECT_DOUBLE_EQ(v[3], 1.0);

  {
    std::ofstream longer(file, std::ios::binary | std::ios::app);
    longer << std::string(16, '\x7F');
  }
  IncludedFilterRun(5, 0.5);
  ASSERT_EQ(FileValues().size(), 32u);
  EXPECT_DOUBLE_EQ(FileValues()[5], 0.25);

  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  const int probe = open(file.c_str(), O_RDWR);  // root may still write it
  const bool writable = probe >= 0;
  if (probe >= 0) close(probe);
  bool refused = false;
  try {
    IncludedFilterRun(6, 0.5);
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, kPathNotFound);
    refused = true;
  }
  EXPECT_EQ(refused, !writable);
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
}

// Only "Y", "" and "C" act, byte for byte and by their whole length.
TEST(NbwCommandTest, TheCommandTextGivesTheAction) {
  struct Case {
    // A std::string with an explicit length keeps the NUL bytes below. Compared as C strings,
    // "Y\0" would pass for "Y" and "\0" for the empty record command.
    std::string text;
    NbwCommand command;
  };
  const Case kCases[] = {
      {"Y", NbwCommand::kInclude},
      {"", NbwCommand::kRecord},
      {"C", NbwCommand::kClose},
      {"N", NbwCommand::kNone},
      {"y", NbwCommand::kNone},
      {"c", NbwCommand::kNone},
      {"YC", NbwCommand::kNone},
      {" ", NbwCommand::kNone},
      {std::string("Y\0", 2), NbwCommand::kNone},
      {std::string("\0", 1), NbwCommand::kNone},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(NbwCommandOf(c.text.data(), c.text.size()), c.command) << "\"" << c.text << "\"";
}

TEST_F(NoiseBandwidthTest, ABinOutsideTheFrameIsRefused) {
  NoiseBandwidth(0, 0, 0, "Y");
  // With N = 32 these are the nearest values on either side of the valid range 0 to 31.
  for (int k : {-1, 32}) {
    try {
      NoiseBandwidth(k, 1, 0, "");
      ADD_FAILURE() << "no error at k = " << k;
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number, kSubscriptOutOfRange);
    }
  }
}

}  // namespace
