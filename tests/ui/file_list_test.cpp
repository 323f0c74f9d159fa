/*
 * Runs the file list and the file name check on real files written to a STOCK directory, with
 * scripted keys in place of a user. The helpers Choose and Check install a ScreenCapture, make the
 * call, and copy the screens, tones and unread keys into the fixture, where the tests inspect
 * them. Those copies are overwritten by the next call, so they must be read before it. Entry
 * numbers are turned into names through Listed, which has to be called before a file is deleted if
 * the old numbering is wanted.
 */
#include "ui/file_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "base/basic_text.h"
#include "platform/frontend.h"
#include "platform/host_files.h"
#include "platform/text_screen.h"
#include "state/state.h"
#include "support/scratch_dir.h"
#include "support/screen_capture.h"
#include "support/screen_rows.h"
#include "ui/console.h"

namespace {

using canal_test::Rows;

// GoogleTest builds a new fixture for each test, so the scratch directory and the captured results
// start afresh every time.
class FileListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetState();
    ResetConsole();
  }
  void TearDown() override { platform::SetFrontend(nullptr); }

  // STOCK\<name>.CAN with its title line and a comment page naming the file on every line.
  void MakeFile(const std::string& name, const std::string& ext = ".CAN") {
    // The first line is the title shown in the list; the 24 lines after it are the page shown by
    // the V command.
    std::string text = "Title of " + name + "\r\n";
    for (int k = 1; k <= 24; ++k) text += "comment " + std::to_string(k) + " of " + name + "\r\n";
    dir.Write("STOCK/" + name + ext, text);
  }
  void MakeFiles(int count) {
    // Starting at 101 keeps the numbers three digits long, so the order by name is also the order
    // by number: F101, F102 up to F190 for 90 files.
    for (int i = 1; i <= count; ++i) MakeFile("F" + std::to_string(100 + i));
  }
  // The first screen seen at a wait that holds `text`, empty when none.
  std::string ScreenWith(const std::string& text) const {
    for (const std::string& screen : screens)
      if (screen.find(text) != std::string::npos) return screen;
    return "";
  }
  // The names in the order the list shows them.
  static std::vector<std::string> Listed() {
    // Gives entry q of the list as element q - 1. It asks the platform for the order instead of
    // assuming one; FilesAreListedByName pins the order itself.
    std::vector<std::string> names;
    for (const platform::ListedFile& f : platform::ListFiles("STOCK\\", ".CAN")) names.push_back(f.base);
    return names;
  }

  // Runs FileList in list mode on `name` with `keys`; the screens seen at each wait go to `screens`.
  std::string Choose(const std::string& keys, std::string name = "") {
    // FileList changes `name` by reference and the changed copy is returned. The capture is local,
    // so its results are copied out and the frontend pointer is cleared before it goes away.
    ScreenCapture f(keys);
    platform::SetFrontend(&f);
    std::string found;
    FileList("STOCK\\", name, ".CAN", found, "C");
    platform::SetFrontend(nullptr);
    screens = f.screens;
    tones = f.tones;
    keysLeft = f.KeysLeft();
    return name;
  }

  ScratchDir dir;
  std::vector<std::string> screens;
  std::vector<platform::ToneRecord> tones;
  size_t keysLeft = 0;
};

TEST_F(FileListTest, FirstPageLayout) {
  MakeFiles(3);
  Choose("{ESC}");
  ASSERT_EQ(screens.size(), 1u);
  std::vector<std::string> rows = Rows(screens[0]);
  std::vector<std::string> names = Listed();
  EXPECT_EQ(rows[0], std::string(12, ' ') + " 3  files with .CAN extension   Note the number xx");
  EXPECT_EQ(rows[1], "");
  // Rows count from 0 with the header at 0 and a blank row at 1, so entry q is at q + 1. Three
  // entries fill rows 2 to 4, and row 5 is empty.
  for (int q = 1; q <= 3; ++q)
    EXPECT_EQ(rows[q + 1], " " + std::to_string(q) + " " + names[q - 1] + " Title of " + names[q - 1]);
  EXPECT_EQ(rows[5], "");
  EXPECT_EQ(rows[24], "file xx: Lxx (Load) Kxx (Kill) Vxx (Visu.) or keys PgUp PgDn Esc");
}

