// A signature run headless: the canal SIGNAT loaded and run from screen #1, a picture of the last
// frame of every try beside the screen log, the 10-second pause logged (and not waited), the end.
#include <filesystem>
#include <string>

#include "e2e/e2e_fixture.h"
#include "library/library.h"
#include "state/state.h"

namespace {

using e2e::Outcome;
using e2e::Times;

class EqualizerSession : public e2e::Session {};

bool TwoRaysModelBuilt() {
  std::string exists, header;
  S.Action = "BEGIN";
  Dispatch(34, exists, header);
  ResetState();
  return exists == "Y";
}

TEST_F(EqualizerSession, ASignatureRunWritesEveryTryAndEnds) {
  if (!TwoRaysModelBuilt()) GTEST_SKIP() << "the canal needs the two rays model";
  // Screen #1: the canal to restore, ENTER loads it, ENTER and the confirmation run it; a key
  // after each of its five modules.
  Outcome o = Play(" {DOWN}" + Times(7, "{ENTER}") + "SIGNAT{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}" + Times(5, " "));
  EXPECT_EQ(o.status, 3) << o.Dump();  // back on screen #1, the script used up
  int result = o.Find("Erq =  10.00% for Selectivity =");
  ASSERT_GE(result, 0) << o.Dump();
  EXPECT_TRUE(o.screens[result].Has("Notice,  Comment,  other key: continue")) << "shown until the key after it";
  EXPECT_NE(o.Last().Row(3).find("Screen # 1: General."), std::string::npos);
  const std::string log = Read("e2e.log");
  EXPECT_NE(log.find("pause 10 s"), std::string::npos);
  int tries = 0;
  while (Exists("e2e.POS05T" + std::string(tries < 9 ? "0" : "") + std::to_string(tries + 1) + ".png")) ++tries;
  EXPECT_GE(tries, 4);
  EXPECT_NE(log.find("png e2e.POS05T01.png"), std::string::npos);
  EXPECT_FALSE(Exists("e2e.POS05T" + std::to_string(tries + 1) + ".png"));
}

}  // namespace
