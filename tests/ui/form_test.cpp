/*
 * Edits single-line form fields with scripted keys and checks the returned value, the error tones
 * and the cells drawn. Form::Edit places the field on a fixed row and runs EditField, keeping the
 * frontend so that a test can read the tones and screens afterwards. Tables cover typed fields,
 * cursor keys, choice fields and the hints of the key line on row 25; the remaining tests cover
 * comma lists, show mode, skipped waits and fields that ESC may leave. The screen and S are global
 * and are reset before each test.
 */
#include "ui/form.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/basic_text.h"
#include "platform/frontend.h"
#include "platform/text_screen.h"
#include "state/state.h"
#include "support/screen_capture.h"
#include "ui/console.h"

namespace {

// A field is drawn against the right end: width 4 takes columns 65 to 68. ScreenRow strings count
// from 0, so the field starts at substr(kEnd - 4), which is 64.
constexpr int kRow = 10, kStart = 5, kEnd = 68;

const platform::Cell& CellAt(int row, int col) { return platform::Text().At(row, col); }

// Keeps only the pitches, in the order they sounded. In these tests 400 goes with a refused key or
// value, 100 with the break key and with the message about comma lists.
std::vector<int> Hertz(const platform::ScriptedFrontend& f) {
  std::vector<int> hz;
  for (const auto& t : f.tones) hz.push_back(t.hertz);
  return hz;
}

class Form : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetState();
    ResetConsole();
  }
  void TearDown() override { platform::SetFrontend(nullptr); }

  // Edits one field on row kRow, columns kStart..kEnd, with the keys of `script`.
  std::string Edit(const std::string& script, const std::string& type, int width, const std::string& value,
                   const std::string& label = "Value") {
    // The frontend is a member, not a local, because the tests read its tones and screens after
    // Edit has returned. It lives until the next Edit or the end of the test, and TearDown clears
    // the global pointer before the member is destroyed.
    front = std::make_unique<ScreenCapture>(script);
    platform::SetFrontend(front.get());
    // EditField is given columns but no row: it works on the row of the cursor.
    Locate(kRow, 1);
    // The empty third argument asks for editing; "ALL" in its place only shows the field.
    return EditField(label, value, "", width, type, kStart, kEnd);
  }
  std::unique_ptr<ScreenCapture> front;
};

struct EditCase {
  const char* what;
  const char* type;
  int width;
  const char* value;
  const char* script;
  const char* result;
  // The expected pitches in order; empty means that nothing was refused.
  std::vector<int> tones;
};