TEST_F(FileListTest, ChoiceByCommandAndNumber) {
  MakeFiles(5);
  std::vector<std::string> names = Listed();
  struct Case {
    const char* keys;
    int chosen;  // 0: the name stays as it came
  };
  const Case cases[] = {
      {"L3{ENTER}", 3},       {"l5{ENTER}", 5},
      {"V2{ENTER}x{ESC}", 2},                         // a viewed file is the choice when the list is left
      {"{ESC}", 0},           {"L9{ENTER}{ESC}", 0},  // no file 9: refused
      {"L0{ENTER}{ESC}", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    std::string name = Choose(c.keys, "KEEP");
    EXPECT_EQ(name, c.chosen ? names[static_cast<size_t>(c.chosen - 1)] : "KEEP");
    // For a refused number this shows that the list stayed open: the {ESC} after L9 or L0 was
    // still read.
    EXPECT_EQ(keysLeft, 0u);
  }
}

TEST_F(FileListTest, RefusedKeysAndNumbersBeep) {
  MakeFiles(5);
  Choose("X{PGDN}{PGUP}L7{ENTER}{ESC}");
  // Five files fit on one page, so both paging keys are refused too: X, PGDN, PGUP and L7 make the
  // four tones, and ESC makes none.
  ASSERT_EQ(tones.size(), 4u);
  for (const platform::ToneRecord& t : tones) EXPECT_EQ(t.hertz, 900);
}

TEST_F(FileListTest, NineHundredNineNineIsCleared) {
  MakeFiles(2);
  // Unlike "KEEP" in the cases above, 999 does not survive leaving the list with ESC.
  EXPECT_EQ(Choose("{ESC}", "999"), "");
}

TEST_F(FileListTest, PagesOfTwenty) {
  MakeFiles(25);
  std::vector<std::string> names = Listed();
  Choose("{PGDN}{PGDN}{PGUP}{PGUP}{ESC}");
  // Five keys give five waits: page 1, page 2, page 2 again after the refused PGDN, page 1, and
  // page 1 again after the refused PGUP. Entry 21 opens the second page, so it is at row index 2
  // like entry 1 on the first.
  ASSERT_EQ(screens.size(), 5u);
  std::vector<std::string> first = Rows(screens[0]), second = Rows(screens[1]);
  EXPECT_EQ(first[21], "20 " + names[19] + " Title of " + names[19]);
  EXPECT_EQ(first[22], "");
  EXPECT_EQ(second[2], "21 " + names[20] + " Title of " + names[20]);
  EXPECT_EQ(second[6], "25 " + names[24] + " Title of " + names[24]);
  EXPECT_EQ(second[7], "");
  EXPECT_EQ(screens[2], screens[1]);  // no page after 25: beep
  EXPECT_EQ(screens[3], screens[0]);
  EXPECT_EQ(screens[4], screens[0]);  // no page before the first: beep
  ASSERT_EQ(tones.size(), 2u);
}

TEST_F(FileListTest, ViewShowsTheCommentPage) {
  MakeFiles(3);
  std::vector<std::string> names = Listed();
  Choose("V3{ENTER}x{ESC}");
  // The list pages show only the titles, so this text can be found only on the viewed page.
  std::vector<std::string> view = Rows(ScreenWith("comment 1 of"));
  ASSERT_EQ(view.size(), 25u);
  EXPECT_EQ(view[0], "comment 1 of " + names[2]);
  EXPECT_EQ(view[23], "comment 24 of " + names[2]);
  EXPECT_NE(view[24].find("Hit any key"), std::string::npos);
  EXPECT_EQ(screens.back(), screens.front());  // the page again at the last key
}

TEST_F(FileListTest, KillDeletesAndShowsTheShortenedList) {
  MakeFiles(6);
  std::vector<std::string> names = Listed();
  std::string name = Choose("K5{ENTER}{ESC}", "KEEP");
  // After a kill the name that came in is not kept, even though ESC then leaves the list without a
  // choice.
  EXPECT_EQ(name, "");
  EXPECT_FALSE(platform::FileExists("STOCK\\" + names[4] + ".CAN"));
  EXPECT_TRUE(platform::FileExists("STOCK\\" + names[3] + ".CAN"));
  EXPECT_EQ(Rows(screens.back())[0], std::string(12, ' ') + " 5  files with .CAN extension   Note the number xx");
}

TEST_F(FileListTest, DummyCannotBeKilled) {
  MakeFiles(2);
  MakeFile("DUMMY");
  std::vector<std::string> names = Listed();
  // The position of DUMMY is looked up, not assumed; 0 means it was not listed, which the
  // assertion below stops on.
  int q = 0;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == "DUMMY") q = static_cast<int>(i) + 1;
  ASSERT_GT(q, 0);
  std::string name = Choose("K" + std::to_string(q) + "{ENTER}x{ESC}", "KEEP");
  EXPECT_EQ(name, "KEEP");
  EXPECT_TRUE(platform::FileExists("STOCK\\DUMMY.CAN"));
  EXPECT_NE(ScreenWith("Erasing DUMMY.* files is not permitted"), "");
  EXPECT_EQ(screens.back(), screens.front());
}

