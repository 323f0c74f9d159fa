/*
 * Drives the canal save dialogue with scripted keys and checks the screens it draws, the .CAN file
 * it leaves and the edited flag. The fixture builds a one-position canal on the test library, and
 * its Save helper runs one dialogue and keeps the captured screens for the test to read. Files are
 * read back through DOS-style names that resolve inside the scratch directory. The last test
 * stands apart from the fixture and takes a canal of real library modules through a write, a state
 * reset and a load.
 */
#include "canal/canal_save.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "canal/canal_editor.h"
#include "canal/canal_file.h"
#include "canal/test_library.h"
#include "library/library_build.h"
#include "platform/frontend.h"
#include "platform/host_files.h"
#include "state/state.h"
#include "support/scratch_dir.h"
#include "support/screen_capture.h"
#include "support/screen_rows.h"
#include "ui/console.h"
#include "ui/messages.h"

namespace {

using canal_test::Rows;

// An unreadable file gives an empty list, so the line count checks in the tests also catch a file
// that was not written.
std::vector<std::string> FileLines(const std::string& dosName) {
  std::string bytes;
  if (!platform::ReadWholeFile(dosName, bytes)) return {};
  return platform::SplitLines(bytes);
}

class CanalSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    canal_test::ResetWithTestLibrary();
    S.CanalCount = 1;
    // Entry 41 is "Tone" with one parameter in the test library, so its record in the file takes
    // three lines: title, parameter count and value.
    S.CanalModule(1) = 41;
    S.CanalParam(1, 1) = "440";
    S.CanalComment(3) = "old comment";
    S.CanalEdited = true;
  }
  void TearDown() override { platform::SetFrontend(nullptr); }

  // The frontend is a local object, so it is unhooked before the function returns. Keys left over
  // mean that the dialogue ended earlier than the script expected.
  void Save(const std::string& name, const std::string& keys) {
    ScreenCapture f(keys);
    platform::SetFrontend(&f);
    SaveCanal(name);
    platform::SetFrontend(nullptr);
    screens = f.screens;
    EXPECT_EQ(f.KeysLeft(), 0u);
  }
  // An existing STOCK\OLD.CAN titled "Old title".
  void MakeOld() {
    std::string text = "Old title\r\n";
    for (int k = 0; k < 25; ++k) text += "0\r\n";
    dir.Write("STOCK/OLD.CAN", text);
  }

  ScratchDir dir;
  std::vector<std::string> screens;
};

TEST_F(CanalSaveTest, DialogueOverAnExistingFile) {
  MakeOld();
  // The keys in order: accept the offered name, confirm the overwriting, decline a new title,
  // save. One screen is captured at each wait, so screens[1] belongs to the second ENTER.
  Save("OLD", "{ENTER}{ENTER}ns");
  // The screen at the wait for "Save on disk".
  ASSERT_GE(screens.size(), 2u);
  std::vector<std::string> rows = Rows(screens[1]);
  const char* expected[] = {
      "",
      "",
      "Give a file name (8 caracters max.), without extension",
      "(extension .CAN will be added by the program)",
      "",
      "The choosen name is : STOCK\\OLD.CAN",
      "File STOCK\\OLD.CAN exists.",
      "Former title is :Old title",
      "File will be crushed. Save on disk (ENTER if yes, any other key if no)",
      "",
  };
  for (int r = 0; r < 10; ++r) EXPECT_EQ(rows[r], expected[r]) << "row " << r + 1;
  EXPECT_EQ(rows[24], "");
  std::vector<std::string> next = Rows(screens[2]);
  EXPECT_EQ(next[9], "");
  EXPECT_EQ(next[10], "New title and comment (ENTER if yes, any other key if no)");

  // Saved under the former title, with the canal in memory.
  std::vector<std::string> lines = FileLines("STOCK\\OLD.CAN");
  // The module records start at index 27, after the title and the other leading lines. Comment
  // line k is at index k, which puts comment 3 at lines[3].
  ASSERT_EQ(lines.size(), 27u + 3u);
  EXPECT_EQ(lines[0], "Old title");
  EXPECT_EQ(lines[3], "old comment");
  EXPECT_EQ(lines[27], "\"Tone\"");
  EXPECT_EQ(lines[29], "\"440\"");
  EXPECT_FALSE(S.CanalEdited);
}

