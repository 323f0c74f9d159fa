/*
 * Exercises the graphics module through its four actions, with parameters and frame held in the
 * global state S. The first group checks the field texts, the help and the EXCEPT answers without
 * plotting. The second runs COMPUTE on a prepared signal and filter while a PlotRecorder stands in
 * for the user: it supplies the scripted keys and keeps the plots as shots and the key waits as
 * waits. The recorder must be installed with SetFrontend before COMPUTE and must outlive that
 * call, because it is passed by address.
 */
#include "modules/utility/graphics_module.h"

#include "graphics/plot_support.h"
#include "library/library_build.h"
#include "platform/frontend.h"
#include "support/module_params.h"

namespace {

class GraphicsModuleTest : public PlotTest {};

TEST_F(GraphicsModuleTest, BeginGivesFiveChoiceFieldsWithTheirDefaults) {
  // After SetParams the fields hold bare values such as "TIME"; a plain BEGIN leaves the full
  // description line, with its choices and default, which is checked further down.
  SetParams(GraphicsModule);
  EXPECT_EQ(S.Title, "Graphics");
  ASSERT_EQ(S.ParamCount, 5);
  const char* defaults[] = {"SIGNAL", "TIME", "R", "AB", "N"};
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(S.Param(k), defaults[k - 1]) << k;
  CallModule(GraphicsModule, "BEGIN");
  EXPECT_EQ(S.Param(2),
            "Domain                       frequency      time\xB3  TIME\xB3 9\xB3"
            "FL29\xB3");
}

TEST_F(GraphicsModuleTest, HelpPrintsItsHeadingAndLines) {
  Locate(5, 1);
  CallModule(GraphicsModule, "HELP");
  auto rows = TextRows();
  EXPECT_TRUE(Shows(rows, "Graphics on the screen, or to the printer"));
  EXPECT_TRUE(Shows(rows, "    Display of the time or frequency representation of the signal or filters"));
  EXPECT_TRUE(Shows(rows, "                  Polar with module in logarithmic units (pl)"));
  EXPECT_TRUE(Shows(rows, "Fresnel plan (f) Constellation (c)"));
}

TEST_F(GraphicsModuleTest, ExceptAnswers) {
  // Each row gives the settings, the field being left and the expected reply: "Y" accepts, "N"
  // refuses, and "+2" from field 3 passes over fields 4 and 5. "C" and "F" are accepted for a
  // signal in time, but "C" is refused for a filter and "F" for a spectrum. "AB" and "B" are valid
  // arrays, while "BA" and an empty text are not.
  const struct {
    const char *object, *domain, *coords, *arrays, *eye, *storage;
    int field;
    const char* answer;
  } cases[] = {
      {"FILTER", "TIME", "R", "AB", "N", "F", 1, "N"},  // no filter arrays with files
      {"FILTER", "TIME", "R", "AB", "N", "A", 1, "Y"},
      {"SIGNAL", "TIME", "R", "AB", "N", "F", 1, "Y"},
      {"SIGNAL", "TIME", "C", "AB", "N", "A", 3, "+2"},  // arrays and eye do not apply
      {"SIGNAL", "TIME", "F", "AB", "N", "A", 3, "+2"},
      {"FILTER", "TIME", "C", "AB", "N", "A", 3, "N"},
      {"SIGNAL", "FREQUENCY", "F", "AB", "N", "A", 3, "N"},
      {"SIGNAL", "FREQUENCY", "PL", "AB", "N", "A", 3, "Y"},
      {"SIGNAL", "TIME", "R", "B", "N", "A", 4, "Y"},
      {"SIGNAL", "TIME", "R", "BA", "N", "A", 4, "N"},
      {"SIGNAL", "TIME", "R", "", "N", "A", 4, "N"},
      {"SIGNAL", "FREQUENCY", "R", "A", "Y", "A", 5, "N"},  // no eye diagram of a spectrum
      {"SIGNAL", "TIME", "R", "A", "Y", "A", 5, "Y"},
      {"SIGNAL", "FREQUENCY", "R", "A", "N", "A", 5, "Y"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.object << " " << k.domain << " " << k.coords << " " << k.arrays << " " << k.eye
                                    << " storage " << k.storage << " field " << k.field);
    SetParams(GraphicsModule, {{1, k.object}, {2, k.domain}, {3, k.coords}, {4, k.arrays}, {5, k.eye}});
    S.Storage = k.storage;
    S.ParamIndex = k.field;
    // The answer starts as "Y", so a row expecting "Y" also passes when the module leaves it
    // alone.
    S.Answer = "Y";
    CallModule(GraphicsModule, "EXCEPT");
    EXPECT_EQ(S.Answer, k.answer);
  }
}

class GraphicsComputeTest : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    Frame(64, "T");
    for (int i = 0; i < 64; ++i) {
      S.A(i) = std::cos(0.2 * i);
      S.B(i) = std::sin(0.1 * i);
    }
    S.FilterRe.Redim(0, 63);
    S.FilterIm.Redim(0, 63);
    for (int i = 0; i < 64; ++i) {
      // Filter bins are in transform order: 0 to 31 are the positive frequencies and 32 to 63
      // stand for -32 to -1.
      double f = i < 32 ? i : i - 64;
      S.FilterRe(i) = std::exp(-f * f / 50);  // a Gaussian low-pass filter in the frequency domain
      // The imaginary part is odd in f and the real part even, so the impulse response is real to
      // within rounding, yet not symmetric in time. An error in the sign or order of the transform
      // would therefore show.
      S.FilterIm(i) = 0.1 * std::exp(-f * f / 20) * f;
    }
  }
};