TEST_F(FileListTest, MoreThanEightyThreeFilesWarnsAndCuts) {
  MakeFiles(90);
  // The x answers the warning, which is the first wait; the list is the second, and its header
  // counts 84 of the 90 files.
  Choose("x{ESC}");
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_NE(screens[0].find("There is more than 83 files .CAN : hazardous result !"), std::string::npos);
  EXPECT_EQ(Rows(screens[1])[0], std::string(12, ' ') + " 84  files with .CAN extension   Note the number xx");
}

TEST_F(FileListTest, TestModeFindsNamesWithoutShowingAnything) {
  MakeFiles(2);
  MakeFile("Lower");
  MakeFile("LONGNAME9");  // not a plain name: never offered
  MakeFile("A B");
  MakeFile("TABLE", ".TWT");
  struct Case {
    const char* name;
    const char* found;
  };
  // The name is matched without regard to case, as f102 and LOWER show. TABLE exists only with
  // another extension, and an empty name is never found.
  const Case cases[] = {{"F101", "O"},  {"f102", "O"},      {"LOWER", "O"}, {"F103", "N"},
                        {"TABLE", "N"}, {"LONGNAME9", "N"}, {"A B", "N"},   {"", "N"}};
  Locate(7, 9);
  Print("before");
  std::string before = ScreenText();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // `found` starts empty in each case, so an "N" must have been written by the call.
    std::string name = c.name, found;
    FileList("STOCK\\", name, ".CAN", found, "N");
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(name, c.name);
  }
  EXPECT_EQ(ScreenText(), before);
  Choose("{ESC}");
  // Only F101, F102 and Lower are counted: the nine-letter name, the name with a blank and the
  // .TWT file are left out.
  EXPECT_EQ(Rows(screens[0])[0], std::string(12, ' ') + " 3  files with .CAN extension   Note the number xx");
}

TEST_F(FileListTest, FilesAreListedByName) {
  const std::vector<std::string> sorted = {"alpha", "B2",  "Beta", "DUMMY", "gamma", "K9",
                                           "kappa", "Mid", "N1",   "omega", "QPSK",  "Zed"};
  // The files are made in reverse, so a list in order of creation would fail. The test and
  // decrement in one step let the unsigned index run from 11 down to 0 without wrapping inside the
  // loop.
  for (size_t i = sorted.size(); i-- > 0;) MakeFile(sorted[i]);
  Choose("{ESC}");
  std::vector<std::string> rows = Rows(screens[0]);
  for (size_t q = 1; q <= sorted.size(); ++q) {
    const std::string& name = sorted[q - 1];
    // The number is right-aligned in two places, " 1" but "12", so the names start in the same
    // column.
    EXPECT_EQ(rows[q + 1], Using("##", static_cast<double>(q)) + " " + name + " Title of " + name);
  }
}

// Two names that differ only in case are two files: each entry of the list shows, views, loads
// and kills its own file, and the name it loads is found again as that file.
TEST_F(FileListTest, NamesDifferingOnlyInCaseAreEachTheirOwnFile) {
  // This needs a file system that tells case apart. Elsewhere the second write would land in the
  // first file, and the check for two names below would stop the test.
  dir.Write("STOCK/QPSK.CAN", "Upper title\r\nupper comment\r\n");
  dir.Write("STOCK/qpsk.can", "Lower title\r\nlower comment\r\n");
  struct Case {
    const char* name;   // the entry acted on
    const char* title;  // its file's first line
    const char* other;  // the other file, on disk
  };
  const Case cases[] = {{"QPSK", "Upper", "qpsk.can"}, {"qpsk", "Lower", "QPSK.CAN"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> names = Listed();
    ASSERT_EQ(names.size(), 2u);
    // Nothing is assumed about which of the two names comes first; the entry number is taken from
    // the list.
    const int q = names[0] == c.name ? 1 : 2;
    ASSERT_EQ(names[static_cast<size_t>(q - 1)], c.name);
    const std::string entry = std::to_string(q);

    Choose("{ESC}");
    EXPECT_EQ(Rows(screens[0])[q + 1], " " + entry + " " + c.name + " " + c.title + " title");
    Choose("V" + entry + "{ENTER}x{ESC}");
    EXPECT_EQ(Rows(ScreenWith("comment"))[0], UCase(c.title) == "UPPER" ? "upper comment" : "lower comment");
    const std::string loaded = Choose("L" + entry + "{ENTER}");
    EXPECT_EQ(loaded, c.name);
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile("STOCK\\" + loaded + ".CAN", bytes));
    // Searching backwards from position 0 can match only at the start, so this tests that the file
    // begins with its own title.
    EXPECT_EQ(bytes.rfind(c.title, 0), 0u) << bytes;
  }
  // Killing the lower-case entry deletes that file and no other.
  const int q = Listed()[0] == "qpsk" ? 1 : 2;
  Choose("K" + std::to_string(q) + "{ENTER}{ESC}");
  // The disk is asked directly for the exact spelling, not through the platform's own file lookup.
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "STOCK/QPSK.CAN"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "STOCK/qpsk.can"));
}