// The former title is shown whole, however long: a title of 68 characters goes on past the row.
TEST_F(CanalSaveTest, LongFormerTitleIsShownWhole) {
  struct Case {
    int length;
    std::vector<std::string> rows;  // rows 8 on
  };
  std::string t68;
  for (int i = 0; i < 68; ++i) t68 += static_cast<char>('a' + i % 26);
  const std::string t63 = t68.substr(0, 63);
  // The label takes 17 columns, so 63 characters fill the 80-column row exactly and must not leave
  // an empty row before the question. With 68, the last five, "lmnop", go on to the next row.
  const Case cases[] = {
      {68,
       {"Former title is :" + t68.substr(0, 63), t68.substr(63),
        "File will be crushed. Save on disk (ENTER if yes, any other key if no)"}},
      {63, {"Former title is :" + t63, "File will be crushed. Save on disk (ENTER if yes, any other key if no)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::string text = t68.substr(0, static_cast<size_t>(c.length)) + "\r\n";
    for (int k = 0; k < 25; ++k) text += "0\r\n";
    dir.Write("STOCK/OLD.CAN", text);
    Save("OLD", "{ENTER}x");
    ASSERT_GE(screens.size(), 2u);
    std::vector<std::string> rows = Rows(screens[1]);
    for (size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(rows[7 + r], c.rows[r]) << "row " << 8 + r;
  }
}

TEST_F(CanalSaveTest, NewTitleAndComment) {
  // The x is used up before the comment text begins, since the stored comment is "Hello" and not
  // "xHello". ESC ends the comment, and a capital S saves just as s does.
  Save("NEWC", "{ENTER}{ENTER}{ENTER}My canal{ENTER}xHello{ESC}S");
  std::vector<std::string> lines = FileLines("STOCK\\NEWC.CAN");
  ASSERT_EQ(lines.size(), 30u);
  EXPECT_EQ(lines[0], "My canal");
  EXPECT_EQ(lines[1], "Hello");
  EXPECT_EQ(S.CanalComment(1), "Hello");
  // The title page and the save question.
  bool titlePage = false, question = false;
  for (const std::string& s : screens) {
    std::vector<std::string> rows = Rows(s);
    titlePage |= rows[4] == "Write a new title, less than 69 caracters";
    question |= s.find("Save (s) or quit (q)") != std::string::npos;
  }
  EXPECT_TRUE(titlePage);
  EXPECT_TRUE(question);
}

TEST_F(CanalSaveTest, AnswersThatWriteOrNot) {
  struct Case {
    const char* what;
    const char* name;
    const char* keys;
    const char* file;   // file expected afterwards ("" none)
    const char* title;  // its first line
  };
  // In the first case the x at the last question neither saves nor quits, and the dialogue waits
  // on for the s. In the third, the two leading ENTERs give no name, and only Z is taken.
  const Case cases[] = {
      {"a new file without a new title has an empty title", "NEWA", "{ENTER}{ENTER}nxs", "STOCK\\NEWA.CAN", ""},
      {"a typed name is upper-cased", "", "abc{ENTER}{ENTER}ns", "STOCK\\ABC.CAN", ""},
      {"an empty name is asked again", "", "{ENTER}{ENTER}Z{ENTER}{ENTER}nq", "", ""},
      {"any key but ENTER: nothing written", "NEWB", "{ENTER}x", "", ""},
      {"quit at the last question", "NEWC", "{ENTER}{ENTER}nq", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Save(c.name, c.keys);
    if (*c.file) {
      std::vector<std::string> lines = FileLines(c.file);
      ASSERT_EQ(lines.size(), 30u);
      EXPECT_EQ(lines[0], c.title);
    }
    // With an empty expected file no path matches, so none of the five names may exist.
    for (const char* other : {"NEWA", "ABC", "Z", "NEWB", "NEWC"}) {
      std::string path = std::string("STOCK\\") + other + ".CAN";
      if (path != c.file) {
        EXPECT_FALSE(platform::FileExists(path)) << path;
      }
    }
    // Files written by one case would fail the absence checks of the next ones, as the scratch
    // directory lasts for the whole test.
    std::error_code ec;
    std::filesystem::remove(dir.Path() / "STOCK" / "NEWA.CAN", ec);
    std::filesystem::remove(dir.Path() / "STOCK" / "ABC.CAN", ec);
  }
}

TEST_F(CanalSaveTest, RefusedSaveLeavesTheOldFileAsItWas) {
  MakeOld();
  std::string before;
  ASSERT_TRUE(platform::ReadWholeFile("STOCK\\OLD.CAN", before));
  // ESC at the overwrite question refuses. The canal then still counts as edited, because its
  // changes are not on disk.
  Save("OLD", "{ENTER}{ESC}");
  std::string after;
  ASSERT_TRUE(platform::ReadWholeFile("STOCK\\OLD.CAN", after));
  EXPECT_EQ(after, before);
  EXPECT_TRUE(S.CanalEdited);
}

TEST_F(CanalSaveTest, SaveKeyOfTheCanalEditor) {
  // S opens the save dialogue from the editor, the next four keys answer it, and PGDN leaves the
  // editor.
  ScreenCapture f("S{ENTER}{ENTER}ns{PGDN}");
  platform::SetFrontend(&f);
  CanalEditor("FROMED");
  platform::SetFrontend(nullptr);
  EXPECT_EQ(f.KeysLeft(), 0u);
  EXPECT_TRUE(platform::FileExists("STOCK\\FROMED.CAN"));
  // Screen #2 is drawn again after the dialogue.
  EXPECT_NE(Rows(ScreenText())[2].find("Canal"), std::string::npos);
}

// With the real library, titles and parameter counts come from the modules at "BEGIN".
TEST(CanalFileModulesTest, RealModulesSurviveASaveAndALoad) {
  ResetState();
  ResetConsole();
  BuildLibrary();
  ScratchDir dir;
  const int entries[] = {29, 14, 24, 30, 3};
  S.CanalCount = 0;
  for (int e : entries) {
    // Positions are numbered only for entries that have a title, so the canal has no gaps.
    if (S.LibName(e).empty()) continue;
    int p = ++S.CanalCount;
    S.CanalModule(p) = e;
    for (int k = 1; k <= State::MaxParams; ++k) S.CanalParam(p, k) = S.LibDefault(e, k);
  }
  ASSERT_GT(S.CanalCount, 0);
  // A comma inside a value must not split it in two when the file is read back.
  S.CanalParam(1, 2) = "1,2";
  ASSERT_TRUE(WriteCanalFile("STOCK\\REAL.CAN", "Real modules"));
  std::vector<std::string> lines = FileLines("STOCK\\REAL.CAN");
  // Each record takes two lines plus one per parameter, so a module with three parameters moves
  // the index on by five.
  size_t at = 27;
  for (int p = 1; p <= S.CanalCount; ++p) {
    SCOPED_TRACE(p);
    int e = S.CanalModule(p);
    std::string title = S.LibName(e);
    // A leading asterisk in a library title is not written to the file.
    if (title[0] == '*') title.erase(0, 1);
    ASSERT_LT(at + 1, lines.size());
    EXPECT_EQ(lines[at], "\"" + title + "\"");
    EXPECT_EQ(lines[at + 1], std::to_string(S.LibParamCount(e)));
    at += 2 + static_cast<size_t>(S.LibParamCount(e));
  }
  EXPECT_EQ(at, lines.size());

  // Copies are taken first, because the reset below clears the canal they are compared with.
  Array2<std::string> params = S.CanalParam;
  Array<int> modules = S.CanalModule;
  int count = S.CanalCount;
  ResetState();
  BuildLibrary();
  platform::ScriptedFrontend f("");
  platform::SetFrontend(&f);
  ASSERT_TRUE(LoadCanal("REAL"));
  platform::SetFrontend(nullptr);
  ASSERT_EQ(S.CanalCount, count);
  for (int p = 1; p <= count; ++p) {
    EXPECT_EQ(S.CanalModule(p), modules(p));
    // Only as many values as the module has parameters are in the file, so the defaults filled in
    // beyond that count are not compared.
    for (int k = 1; k <= S.LibParamCount(modules(p)); ++k) EXPECT_EQ(S.CanalParam(p, k), params(p, k));
  }
}

}  // namespace
