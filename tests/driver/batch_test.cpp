#include "driver/batch.h"

#include "driver_fixture.h"
#include "platform/host_files.h"

namespace {

class DriverBatchTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    platform::SetFrontend(&batch);
  }
  // Runs the batch on `name`, keeping what it wrote on stderr.
  int Run(const std::string& name) {
    ::testing::internal::CaptureStderr();
    const int status = RunBatch(name);
    errors = ::testing::internal::GetCapturedStderr();
    return status;
  }
  BatchCapture batch;
  std::string errors;
};

TEST_F(DriverBatchTest, CanalsThatCannotBeRunGiveOneLineAndStatus2) {
  dir->Write("STOCK/TEXT.CAN", "just a line of text\r\n");
  for (const char* name : {"NOPE", "..\\X", "a/b", "", "TEXT"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Run(name), 2);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    for (const std::string& h : batch.headings) EXPECT_NE(h.rfind("--- Position", 0), 0u) << h;  // nothing run
  }
}

TEST_F(DriverBatchTest, CleanRunWritesEachPositionAndEndsWithStatus0) {
  WriteCanalOf("TWO", {kModulatorEntry, kModulatorEntry});
  ResetState();
  EXPECT_EQ(Run("TWO"), 0);
  EXPECT_EQ(errors, "");
  std::vector<std::string> positions;
  for (const std::string& h : batch.headings)
    if (h.rfind("--- Position", 0) == 0) positions.push_back(h);
  EXPECT_EQ(positions, (std::vector<std::string>{"--- Position 1: Digital modulator ---",
                                                 "--- Position 2: Digital modulator ---"}));
  ASSERT_FALSE(batch.headings.empty());
  EXPECT_EQ(batch.headings.back(), "--- Key wait ---");  // "Hit any key" after the run: no module named
  EXPECT_EQ(S.Pause, "NO");
  EXPECT_EQ(S.Domain, "T");
  EXPECT_EQ(batch.KeysLeft(), 0u);
  EXPECT_FALSE(platform::FileExists("RS.VAL"));  // a batch run never writes the settings
}

TEST_F(DriverBatchTest, BatchRunTakesNFromTheSettingsFile) {
  WriteCanalOf("MOD", {kModulatorEntry});
  ResetState();
  dir->Write(
      "RS.VAL",
      "14\r\n2\r\n3\r\n12\r\n1\r\n\"YES\"\r\n\"A\"\r\n\"LAST\"\r\n\"ns\"\r\n\"MHz\"\r\n\"\"\r\n\" 512\"\r\n\"\"\r\n");
  EXPECT_EQ(Run("MOD"), 0);
  EXPECT_EQ(S.N, 512);  // the canal was saved with 256: warned, N kept
  EXPECT_EQ(S.A.Size(), 512);
}

TEST_F(DriverBatchTest, ModuleErrorPrintsTheErrorLineAndGivesStatus1) {
  // A filter first: the frame has no domain yet, so the transform refuses it.
  WriteCanalOf("BAD", {kRaisedCosineEntry});
  ResetState();
  EXPECT_EQ(Run("BAD"), 1);
  EXPECT_NE(errors.find(" in module Raised cosine filter"), std::string::npos) << errors;
  EXPECT_EQ(errors.rfind("Error ", 0), 0u) << errors;
  EXPECT_TRUE(platform::FileExists("STOCK\\RECOVER.CAN"));
}

}  // namespace