TEST_F(Form, TextFieldsTable) {
  // A refused ENTER beeps and leaves the field open, so the script goes on correcting it: 0.0 is
  // refused, then END and 1 make 0.01. In a full field a new key takes the last place, so 1234 in
  // width 3 gives 124. With @ULET the first character of the value acts as the first key typed:
  // "qb" starts as Q, and c makes it QC.
  const EditCase cases[] = {
      {"width 1: each key replaces", "ENT+", 1, "5", "73{ENTER}", "3", {}},
      {"first key replaces the old value", "ENT+", 4, "1234", "56{ENTER}", "56", {}},
      {"keys appended at the right end", "ENT+", 3, "", "12{DOWN}", "12", {}},
      {"full field: the last character is replaced", "ENT+", 3, "", "1234{ENTER}", "124", {}},
      {"ENTER keeps the old value", "CHIF", 10, "-1.5", "{ENTER}", "-1.5", {}},
      {"EN+0 refuses 0", "EN+0", 3, "", "0{ENTER}{BKSP}007{ENTER}", "007", {400}},
      {"EN+0 refuses 000", "EN+0", 3, "", "000{ENTER}{BKSP}{BKSP}{BKSP}12{ENTER}", "12", {400}},
      {"ENT0 refuses an empty value", "ENT0", 3, "", "{ENTER}5{ENTER}", "5", {400}},
      {"CHI0 refuses 0.0", "CHI0", 5, "", "0.0{ENTER}{END}1{ENTER}", "0.01", {400}},
      {"ENTI takes a minus", "ENTI", 4, "", "-5{ENTER}", "-5", {}},
      {"ENTI refuses a plus", "ENTI", 4, "", "+5{ENTER}", "5", {400}},
      {"CH+0 refuses a minus", "CH+0", 6, "", "-2.5{ENTER}", "2.5", {400}},
      {"CHIF takes the D exponent", "CHIF", 8, "", "1d-3{ENTER}", "1d-3", {}},
      {"ENT+ refuses letters", "ENT+", 3, "", "a1{ENTER}", "1", {400}},
      {"LETT keeps the case", "LETT", 4, "", "aB3{ENTER}", "aB3", {}},
      {"ULET turns to capitals", "ULET", 4, "", "aB3{ENTER}", "AB3", {}},
      {"DOS characters in capitals", "DOS", 8, "", "a-b#~{ENTER}", "A-B#~", {}},
      {"DOS refuses a point", "DOS", 8, "", "a.b{ENTER}", "AB", {400}},
      {"YYNN in capitals", "YYNN", 1, "N", "y{ENTER}", "Y", {}},
      {"YYNN refuses digits", "YYNN", 1, "N", "1{ENTER}", "N", {400}},
      {"any character with the empty type", "", 6, "", "a,b c{ENTER}", "a,b c", {}},
      {"CO10 takes a list whose first value is 0",
       "CO10",
       20,
       "0,1,2,3,4,5,6,7,8,9",
       "{ENTER}",
       "0,1,2,3,4,5,6,7,8,9",
       {}},
      {"code 164 refused", "", 3, "", "{#164}x{ENTER}", "x", {400}},
      {"digit range 1..5 refuses 7", "15", 1, "", "7{ENTER}3{ENTER}", "3", {400}},
      {"digit range 1..5 refuses 0", "15", 1, "", "0{ENTER}5{ENTER}", "5", {400}},
      {"@ULET: first key from the value", "@ULET", 4, "q", "{ENTER}", "Q", {}},
      {"@ULET: only the first character", "@ULET", 4, "qb", "c{ENTER}", "QC", {}},
      {"other extended keys beep", "ENT+", 3, "12", "{F1}{UP}{ENTER}", "12", {400, 400}},
      {"break key then refused", "ENT+", 3, "", "{CTRL-S}5{ENTER}", "5", {100, 400}},
      {"long value: the first characters kept", "", 4, "ABCDEFG", "{ENTER}", "ABCD", {}},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Edit(c.script, c.type, c.width, c.value), c.result);
    EXPECT_EQ(Hertz(*front), c.tones);
    // Keys left over would show that a value which should have been refused had ended the edit.
    EXPECT_EQ(front->KeysLeft(), 0u);
  }
}

TEST_F(Form, CursorAndDeletionKeysTable) {
  // The cursor starts on the last position of the field, which decides what BACKSPACE removes.
  // "abc" in width 3 has it on the c, so the b goes; in width 4 it is on the blank after the c, so
  // the c goes. Typed text sits at the right: "cd" in width 4 is on positions 3 and 4. Three LEFT
  // keys stop at position 2 in a LETT field, giving "xcd", but reach position 1 with the empty
  // type, giving "x cd".
  const EditCase cases[] = {
      {"BACKSPACE removes left of the cursor (empty type)", "", 4, "abc", "{BKSP}{ENTER}", "ab", {}},
      {"BACKSPACE with a blank before the end clears", "LETT", 4, "ab", "{BKSP}{ENTER}", "", {}},
      {"BACKSPACE without one removes left of the cursor", "LETT", 3, "abc", "{BKSP}{ENTER}", "ac", {}},
      {"BACKSPACE keeps the old value for editing", "LETT", 3, "abc", "{BKSP}d{ENTER}", "acd", {}},
      {"DEL under the cursor, cursor moves right", "", 4, "abcd", "{HOME}{RIGHT}{DEL}X{ENTER}", "aXcd", {}},
      {"DEL at the first position", "", 4, "abcd", "{HOME}{DEL}{ENTER}", "bcd", {}},
      {"HOME goes to the first non-blank", "", 4, "  ab", "{HOME}X{ENTER}", "Xab", {}},
      {"END then a key replaces the last character", "", 3, "ab", "{HOME}{END}z{ENTER}", "abz", {}},
      {"LEFT stops at a blank in a typed field", "LETT", 4, "", "cd{LEFT}{LEFT}{LEFT}x{ENTER}", "xcd", {}},
      {"LEFT crosses blanks with the empty type", "", 4, "", "cd{LEFT}{LEFT}{LEFT}x{ENTER}", "x cd", {}},
      {"RIGHT stops at the width", "", 3, "abc", "{HOME}{RIGHT}{RIGHT}{RIGHT}{RIGHT}z{ENTER}", "abz", {}},
      {"width 1 ignores LEFT and BACKSPACE", "ENT+", 1, "4", "{LEFT}{BKSP}{ENTER}", "4", {}},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Edit(c.script, c.type, c.width, c.value), c.result);
    EXPECT_EQ(Hertz(*front), c.tones);
  }
}