TEST_F(FileListTest, ScreenAndCursorAreRestored) {
  MakeFiles(2);
  Locate(7, 9);
  Print("kept text");
  // The cursor ends up away from the text, so both must come back after the list and the viewed
  // page have covered the screen.
  Locate(10, 20);
  std::string before = ScreenText();
  Choose("V1{ENTER}x{ESC}");
  EXPECT_EQ(ScreenText(), before);
  EXPECT_EQ(CsrLin(), 10);
  EXPECT_EQ(Pos(), 20);
}

class CheckFileNameTest : public FileListTest {
 protected:
  // Runs CheckFileName on `name` (FieldBefore set to `before`); returns the name afterwards and
  // leaves in `again` whether the field is to be edited again.
  std::string Check(const std::string& name, const std::string& before, const std::string& keys) {
    ScreenCapture f(keys);
    platform::SetFrontend(&f);
    // A name equal to FieldBefore is accepted without looking for the file: NOFILE passes when it
    // was already there. An empty name opens the list even when FieldBefore is empty too.
    S.FieldBefore = before;
    std::string value = name;
    again = CheckFileName(value, ".CAN");
    platform::SetFrontend(nullptr);
    screens = f.screens;
    keysLeft = f.KeysLeft();
    return value;
  }
  bool again = false;
};

TEST_F(CheckFileNameTest, ListOrAcceptance) {
  MakeFiles(4);
  std::vector<std::string> names = Listed();
  struct Case {
    const char* what;
    std::string name, before, keys;
    std::string result;
    bool again;
  };
  // `again` is true in every case that reaches the list, whether or not something is chosen there,
  // and false only when the name is accepted at once. Where a name is missing, the x answers the
  // message first; leaving the list with ESC then keeps the missing name, while 999 comes back
  // empty.
  const Case cases[] = {
      {"999 opens the list, L3 chooses", "999", "", "L3{ENTER}", names[2], true},
      {"an empty field opens the list", "", "", "L1{ENTER}", names[0], true},
      {"the list left with Esc", "999", "", "{ESC}", "", true},
      {"an existing name is accepted", names[1], "OTHER", "", names[1], false},
      {"an unchanged name is not tested", "NOFILE", "NOFILE", "", "NOFILE", false},
      {"a missing name: message, then the list", "NOFILE", "", "x{ESC}", "NOFILE", true},
      {"a missing name, then a choice", "NOFILE", "", "xL4{ENTER}", names[3], true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Check(c.name, c.before, c.keys), c.result);
    EXPECT_EQ(again, c.again);
    EXPECT_EQ(keysLeft, 0u);
  }
  // The call is repeated because `screens` holds only the last run, which in the table was the one
  // ending with a choice.
  Check("NOFILE", "", "x{ESC}");
  ASSERT_FALSE(screens.empty());
  EXPECT_NE(screens[0].find("File do not exist"), std::string::npos);
}

TEST_F(CheckFileNameTest, ChosenNameIsAcceptedWhenTheFieldComesBackUnchanged) {
  MakeFiles(3);
  std::string chosen = Check("999", "", "L3{ENTER}");
  ASSERT_TRUE(again);
  // The field is edited again holding the chosen name; ENTER on it gives it back unchanged.
  EXPECT_EQ(Check(chosen, chosen, ""), chosen);
  // This is what ends the round: the first call asks for another edit, and the second, with the
  // field unchanged, does not.
  EXPECT_FALSE(again);
}

}  // namespace
