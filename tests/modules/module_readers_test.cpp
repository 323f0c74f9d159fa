// How a module finds another one in the canal: the last position before a given one that holds a
// library entry, and the typed readers of the modules whose settings others read.
#include <gtest/gtest.h>

#include "library/library_build.h"
#include "modules/analog/frequency_modulator.h"
#include "modules/analog/sine_dc_shape.h"
#include "modules/analog/sine_dc_steps.h"
#include "modules/channel/two_rays_model.h"
#include "modules/digital/digital_modulator.h"
#include "modules/module_kit.h"
#include "support/module_fixture.h"

namespace {

// Builds the library once per test, so that a canal can be described by entry numbers alone.
// Parameters must be written after Canal, because PlaceInCanal fills the position.
class ModuleReadersTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    BuildLibrary();
  }
  // The canal holds the library entries `entries` at positions 1, 2...
  void Canal(std::initializer_list<int> entries) {
    int pos = 0;
    for (int entry : entries) PlaceInCanal(++pos, entry);
    S.CanalCount = pos;
  }
};

// An extra condition for LastPositionBefore, which skips a position holding the right entry when
// this returns false.
bool FirstParameterIsTwo(int pos) { return Trim(S.CanalParam(pos, 1)) == "2"; }

// The search runs backwards and leaves out the starting position itself: before 5, where a
// modulator stands, the answer is 3. A start beyond the canal, such as 99, searches all of it, and
// 0 means that nothing was found.
TEST_F(ModuleReadersTest, LastPositionBeforeLooksBackFromThePositionOnly) {
  const int modulator = DigitalModulator().number, noise = 24;
  Canal({modulator, noise, modulator, noise, modulator});
  struct Case {
    int position, entry, found;
  };
  const Case cases[] = {
      {6, modulator, 5}, {5, modulator, 3}, {3, modulator, 1}, {1, modulator, 0},
      {5, noise, 4},     {2, noise, 0},     {99, noise, 4},    {0, modulator, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.entry) + " before " + std::to_string(c.position));
    EXPECT_EQ(LastPositionBefore(c.position, c.entry), c.found);
  }
  S.CanalParam(1, 1) = "2";
  EXPECT_EQ(LastPositionBefore(5, modulator, FirstParameterIsTwo), 1) << "position 3 does not hold";
  EXPECT_EQ(LastPositionBefore(1, modulator, FirstParameterIsTwo), 0);
  EXPECT_FALSE(PositionHolds(6, modulator)) << "past the canal";
  EXPECT_FALSE(PositionHolds(0, modulator));
}

// Four different modules stand at positions 1 to 4, and each reader must turn the stored texts
// into settings. Names are trimmed and put in upper case, so " pm " gives "PM", and "with_gd"
// gives "WITH". The expected delay is 0.5 * 1e-6 and the expected notch 3 * 1e6.
TEST_F(ModuleReadersTest, ReadersGiveTheSettingsOfTheirModuleOnly) {
  S.Uf = 1e6;
  S.Ut = 1e-6;
  S.N = 64;
  Canal({DigitalModulator().number, TwoRaysModel().number, FrequencyModulator().number, SineDcSteps().number});
  S.CanalParam(1, 1) = " pm ";
  S.CanalParam(1, 4) = "8";
  S.CanalParam(1, 6) = "15.5";  // rounded to even: 16
  S.CanalParam(2, 1) = "12";
  S.CanalParam(2, 2) = "0.5";
  S.CanalParam(2, 3) = "3";
  S.CanalParam(2, 4) = "with_gd";
  S.CanalParam(3, 3) = "2.5";

  ModulatorSettings m;
  ASSERT_TRUE(DigitalModulatorAt(1, m));
  EXPECT_EQ(m.modulation, "PM");
  EXPECT_EQ(m.levels, 8);
  EXPECT_EQ(m.symbolCount, 16);

  TwoRaysSettings rays;
  ASSERT_TRUE(TwoRaysModelAt(2, rays));
  EXPECT_EQ(rays.selectivity, 12);
  EXPECT_DOUBLE_EQ(rays.delay, 0.5e-6);
  EXPECT_DOUBLE_EQ(rays.notch, 3e6);
  EXPECT_EQ(rays.option, "WITH");

  double sensitivity = 0;
  ASSERT_TRUE(FrequencyModulatorAt(3, sensitivity));
  EXPECT_EQ(sensitivity, 2.5);

  SineDcShape shape;
  ASSERT_TRUE(SineDcStepsAt(4, shape));
  // Position 4 keeps the texts it got when it was placed. The expected shape is worked out from
  // those same texts, so the test does not depend on their values.
  const SineDcShape expected =
      ReadSineDcShape(S.CanalParam(4, 2), S.CanalParam(4, 3), S.CanalParam(4, 4), S.CanalParam(4, 5));
  EXPECT_EQ(shape.nbsin, expected.nbsin);
  EXPECT_EQ(shape.npa, expected.npa);

  // Each reader refuses a position that holds another module, or none.
  for (int pos : {0, 1, 2, 3, 4, 5}) {
    SCOPED_TRACE(pos);
    EXPECT_EQ(DigitalModulatorAt(pos, m), pos == 1);
    EXPECT_EQ(TwoRaysModelAt(pos, rays), pos == 2);
    EXPECT_EQ(FrequencyModulatorAt(pos, sensitivity), pos == 3);
    EXPECT_EQ(SineDcStepsAt(pos, shape), pos == 4);
  }
}

}  // namespace
