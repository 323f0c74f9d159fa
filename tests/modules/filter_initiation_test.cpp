/*
 * Checks the module that restarts the cumulated filter record in the middle of a canal. The first
 * test calls it alone on a record filled with known values, in arrays and in files mode, and looks
 * at the message and the record. The second runs a canal of three modules and compares the final
 * record with the theoretical response of the last filter.
 */
#include "modules/utility/filter_initiation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "driver/run.h"
#include "library/library_build.h"
#include "state/state.h"
#include "support/module_fixture.h"
#include "support/screen_capture.h"

namespace {

class FilterInitiationTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    SetUpFrame(64, "F", 1e-7);  // dF = 156.25 kHz
    // Neither value is that of a neutral filter, so a restarted record and an untouched one cannot
    // be confused.
    S.FilterRe.Fill(0.5);
    S.FilterIm.Fill(0.25);
  }
};

TEST_F(FilterInitiationTest, RestartsTheAccumulatedFilterOnlyWithAll) {
  struct Case {
    const char* view;
    const char* storage;
    bool restarts;
  };
  const Case cases[] = {{"ALL", "A", true}, {"LAST", "A", false}, {"///////", "F", false}, {"ALL", "F", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.view) + " " + c.storage);
    // Run again for each case, because the one before may have reset or emptied the record.
    SetUp();
    S.FilterView = c.view;
    S.Storage = c.storage;
    if (S.Storage == "F") {
      S.FilterRe.Redim(0, -1);  // files mode: the filter arrays do not exist
      S.FilterIm.Redim(0, -1);
    }
    // Clears the message of an earlier case, which would otherwise still be on row 5.
    Cls();
    Call(FilterInitiation, "COMPUTE");
    EXPECT_EQ(ScreenRow(5), c.restarts ? "      Beginning of the chain of filters to visualize" : "");
    if (c.restarts) {
      for (int k = 0; k < S.N; ++k) {
        ASSERT_EQ(S.FilterRe(k), 1);
        ASSERT_EQ(S.FilterIm(k), 0);
      }
    } else if (S.Storage == "A") {
      EXPECT_EQ(S.FilterRe(7), 0.5);
      EXPECT_EQ(S.FilterIm(7), 0.25);
    } else {
      EXPECT_TRUE(S.FilterRe.Empty());
    }
  }
}

TEST_F(FilterInitiationTest, InACanalTheFilterPlotShowsOnlyTheFiltersThatFollow) {
  // Raised cosine, this module, then a Butterworth of 3 poles and 2 MHz at 3 dB (NO_GD).
  BuildLibrary();
  S.FilterView = "ALL";
  S.Pause = "NO";
  S.SkipWaits = "Y";
  S.CanalCount = 3;
  PlaceInCanal(1, 14, {{1, "3"}});
  PlaceInCanal(2, 10);
  PlaceInCanal(3, 16, {{2, "3"}, {3, "2"}});
  RunCanal("NO");
  for (int l = 0; l < S.N / 2; ++l) {
    double omega = l * S.dF / 1e6;
    // Three poles give the power 6. The 2 MHz span both sides of the centre, so omega = 1 is 1
    // MHz, where the gain is 0.707.
    double gain = 1 / std::sqrt(1 + std::pow(omega, 6));
    ASSERT_NEAR(S.FilterRe(l), gain, 1e-12) << l;
    // Sample 0 has no mirror: S.N - 0 would be past the end.
    if (l > 0) {
      ASSERT_NEAR(S.FilterRe(S.N - l), gain, 1e-12) << l;
    }
    ASSERT_EQ(S.FilterIm(l), 0) << l;
  }
}

}  // namespace