TEST_F(GraphicsComputeTest, SkippedWaitsDrawNothingAndFilesRefuseTheFilter) {
  S.SkipWaits = "Y";
  SetParams(GraphicsModule);
  // No keys are scripted, since with waits skipped the module must neither plot nor ask for one.
  PlotRecorder f("");
  platform::SetFrontend(&f);
  CallModule(GraphicsModule, "COMPUTE");
  EXPECT_TRUE(f.shots.empty());
  EXPECT_TRUE(f.waits.empty());

  S.SkipWaits = "N";
  S.Storage = "F";
  // COMPUTE has to refuse this combination by itself, because the parameters set here never pass
  // through EXCEPT.
  SetParams(GraphicsModule, {{1, "FILTER"}});
  PlotRecorder g("x");
  platform::SetFrontend(&g);
  CallModule(GraphicsModule, "COMPUTE");
  EXPECT_TRUE(g.shots.empty());
  // Stops the test before waits[0] is read from an empty list.
  ASSERT_EQ(g.waits.size(), 1u);
  EXPECT_TRUE(Shows(g.waits[0], "Graphic 'Filter' illicit. Choose 'a' at screen #1"));
}

TEST_F(GraphicsComputeTest, SignalStaysInTheDomainItWasShownIn) {
  SetParams(GraphicsModule, {{2, "FREQUENCY"}, {3, "PL"}, {4, "A"}});
  PlotRecorder f("Q");
  platform::SetFrontend(&f);
  CallModule(GraphicsModule, "COMPUTE");
  ASSERT_EQ(f.shots.size(), 1u);
  // The frame started in "T". The transform made for the display is kept, and later modules find a
  // spectrum.
  EXPECT_EQ(S.Domain, "F");
  EXPECT_TRUE(Shows(f.shots[0].rows, "Module"));
  EXPECT_TRUE(Shows(f.shots[0].rows, "Dyn. 40  dB"));
}

TEST_F(GraphicsComputeTest, ImpulseResponseIsShownWithPeakOneAndTheFilterComesBackInFrequency) {
  // Reference copies taken before the run, since COMPUTE transforms and scales the filter arrays
  // in place.
  Array<double> re = S.FilterRe, im = S.FilterIm;
  SetParams(GraphicsModule, {{1, "FILTER"}, {3, "P"}, {4, "A"}});
  PlotRecorder f("Q");
  double peak = 0;
  std::string domainShown;
  // The callback looks at the filter arrays while the plot is up, the one moment when they hold
  // the normalised impulse response. After COMPUTE they must be the original spectrum again, so
  // the scaling to peak 1 has to be undone as well as the transform.
  f.onPlot = [&] {
    for (int i = 0; i < 64; ++i) peak = std::max(peak, std::hypot(S.FilterRe(i), S.FilterIm(i)));
    domainShown = S.Domain;
  };
  platform::SetFrontend(&f);
  CallModule(GraphicsModule, "COMPUTE");
  ASSERT_EQ(f.shots.size(), 1u);
  EXPECT_NEAR(peak, 1, 1e-12);
  EXPECT_EQ(domainShown, "T");
  EXPECT_EQ(S.Domain, "T");  // the signal's domain is not touched
  for (int i = 0; i < 64; ++i) {
    EXPECT_NEAR(S.FilterRe(i), re(i), 1e-12) << i;
    EXPECT_NEAR(S.FilterIm(i), im(i), 1e-12) << i;
  }
}

TEST_F(GraphicsComputeTest, ModificationReopensTheParameterScreenAndPlotsAgain) {
  BuildLibrary();
  S.CanalCount = 1;
  S.CanalModule(1) = 3;
  S.CurrentPos = 1;
  SetParams(GraphicsModule, {{3, "R"}, {4, "A"}});
  // The parameter screen works on the values stored in the canal, so these must match the ones the
  // first plot uses.
  for (int k = 1; k <= 5; ++k) S.CanalParam(1, k) = S.Param(k);
  // "M", then on the parameter screen DOWN to edit: the display field, the domain field moved to
  // frequency, ENTER on the others, ENTER on the key line; then quit the new plot.
  PlotRecorder f("M{DOWN}{ENTER}{LEFT}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}Q");
  platform::SetFrontend(&f);
  CallModule(GraphicsModule, "COMPUTE");
  // One plot before "M" and one after the edit. LEFT turns "time" into "frequency", its left
  // neighbour in the choice list; of the five ENTERs that follow, the first accepts it, three pass
  // the remaining fields and the last leaves the key line.
  EXPECT_EQ(f.shots.size(), 2u);
  EXPECT_EQ(S.CanalParam(1, 2), "FREQUENCY");
  EXPECT_EQ(S.Domain, "F");
  // Reopening the parameter screen must not leave another action behind in S.
  EXPECT_EQ(S.Action, "COMPUTE");
}

}  // namespace
