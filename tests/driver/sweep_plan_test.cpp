/*
 * Tests how text such as "3,1=10:20:5" becomes a sweep axis, a result column or a parameter
 * change, how axes combine into runs, and how all of these are checked against the modules of a
 * canal. The parsing and combining tests need no program state. Those on the fixture call
 * BuildLibrary and then fill S.CanalCount and S.CanalModule, since the checks take no canal
 * argument and read it from S. Parsers and checks return a bool and explain a refusal in an error
 * string, so both are compared.
 */
#include "driver/sweep_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/basic_text.h"
#include "base/sweep_steps.h"
#include "driver_fixture.h"

namespace {

using Values = std::vector<std::string>;

TEST(SweepPlan, AxesTakeRangesAsALoopDoesAndListsAsWritten) {
  struct Case {
    const char* assignment;
    int position, param;
    Values values;
  };
  Values tenths;
  // The expected texts come from the same stepping and formatting, so any rounding gathered by
  // repeated steps of .1 appears alike on both sides.
  for (SweepSteps s(0, 1, .1); !s.Done(); s.Next()) tenths.push_back(LTrim(Str(s.Value())));
  // Guards the reference itself: 0 to 1 in tenths includes both ends, so 11 values rather than 10.
  ASSERT_EQ(tenths.size(), 11u);
  // A range includes its end and may run downwards: 2:1:-.5 gives 2, 1.5, 1. List items lose the
  // blanks around them but are otherwise kept as text, so 1D-4 is not rewritten as a number.
  // Position 40 and parameter 10 are the highest accepted.
  const Case cases[] = {
      {"3,1=10:20:5", 3, 1, {"10", "15", "20"}},
      {"40,10=2:1:-.5", 40, 10, {"2", "1.5", "1"}},
      {"2,1=0:1:.1", 2, 1, tenths},
      {"2,1=1:5:0", 2, 1, {"1"}},  // a step of 0: one run
      {"3,3=YES, NO", 3, 3, {"YES", "NO"}},
      {"1,1=1D-4", 1, 1, {"1D-4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.assignment);
    SweepAxis a;
    std::string error;
    // Stops the test here, because the fields of an axis that failed to parse are not worth
    // comparing.
    ASSERT_TRUE(ParseSweepAxis(c.assignment, a, error)) << error;
    EXPECT_EQ(a.position, c.position);
    EXPECT_EQ(a.param, c.param);
    EXPECT_EQ(a.values, c.values);
  }
}

TEST(SweepPlan, MalformedAssignmentsAreRefusedWithAMessage) {
  struct Case {
    const char* assignment;
    const char* message;
  };
  // 3:1:1 is well formed but starts past its end with a rising step, so it yields nothing. One
  // empty item spoils a whole list, as in a,,b. The last range would need about 1E18 values, so
  // the limit has to refuse it.
  const Case axes[] = {
      {"3,1", "position,parameter=value is needed"},
      {"3=1:2:1", "position and number separated by a comma"},
      {"a,1=1", "position and number separated by a comma"},
      {"0,1=1", "positions go from 1 to 40"},
      {"41,1=1", "positions go from 1 to 40"},
      {"3,11=1", "numbers from 1 to 10"},
      {"3,1=1:2", "FROM:TO:STEP with three numbers"},
      {"3,1=1:x:1", "FROM:TO:STEP with three numbers"},
      {"3,1=3:1:1", "gives no value"},
      {"3,1=a,,b", "gives no value"},
      {"3,1=", "gives no value"},
      {"3,1=0:1D9:1D-9", "more than 100000 values"},
  };
  for (const Case& c : axes) {
    SCOPED_TRACE(c.assignment);
    SweepAxis a;
    std::string error;
    EXPECT_FALSE(ParseSweepAxis(c.assignment, a, error));
    // Looks for a fragment only, so the text around it may change without breaking the test.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  ResultColumn column;
  std::string error;
  EXPECT_TRUE(ParseResultColumn("5,16", column, error));
  // Read before the refused texts below reuse the same column. The number 16 is the highest
  // accepted, and 17 fails.
  EXPECT_EQ(column.position, 5);
  EXPECT_EQ(column.number, 16);
  EXPECT_FALSE(ParseResultColumn("5,17", column, error));
  EXPECT_FALSE(ParseResultColumn("5", column, error));
  CanalChange change;
  EXPECT_TRUE(ParseCanalChange("2,3= NO ", change, error));
  EXPECT_EQ(change.value, "NO");
  EXPECT_FALSE(ParseCanalChange("2,3", change, error));
}

TEST(SweepPlan, AGridRunsEveryValueOfTheFirstAxisWithEveryValueOfTheSecond) {
  const std::vector<SweepAxis> axes = {{1, 1, {"a", "b"}}, {2, 1, {"x", "y", "z"}}};
  // The last axis varies fastest, and each run holds one value per axis in the order of the axes:
  // 2 values by 3 give 6 runs.
  EXPECT_EQ(SweepRuns(axes),
            (std::vector<Values>{{"a", "x"}, {"a", "y"}, {"a", "z"}, {"b", "x"}, {"b", "y"}, {"b", "z"}}));
  EXPECT_EQ(SweepRuns({axes[1]}), (std::vector<Values>{{"x"}, {"y"}, {"z"}}));
}

class SweepPlanCanal : public DriverTest {};

// Library entry numbers for S.CanalModule. They must agree with what BuildLibrary sets up, because
// the expected messages quote module names and parameter counts.
constexpr int kDemodulationEntry = 30, kButlerEntry = 23;

TEST_F(SweepPlanCanal, ParametersAndResultsMustFallWithinTheCanal) {
  BuildLibrary();
  S.CanalCount = 2;
  S.CanalModule(1) = kModulatorEntry;     // 9 parameters
  S.CanalModule(2) = kRaisedCosineEntry;  // 4 parameters
  std::string error;
  // The last parameter of each module passes and the next one fails: 4 and then 5 for the module
  // at position 2.
  EXPECT_TRUE(ParameterInCanal(1, 9, error));
  EXPECT_TRUE(ParameterInCanal(2, 4, error));
  EXPECT_FALSE(ParameterInCanal(2, 5, error));
  EXPECT_EQ(error, "parameter 5 of position 2: Raised cosine filter has 4 parameters");
  EXPECT_FALSE(ParameterInCanal(3, 1, error));
  EXPECT_EQ(error, "position 3 is beyond the 2 modules of the canal");
  EXPECT_FALSE(ResultInCanal({3, 1}, error));
}

TEST_F(SweepPlanCanal, AResultNeedsAModuleThatPublishesResults) {
  BuildLibrary();
  S.CanalCount = 2;
  S.CanalModule(1) = kRaisedCosineEntry;
  S.CanalModule(2) = kDemodulationEntry;
  std::string error;
  // 16 is also the highest result number the parser lets through.
  EXPECT_TRUE(ResultInCanal({2, 16}, error));
  EXPECT_FALSE(ResultInCanal({1, 1}, error));
  EXPECT_EQ(error, "result 1 of position 1: Raised cosine filter publishes no results");
}

TEST_F(SweepPlanCanal, ValuesMustSuitTheirFieldsAndAreKeptAsTheFieldHoldsThem) {
  BuildLibrary();
  S.CanalCount = 2;
  S.CanalModule(1) = kRaisedCosineEntry;  // bandwidth CH+0, roll-off ENT+, ..., y/n field 4
  S.CanalModule(2) = kButlerEntry;        // field 1 a digit from 1 to 2, field 2 a file name
  struct Case {
    int position, param;
    const char* value;
    const char* kept;  // nullptr: refused
    const char* error;
  };
  // A numeric field is only tested for holding a number, and empty text passes. A y/n field takes
  // exactly one letter, so "no" is refused although it begins with n. Accepted letters and file
  // names come back in capitals.
  const Case cases[] = {
      {1, 1, "12.5", "12.5", ""},
      {1, 1, "-1D3", "-1D3", ""},  // the module checks the range
      {1, 2, "2.4", "2.4", ""},    // rounded by the module
      {1, 1, "", "", ""},
      {1, 1, "abc", nullptr, "parameter 1 of position 1 (Raised cosine filter): \"abc\" is not a number"},
      {1, 2, "3x", nullptr, "parameter 2 of position 1 (Raised cosine filter): \"3x\" is not a number"},
      {1, 4, "n", "N", ""},
      {1, 4, "y", "Y", ""},
      {1, 4, "no", nullptr, "parameter 4 of position 1 (Raised cosine filter): \"no\" is neither y nor n"},
      {2, 1, "2", "2", ""},
      {2, 1, "3", nullptr, "parameter 1 of position 2 (Butler matrix): \"3\" is not a digit from 1 to 2"},
      {2, 2, "in", "IN", ""},
      {2, 9, "1", nullptr, "parameter 9 of position 2: Butler matrix has 7 parameters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // A fresh copy for each case, since the check rewrites the value in place. The new error
    // string also lets an accepted value be tested for leaving no message.
    std::string value = c.value, error;
    EXPECT_EQ(ValueFitsParameter(c.position, c.param, value, error), c.kept != nullptr);
    if (c.kept) {
      EXPECT_EQ(value, c.kept);
    }
    EXPECT_EQ(error, c.error);
  }
  SweepAxis axis{1, 4, {"y", "n"}};
  std::string error;
  EXPECT_TRUE(AxisInCanal(axis, error));
  // Checking an axis also replaces its values by the form the field holds, so y and n have become
  // Y and N.
  EXPECT_EQ(axis.values, (std::vector<std::string>{"Y", "N"}));
  // One unsuitable value is enough to refuse the axis, even after two good ones.
  axis.values.push_back("maybe");
  EXPECT_FALSE(AxisInCanal(axis, error));
}

}  // namespace