TEST_F(Form, CommaListRefusedWithItsMessage) {
  // CO02 wants two values, so "3" is refused and the message box waits for a key, the x. The first
  // key after that still replaces the old value.
  EXPECT_EQ(Edit("{ENTER}x3,4{ENTER}", "CO02", 8, "3"), "3,4");
  EXPECT_EQ(Hertz(*front), std::vector<int>{100});
  ASSERT_EQ(front->screens.size(), 6u);  // the key read at the message box is the second wait
  EXPECT_NE(front->screens[1].find("Enter  2 value(s) separated by  1 comma(s) !"), std::string::npos);
  EXPECT_EQ(ScreenRow(kRow).substr(kEnd - 8), "     3,4");  // the box is gone, the field redrawn
}

TEST_F(Form, CommaListCountBelowOneMeansNoComma) {
  // A count of 0 is handled as one value, so "1,2" has a comma too many.
  EXPECT_EQ(Edit("{ENTER}x5{ENTER}", "CO00", 4, "1,2"), "5");
  EXPECT_EQ(Hertz(*front), std::vector<int>{100});
  EXPECT_NE(front->screens[1].find("Enter  1 value(s) separated by  0 comma(s) !"), std::string::npos);
}

TEST_F(Form, ChoiceFieldsTable) {
  // The digits after FL tell how many label characters come before the first choice, and the
  // choices are width + 1 apart. With width 6 they start at offsets 0, 7, 14 and 21, so FL14
  // begins at "Read" and one RIGHT gives READ+. LEFT and RIGHT stop at the outer choices, a value
  // that matches none selects the first, and "fl" in small letters keeps the case of the label.
  const std::string label = "Write  Write+ Read   Read+";
  const struct {
    const char* type;
    const char* value;
    const char* script;
    const char* result;
  } cases[] = {
      {"FL00", "", "{RIGHT}{RIGHT}{ENTER}", "READ"}, {"fl00", "", "{RIGHT}{RIGHT}{ENTER}", "Read"},
      {"FL00", "", "{LEFT}{ENTER}", "WRITE"},        {"FL00", "", "{RIGHT}{RIGHT}{RIGHT}{RIGHT}{RIGHT}{DOWN}", "READ+"},
      {"FL00", " read ", "{RIGHT}{ENTER}", "READ+"}, {"FL00", "none", "x{BKSP}{F1}{ENTER}", "WRITE"},
      {"FL14", "", "{RIGHT}{ENTER}", "READ+"},  // choices from the label's 14th character
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.script);
    EXPECT_EQ(Edit(c.script, c.type, 6, c.value, label), c.result);
    EXPECT_TRUE(front->tones.empty());
    EXPECT_EQ(ScreenRow(kRow).substr(kEnd - 6), Right("      " + std::string(c.result), 6));
  }
}

