#include "canal/param_screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/basic_text.h"
#include "library/library_build.h"
#include "platform/frontend.h"
#include "state/state.h"
#include "support/scratch_dir.h"
#include "support/screen_capture.h"
#include "support/screen_rows.h"
#include "ui/console.h"
#include "ui/messages.h"

namespace {

using canal_test::Rows;
using canal_test::RowWith;

constexpr int kDigitalModulator = 29;
constexpr int kCoherentDemodulation = 30;
// Stored parameters are compared with this whole string, so its length matters; the checks on
// drawn rows look for five slashes.
const std::string kSkipped = "/////////////////";

int Count900(const std::vector<platform::ToneRecord>& tones) {
  int n = 0;
  for (const platform::ToneRecord& t : tones) n += t.hertz == 900;
  return n;
}

// Screen #3 on the real modules of the library.
class ParamScreenTest : public ::testing::Test {
 protected:
  // The library is built after ResetState because its names and defaults live in S, which the
  // reset clears.
  void SetUp() override {
    ResetState();
    ResetConsole();
    BuildLibrary();
    ScreenFrame(0);
  }
  void TearDown() override { platform::SetFrontend(nullptr); }

  // A canal of one position holding `entry` with its library defaults.
  void OneModule(int entry) {
    S.CanalCount = 1;
    S.CanalModule(1) = entry;
    // Copies up to MaxParams, not just the parameters the module has, so nothing from an earlier
    // case stays in the position.
    for (int k = 1; k <= State::MaxParams; ++k) S.CanalParam(1, k) = S.LibDefault(entry, k);
  }

  // Opens position 1 with `keys`; returns Move.
  std::string Open(const std::string& keys) {
    ScreenCapture f(keys);
    platform::SetFrontend(&f);
    // A value ParamScreen never returns: an empty move then proves that the screen set it.
    std::string move = "unset";
    ParamScreen(1, move);
    // The front end is a local object, so it is detached before it goes out of scope.
    platform::SetFrontend(nullptr);
    screens = f.screens;
    tones = f.tones;
    // A script must be used up exactly; a screen that leaves too early shows here as keys left
    // over.
    EXPECT_EQ(f.KeysLeft(), 0u);
    return move;
  }

