/*
 * Plays scripted keys into the 24-line comment page editor and checks the text it leaves, what it
 * draws and what it restores. The table cases share one parameterised test that loads the lines,
 * runs the editor and compares the whole page. Two plain tests then look at the screen cells and
 * at the state after EditComment. The screen, the console colours and S are global, so they are
 * reset before a test touches them, and the scripted frontend has to be installed before the
 * editor is called.
 */
#include "ui/comment_editor.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

#include "platform/frontend.h"
#include "platform/scripted_frontend.h"
#include "platform/text_screen.h"
#include "state/state.h"
#include "ui/console.h"

namespace {

struct EditCase {
  const char* name;
  std::vector<std::string> before;  // lines 1.. (the rest empty)
  std::string keys;                 // ends with {ESC}
  std::vector<std::string> after;   // expected lines 1.. (the rest empty)
};

// Printed in failure messages and test lists as the case's description.
void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

// The test name of a case: its description with every character but letters and digits as '_'.
std::string CaseName(const ::testing::TestParamInfo<EditCase>& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

std::string Full(char c) { return std::string(80, c); }

// The test body leaves a frontend of its own installed, so TearDown clears the global pointer
// before another test can use it.
class CommentEditorCases : public ::testing::TestWithParam<EditCase> {
 protected:
  void SetUp() override {
    ResetState();
    ResetConsole();
  }
  void TearDown() override { platform::SetFrontend(nullptr); }
};

TEST_P(CommentEditorCases, EditsThePage) {
  const EditCase& c = GetParam();
  Array<std::string> lines(1, 24);
  for (size_t k = 0; k < c.before.size(); ++k) lines(static_cast<int>(k) + 1) = c.before[k];
  // The closing {ESC} is added here, so the keys of a case hold only the edits.
  platform::ScriptedFrontend f(c.keys + "{ESC}");
  platform::SetFrontend(&f);
  CommentEditor(lines);
  // Keys left over would mean that the editor ended before the script did.
  EXPECT_EQ(f.KeysLeft(), 0u);
  for (int k = 1; k <= 24; ++k) {
    std::string want = static_cast<size_t>(k) <= c.after.size() ? c.after[static_cast<size_t>(k - 1)] : "";
    EXPECT_EQ(lines(k), want) << c.name << ", line " << k;
  }
}

// 23 filler lines, to put text on line 24.
std::vector<std::string> Filled(const std::string& last) {
  std::vector<std::string> v(23, "x");
  v.push_back(last);
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CommentEditorCases,
    ::testing::Values(
        EditCase{"typing inserts at the cursor", {"ac"}, "{RIGHT}b", {"abc"}},
        EditCase{"typing past the end pads with blanks", {"ab"}, "{END}{RIGHT}{RIGHT}z", {"ab  z"}},
        EditCase{"a full line takes nothing", {Full('a')}, "zz", {Full('a')}},
        EditCase{"backspace removes the character left", {"abc"}, "{END}{BKSP}", {"ab"}},
        EditCase{"backspace at column 1 does nothing", {"abc"}, "{BKSP}", {"abc"}},
        EditCase{"del removes the character under the cursor", {"abc"}, "{DEL}", {"bc"}},
        EditCase{"del beyond the end joins the next line", {"ab", "cdef"}, "{END}{RIGHT}{DEL}", {"ab cdef", ""}},
        EditCase{"the join stops at 80 characters",
                 {std::string(78, 'a'), "bcd"},
                 "{END}{DEL}",
                 {std::string(78, 'a') + "bc", "d"}},
        EditCase{"enter splits the line", {"abcd", "next"}, "{RIGHT}{RIGHT}{ENTER}X", {"ab", "Xcd", "next"}},
        EditCase{"enter with text on line 24 does nothing", Filled("last"), "{RIGHT}{ENTER}", Filled("last")},
        EditCase{"ctrl-y deletes the line", {"one", "two", "three"}, "{DOWN}{CTRL-Y}", {"one", "three"}},
        EditCase{"ctrl-y on line 24 empties it", Filled("last"),
                 "{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}"
                 "{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}"
                 "{DOWN}{DOWN}{DOWN}{DOWN}{CTRL-Y}",
                 Filled("")},
        EditCase{"left at line 2 column 1 goes to line 1 column 80",
                 {"", ""},
                 "{DOWN}{LEFT}q",
                 {std::string(79, ' ') + "q"}},
        EditCase{"typing at column 80 goes on at the next line",
                 {std::string(79, 'a')},
                 "{END}bc",
                 {std::string(79, 'a') + "b", "c"}},
        EditCase{"up on line 1 and left at the start stay", {"ab"}, "{UP}{LEFT}z", {"zab"}},
        // Line 24 column 80 is reached from line 23 column 80; RIGHT there stays;
        // typing fills the line, which then takes nothing more.
        EditCase{"right and typing at line 24 column 80 stay", Filled(""),
                 "{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}"
                 "{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{LEFT}{DOWN}{RIGHT}qr",
                 Filled(std::string(79, ' ') + "q")},
        EditCase{"trailing blanks are removed", {"ab"}, "{END}   ", {"ab"}}),
    CaseName);

TEST(CommentEditorScreen, DrawsTheKeyLineAndEndsInPlainColours) {
  ResetState();
  ResetConsole();
  Array<std::string> lines(1, 24);
  lines(3) = "hello";
  lines(24) = Full('z');  // a full last line must not scroll the page
  platform::ScriptedFrontend f("{ESC}");
  platform::SetFrontend(&f);
  CommentEditor(lines);
  platform::SetFrontend(nullptr);
  auto& s = platform::Text();
  std::string row25;
  for (int c = 1; c <= 80; ++c) row25 += static_cast<char>(s.At(25, c).ch);
  // The string counts from 0, so this text starts at screen column 2, the cell whose colour is
  // checked below.
  EXPECT_EQ(row25.substr(1, 12), "ESC \x18 \x19 \x1A \x1B ");
  EXPECT_NE(row25.find("HOME  END  CTRL y  DEL  BCKSP  ENTER  F1   Caract. ASCII > 31"), std::string::npos);
  EXPECT_EQ(s.At(25, 2).fg, 23);  // ESC blinks in white
  // The 'h' still on row 3 shows that filling column 80 of row 24 moved nothing up.
  EXPECT_EQ(s.At(3, 1).ch, 'h');
  EXPECT_EQ(s.At(24, 80).ch, 'z');
  EXPECT_EQ(CurrentFg(), 7);
  EXPECT_EQ(CurrentBg(), 0);
}

TEST(EditComment, RestoresTheScreenUnderneath) {
  ResetState();
  ResetConsole();
  Locate(10, 10);
  Print("underneath");
  // The cursor is moved away from the printed text, so that restoring the cells and restoring the
  // cursor are checked apart.
  Locate(5, 7);
  platform::ScriptedFrontend f("x{ESC}");
  platform::SetFrontend(&f);
  EditComment();
  platform::SetFrontend(nullptr);
  EXPECT_EQ(S.CanalComment(1), "x");
  EXPECT_TRUE(S.CanalEdited);
  EXPECT_EQ(ScreenChar(10, 10), 'u');
  EXPECT_EQ(CsrLin(), 5);
  EXPECT_EQ(Pos(), 7);
}

}  // namespace