TEST_F(Form, ChoiceSlotsAreDrawnOverTheLabel) {
  // Choices after character 8: slot 1 at column 5 + 8, slot 2 at 5 + 8 + 4, right-aligned in 3.
  EXPECT_EQ(Edit("{RIGHT}{ENTER}", "FL08", 3, "yes", "Pause   YES NO"), "NO");
  // Offset 12 is column 13. YES fills columns 13 to 15, column 16 stays blank, and NO is pushed
  // right into 17 to 19, so its N is at column 18.
  EXPECT_EQ(ScreenRow(kRow).substr(12, 7), "YES  NO");
  EXPECT_EQ(CellAt(kRow, 13).bg, S.ColorBack);  // left slot back to normal colours
  EXPECT_EQ(CellAt(kRow, 18).bg, 7);            // the chosen slot in inverse video
  EXPECT_EQ(CellAt(kRow, 18).fg, S.ColorBack);
  EXPECT_EQ(ScreenRow(25), "\x19  ENTER  \x1B  \x1A");
}

TEST_F(Form, ShowModeDrawsLabelDotsAndRightAlignedValue) {
  platform::ScriptedFrontend none;
  platform::SetFrontend(&none);
  Locate(kRow, 1);
  // The returned value is trimmed, but the drawn one keeps its blanks: " YES " fills columns 71 to
  // 75, with the Y at 72.
  EXPECT_EQ(EditField("Pause", " YES ", "ALL", 5, "YYNN", 5, 75), "YES");
  // dots: (75 - 5 - 5) - 5 - 2 = 58
  EXPECT_EQ(ScreenRow(kRow), std::string(4, ' ') + "Pause" + std::string(58, '.') + std::string(3, ' ') + " YES");
  EXPECT_EQ(CellAt(kRow, 75).fg, 7);
  EXPECT_EQ(CellAt(kRow, 75).bg, S.ColorBack);
  Locate(kRow + 1, 1);
  // Show mode returns a value that is too long whole and draws its last characters, whereas
  // editing it cuts it to the first ones.
  EXPECT_EQ(EditField("File", "ABCDEFG", "ALL", 4, "", 5, 75), "ABCDEFG");
  EXPECT_EQ(ScreenRow(kRow + 1).substr(71), "DEFG");
  EXPECT_EQ(ScreenRow(25), "");
}