  ScratchDir dir;
  std::vector<std::string> screens;
  std::vector<platform::ToneRecord> tones;
};

TEST_F(ParamScreenTest, FirstShowingLaysOutHelpFieldsAndKeyLine) {
  OneModule(kDigitalModulator);
  EXPECT_EQ(Open("{ENTER}"), "");
  ASSERT_EQ(screens.size(), 1u);
  const std::string& screen = screens[0];
  std::vector<std::string> rows = Rows(screen);
  EXPECT_EQ(rows[1].substr(3, 1), "1");
  EXPECT_NE(screen.find("Sequence generation and Digital modulation"), std::string::npos);
  // "Parameters" at column 35 below the help block, the fields right under it (so that the row
  // under the nine fields, where the frame duration shows, stays inside the frame).
  int parametersRow = -1;
  for (size_t r = 2; r < rows.size(); ++r)
    if (rows[r].size() >= 44 && rows[r].substr(34, 10) == "Parameters") parametersRow = static_cast<int>(r);
  ASSERT_GT(parametersRow, 2);
  EXPECT_NE(rows[parametersRow - 2].find("step = step"), std::string::npos);
  EXPECT_NE(rows[parametersRow + 1].find("Modulation type"), std::string::npos);
  EXPECT_EQ(rows[24].substr(0, 55), "\x19 =next field  \x1B \x1A =other modules    Notice  Comment.  ");
  EXPECT_EQ(rows[24].substr(75), "PGDN");
  EXPECT_EQ(rows[24].find("Results"), std::string::npos);
  // QAM: the PM field is skipped; a pseudo-random sequence needs no file name.
  EXPECT_NE(RowWith(screen, "If PM").find("/////"), std::string::npos);
  EXPECT_NE(RowWith(screen, "File name").find("/////"), std::string::npos);
  EXPECT_EQ(RowWith(screen, "If QAM").find("/////"), std::string::npos);
  EXPECT_NE(RowWith(screen, "Symbol rate").find(S.FreqUnit), std::string::npos);
}

TEST_F(ParamScreenTest, SkippedFieldsAreStoredAndOthersKept) {
  OneModule(kDigitalModulator);
  Open("{ENTER}");
  for (int k = 1; k <= 9; ++k) {
    SCOPED_TRACE(k);
    // Field 3 is the PM field and field 8 the file name, the two that QAM with a pseudo-random
    // sequence leaves out. So k = 3 expects the slashes and k = 4 the library default.
    EXPECT_EQ(S.CanalParam(1, k), k == 3 || k == 8 ? kSkipped : S.LibDefault(kDigitalModulator, k));
  }
  // Leaving with ENTER alone, without typing a value, already marks the canal as edited.
  EXPECT_TRUE(S.CanalEdited);
  EXPECT_EQ(S.CurrentPos, 1);
}

TEST_F(ParamScreenTest, StoredValuesAreShownNotTheDefaults) {
  OneModule(kDigitalModulator);
  // Set after OneModule, which would otherwise put the default back.
  S.CanalParam(1, 5) = "25";
  Open("{ENTER}");
  EXPECT_NE(RowWith(screens[0], "Symbol rate").find(" 25 "), std::string::npos);
  EXPECT_EQ(S.CanalParam(1, 5), "25");
}

TEST_F(ParamScreenTest, RefusedValueBeepsAndMustBeTypedAgain) {
  OneModule(kDigitalModulator);
  // DOWN edits from field 1: type and variant kept (field 3 skipped), 3 levels refused, then 8.
  Open("{DOWN}{ENTER}{ENTER}3{ENTER}8{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}");
  EXPECT_EQ(Count900(tones), 1);
  // The ENTER after 8 stores it. Of the five that follow, four keep fields 5, 6, 7 and 9, field 8
  // being skipped, and the last leaves the key line.
  EXPECT_EQ(S.CanalParam(1, 4), "8");
  EXPECT_EQ(S.CanalParam(1, 3), kSkipped);
}

TEST_F(ParamScreenTest, SkippedFieldsComeBackBlankAndAreAskedAgain) {
  OneModule(kDigitalModulator);
  S.CanalParam(1, 1) = "AM";
  Open("{ENTER}");  // AM skips the QAM and PM fields
  EXPECT_EQ(S.CanalParam(1, 2), kSkipped);
  EXPECT_EQ(S.CanalParam(1, 3), kSkipped);
  // Back to QAM: the variant field is edited again, starting blank (its first choice).
  Open("{DOWN}{RIGHT}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}");
  // RIGHT moves the choice from AM to QAM. The eight ENTERs then accept fields 1, 2, 4, 5, 6, 7
  // and 9 and leave the key line.
  EXPECT_EQ(S.CanalParam(1, 1), "QAM");
  EXPECT_EQ(S.CanalParam(1, 2), "OFFSET");
  EXPECT_EQ(S.CanalParam(1, 3), kSkipped);
}

TEST_F(ParamScreenTest, KeysThatLeave) {
  struct Case {
    const char* keys;
    const char* move;
  };
  // The last script checks that x, R and HOME do not leave the screen: had one of them done so,
  // Open would find keys left over.
  const Case cases[] = {{"{ENTER}", ""}, {"{PGDN}", ""}, {"{LEFT}", "-"}, {"{RIGHT}", "+"}, {"xR{HOME}{ENTER}", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    OneModule(kDigitalModulator);
    EXPECT_EQ(Open(c.keys), c.move);
  }
}

TEST_F(ParamScreenTest, NoticeAndCommentKeysComeBackToTheKeyLine) {
  OneModule(kDigitalModulator);
  // Here n opens the notice and x dismisses it, c opens the comment, ESC ends it with the text
  // kept, and RIGHT leaves from the key line.
  EXPECT_EQ(Open("nxcHi{ESC}{RIGHT}"), "+");
  EXPECT_EQ(S.CanalComment(1), "Hi");
  bool notice = false;
  for (const std::string& s : screens) notice |= s.find("CONTENTS not found") != std::string::npos;
  EXPECT_TRUE(notice);
  EXPECT_EQ(screens.back(), screens.front());
}

TEST_F(ParamScreenTest, ResultsPageOfAModuleWithResults) {
  OneModule(kCoherentDemodulation);
  Open("Rx{ENTER}");
  // One screen per wait: the key line, the results page opened by R, and the key line again after
  // x.
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_NE(Rows(screens[0])[24].find("Results"), std::string::npos);
  std::vector<std::string> page = Rows(screens[1]);
  EXPECT_EQ(page[1], std::string(11, ' ') + "Results given by that module, to be used by module 'Loop'");
  EXPECT_NE(screens[1].find("1  Equivalent RF noise bandwidth"), std::string::npos);
  EXPECT_NE(page[24].find("Hit any key"), std::string::npos);
  EXPECT_EQ(screens[2], screens[0]);  // screen #3 put back
}

TEST_F(ParamScreenTest, NoParametersShowsOnlyHelpAndKeyLine) {
  S.LibName(41) = "Tone";  // a title without a module: no help, no fields
  S.CanalCount = 1;
  S.CanalModule(1) = 41;
  EXPECT_EQ(Open("{DOWN}{ENTER}"), "");
  // DOWN has no field to enter, so the key line waits a second time for ENTER.
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[1], screens[0]);                            // DOWN did nothing
  EXPECT_EQ(Rows(screens[0])[3].substr(34, 10), "Parameters");  // row 4: after the empty row 3
  EXPECT_FALSE(S.CanalEdited);
}

}  // namespace

namespace {

TEST_F(ParamScreenTest, EveryModuleKeepsItsFieldsInsideTheFrame) {
  // Row 22 is the frame's bottom border from column 3; every field label lies above it.
  const std::string border = "\xC8" + std::string(76, '\xCD') + "\xBC";
  int checked = 0;
  for (int entry = 1; entry <= State::LibCount; ++entry) {
    const std::string name = S.LibName(entry);  // a copy: SetUp() below makes the state anew
    if (name.empty() || name[0] == '@') continue;
    SCOPED_TRACE(name);
    SetUp();
    OneModule(entry);
    if (name == "Stock") S.CanalParam(1, 2) = "X";  // its default, no file name, is asked again
    ScreenCapture f(RepeatKeys("{ENTER}", 20));
    platform::SetFrontend(&f);
    std::string move;
    ParamScreen(1, move);
    const std::vector<std::string> rows = Rows(ScreenText());
    platform::SetFrontend(nullptr);
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[21].substr(2), border);
    EXPECT_EQ(rows[22].find_first_not_of(" \xBA\xBC\xCD\xC8"), std::string::npos) << rows[22];
    for (int k = 1; k <= S.ParamCount; ++k) {
      // The label's first word (a choice field draws its choices again, closer together).
      const std::string label = Trim(S.FieldLabel(k)).substr(0, Trim(S.FieldLabel(k)).find(' '));
      if (label.size() < 2) continue;  // the value line of a list, under its own label
      bool inside = false;
      for (int r = 1; r <= 20; ++r) inside = inside || rows[static_cast<size_t>(r)].find(label) != std::string::npos;
      EXPECT_TRUE(inside) << "field " << k << ": " << label;
    }
    ++checked;
  }
  EXPECT_GE(checked, 30);
}

}  // namespace