TEST_F(Form, KeyLineHints) {
  const std::string keys = "\x19  ENTER  \x1B  \x1A   HOME  FIN  DEL  BACKSPACE  ";
  const struct {
    const char* type;
    const char* hint;
  } cases[] = {
      {"CHIF", "0 1 2 3 4 5 6 7 8 9 D + - ."},
      {"CH+0", "0 1 2 3 4 5 6 7 8 9 D + ."},
      {"ENTI", "0 1 2 3 4 5 6 7 8 9 + -"},
      {"EN+0", "0 1 2 3 4 5 6 7 8 9"},
      {"LETT", "0 .. 9   A .. Z   a .. z"},
      {"DOS", "0..9  A..Z  a..z @#^{}()!$&-_'~%"},
      {"YYNN", "y n Y N"},
      {"CO02", "31 < ASCII code < 164"},
      {"", "31 < ASCII code < 164"},
      {"15", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // The value "1,2" has the one comma that CO02 asks for, so a single ENTER ends the edit for
    // every type in the table.
    Edit("{ENTER}", c.type, 3, "1,2");
    // The fixed part ends in blanks, which have to be trimmed when the hint is empty, as for type
    // 15.
    EXPECT_EQ(ScreenRow(25), RTrim(keys + c.hint));
    EXPECT_EQ(CellAt(25, 1).fg, S.ColorKeys);
    // Column 11 is the left arrow; columns 1 and 20 are the down arrow and a letter of HOME.
    EXPECT_EQ(CellAt(25, 11).fg, S.ColorWarn);
    EXPECT_EQ(CellAt(25, 20).fg, S.ColorKeys);
    EXPECT_EQ(CellAt(25, 20).bg, 0);
  }
}

TEST_F(Form, FieldIsInverseWhileEditedAndNormalAfter) {
  Edit("7{ENTER}", "ENT+", 4, "12");
  ASSERT_EQ(front->screens.size(), 2u);
  EXPECT_EQ(ScreenRow(kRow).substr(kEnd - 4), "   7");
  EXPECT_EQ(CellAt(kRow, kEnd).bg, S.ColorBack);
  EXPECT_EQ(CellAt(kRow, kEnd).fg, 7);
  // The cursor is back on the row of the field, not on row 25, where the key line was written.
  EXPECT_EQ(CsrLin(), kRow);
}

TEST_F(Form, OldValueIsLeftAlignedWithTheCursorAtTheEnd) {
  Locate(kRow, 1);
  // Seen at the first wait: the value at the left of the field in inverse video.
  struct Probe : ScreenCapture {
    using ScreenCapture::ScreenCapture;
    int bg = -1, col = 0;
    std::string field;
    // The screen is sampled during the wait, because the normal colours are back once EditField
    // returns. The script has one key, so the values kept are those of the first wait.
    void BeforeWait() override {
      bg = platform::Text().At(kRow, kEnd - 3).bg;
      col = platform::Text().CursorCol();
      field = ScreenRow(kRow).substr(kEnd - 4);
    }
  } probe("{ENTER}");
  platform::SetFrontend(&probe);
  EXPECT_EQ(EditField("N", "12", "", 4, "ENT+", kStart, kEnd), "12");
  EXPECT_EQ(probe.bg, 7);
  EXPECT_EQ(probe.field, "12");
  // The cursor is on the last column of the field although the text ends two columns before it.
  EXPECT_EQ(probe.col, kEnd);
}

TEST_F(Form, SkippedWaitsEndTheEditWithTheValue) {
  // With waits skipped no key is read, and the old value is returned trimmed, or in capitals for
  // an FL00 field.
  S.SkipWaits = "Y";
  EXPECT_EQ(Edit("", "EN+0", 3, " 12 "), "12");
  EXPECT_EQ(Edit("", "EN+0", 3, "0"), "0");  // nobody can correct it: kept, not looped over
  EXPECT_TRUE(front->tones.empty());
  EXPECT_EQ(Edit("", "FL00", 6, "read", "Write Read"), "READ");
}

}  // namespace

namespace {

// A field ESC may leave: ESC anywhere, or no key at all, gives up with the old value shown again;
// DOWN or ENTER validate as in any field, and ESC stays refused in an ordinary field.
TEST_F(Form, FieldThatEscapeLeaves) {
  const struct {
    const char* script;
    bool validated;
    const char* result;
  } cases[] = {{"{ESC}", false, ""}, {"42{LEFT}{ESC}", false, ""}, {"42{ENTER}", true, "42"}, {"", false, ""}};
  // An edit that is given up returns false, and `result` is then not looked at; the check is that
  // the old 7 is back on the screen, even after 42 was typed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    ScreenCapture f(c.script);
    platform::SetFrontend(&f);
    // The empty script stands for a run without any key, which needs the waits to be skipped.
    if (*c.script == '\0') S.SkipWaits = "Y";
    Locate(kRow, 1);
    std::string result = "before";
    EXPECT_EQ(EditFieldOrEscape(result, "Number", "7", 2, "EN+0", kStart, kEnd), c.validated);
    if (c.validated) {
      EXPECT_EQ(result, c.result);
    } else {
      EXPECT_EQ(CellAt(kRow, kEnd).ch, '7');  // the old value shown again
      EXPECT_EQ(CellAt(kRow, kEnd).bg, S.ColorBack);
    }
    EXPECT_TRUE(f.tones.empty());
    // Waits are needed again by the next case and by the Edit call after the loop.
    S.SkipWaits = "N";
  }
  // In an ordinary field the same ESC only beeps, and ENTER is still needed to end the edit.
  EXPECT_EQ(Edit("{ESC}{ENTER}", "EN+0", 2, "7"), "7");
  EXPECT_EQ(Hertz(*front), (std::vector<int>{400}));
}

}  // namespace
