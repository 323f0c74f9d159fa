// A canal built on screen #2, saved through the save dialogue, then loaded by name at the next
// start and run: the .CAN file byte for byte and the screens of the run.
#include <sys/stat.h>

#include <filesystem>

#include "e2e/e2e_fixture.h"

namespace {

using e2e::Outcome;
using e2e::Screen;
using e2e::Times;
using e2e::Trimmed;

// From the start: screen #2, then modulator, noise and coherent demodulation inserted.
const std::string kBuildCanal =
    " {PGUP}{TAB}" + Times(26, "{DOWN}") + "{INS}" + Times(5, "{UP}") + "{INS}" + Times(6, "{DOWN}") + "{INS}{TAB}";
// Save as MYCANAL with a new title and a one-line comment.
const std::string kSaveWithTitle = "SMYCANAL{ENTER}{ENTER}{ENTER}My QPSK link{ENTER}{ENTER}line one{ESC}s";
// From the start: type the canal name in screen #1's canal field, leave the quit field empty.
std::string NameCanal(const std::string& name) { return " {DOWN}" + Times(7, "{ENTER}") + name + "{ENTER}{ENTER}"; }

// The layout is 25 text rows (title, one comment line, 23 blank), then N, then the module count.
// Each module follows as its quoted title, the number of its values and that many quoted values,
// here 9, 3 and 6. Every row ends with CR LF, and the tests compare the whole text, so a changed
// default of one of these modules shows up here.
const std::string kCanalFile =
    "My QPSK link\r\nline one\r\n" + Times(23, "\r\n") + "256\r\n3\r\n" +
    "\"Digital modulator\"\r\n9\r\n\"QAM\"\r\n\"NO\"\r\n\"NO\"\r\n\"4\"\r\n\"10\"\r\n\"16\"\r\n\"PSEU\"\r\n\"STEP\"\r\n\"FLAT\"\r\n"
    "\"Gaussian noise\"\r\n3\r\n\"7.32\"\r\n\"10\"\r\n\"YES\"\r\n"
    "\"Coherent demodulation\"\r\n6\r\n\"999\"\r\n\"FAST\"\r\n\"1D-4\"\r\n\"999\"\r\n\"999\"\r\n\"999\"\r\n";

class SaveLoadRunSession : public e2e::Session {};

TEST_F(SaveLoadRunSession, SaveDialogueWritesTheCanalFileInItsLayout) {
  Outcome o = Play(kBuildCanal + kSaveWithTitle);
  // Status 3 means that the scripted keys ran out while the program was still waiting for one; it
  // is the normal end of a script that does not quit.
  EXPECT_EQ(o.status, 3) << o.err;
  int ask = o.Find("Give a file name (8 caracters max.), without extension");
  // Find gives -1 when no screen holds the text, so the index is checked before it is used on the
  // list of screens.
  ASSERT_GE(ask, 0) << o.Dump();
  const Screen& dialogue = o.screens[ask];
  EXPECT_EQ(dialogue.Row(3), "Give a file name (8 caracters max.), without extension");
  EXPECT_EQ(dialogue.Row(4), "(extension .CAN will be added by the program)");
  EXPECT_EQ(dialogue.Row(6).rfind("File name....", 0), 0u) << dialogue.Row(6);
  int chosen = o.Find("Save on disk (ENTER if yes, any other key if no)");
  ASSERT_GE(chosen, 0);
  EXPECT_EQ(o.screens[chosen].Row(6), "The choosen name is : STOCK\\MYCANAL.CAN");
  EXPECT_GE(o.Find("New title and comment (ENTER if yes, any other key if no)"), 0);
  EXPECT_GE(o.Find("Write a new title, less than 69 caracters"), 0);
  EXPECT_GE(o.Find("Save (s) or quit (q)"), 0);
  EXPECT_EQ(Read("STOCK/MYCANAL.CAN"), kCanalFile);
  EXPECT_NE(o.Last().Row(2).find("Screen # 2: Modules"), std::string::npos) << "screen #2 drawn again";
}

TEST_F(SaveLoadRunSession, SavingOverAFileShowsItsFormerTitleAndKeepsIt) {
  // After the first save, {UP}{DEL} removes the last module. The second save gives the same name
  // and confirms it with ENTER; x then declines a new title and s writes the file.
  Outcome o = Play(kBuildCanal + kSaveWithTitle + "{UP}{DEL}SMYCANAL{ENTER}{ENTER}xs");
  int exists = o.Find("File STOCK\\MYCANAL.CAN exists.");
  ASSERT_GE(exists, 0) << o.Dump();
  EXPECT_TRUE(o.screens[exists].Has("Former title is :My QPSK link"));
  EXPECT_TRUE(o.screens[exists].Has("File will be crushed."));
  std::string expected = kCanalFile;
  // The expected file is derived from the first one: everything from the third module's title to
  // the end goes, and the module count drops from 3 to 2. The replaced text is 8 characters long,
  // counting both CR LF pairs.
  size_t last = expected.find("\"Coherent demodulation\"");
  expected.erase(last);
  expected.replace(expected.find("256\r\n3\r\n"), 8, "256\r\n2\r\n");
  EXPECT_EQ(Read("STOCK/MYCANAL.CAN"), expected) << "the last module deleted, the title kept";
}

// A canal of STOCK/ that is a link to a shared file (mode 640): saving over it writes the shared
// file, keeping its mode, and the link stays.
TEST_F(SaveLoadRunSession, SavingOverALinkedCanalWritesTheSharedFile) {
  std::filesystem::create_directories(Path("shared"));
  // A valid canal without modules: the title and 24 blank rows make the 25 text rows, then come N
  // and a module count of 0.
  Write("shared/MYCANAL.CAN", "Shared title\r\n" + Times(24, "\r\n") + "256\r\n0\r\n");
  chmod(Path("shared/MYCANAL.CAN").c_str(), 0640);
  // A relative link target is resolved from the folder of the link, STOCK, hence the leading
  // "../".
  std::filesystem::create_symlink("../shared/MYCANAL.CAN", Path("STOCK/MYCANAL.CAN"));
  Outcome o = Play(kBuildCanal + "SMYCANAL{ENTER}{ENTER}xs");
  EXPECT_EQ(o.status, 3) << o.err;
  EXPECT_GE(o.Find("Former title is :"), 0) << o.Dump();
  // is_symlink looks at the link itself and not at its target, so a save that put a new file in
  // place of the link would fail here.
  EXPECT_TRUE(std::filesystem::is_symlink(Path("STOCK/MYCANAL.CAN")));
  const std::string saved = Read("shared/MYCANAL.CAN");
  EXPECT_EQ(saved.rfind("Shared title\r\n", 0), 0u) << saved;
  EXPECT_NE(saved.find("\"Coherent demodulation\""), std::string::npos) << saved;
  struct stat st {};
  ASSERT_EQ(stat(Path("shared/MYCANAL.CAN").c_str(), &st), 0);
  // The mask keeps the permission bits and drops the file type that st_mode also carries.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(SaveLoadRunSession, QuittingTheSaveDialogueWritesNothing) {
  // The two ways out of the dialogue: a key other than ENTER at the question about saving on disk,
  // and q at the last question, after a new title was declined.
  const char* answers[] = {"SMYCANAL{ENTER}x", "SMYCANAL{ENTER}{ENTER}xq"};
  for (const char* keys : answers) {
    SCOPED_TRACE(keys);
    Outcome o = Play(kBuildCanal + keys);
    EXPECT_EQ(o.status, 3);
    EXPECT_FALSE(Exists("STOCK/MYCANAL.CAN"));
  }
}

TEST_F(SaveLoadRunSession, CanalSavedThenLoadedByNameRunsModuleAfterModule) {
  // This session only leaves MYCANAL.CAN in the working directory; the second Play starts the
  // program anew and has to read the canal from there.
  ASSERT_EQ(Play(kBuildCanal + kSaveWithTitle).status, 3);
  // Next start: name the canal, ENTER loads it and shows screen #1 again, ENTER and the
  // confirmation run it; a key after each module (pause on).
  Outcome o = Play(NameCanal("MYCANAL") + "{ENTER}{ENTER}{ENTER}" + Times(6, " "));
  int confirm = o.Find("All parameters of the canal are OK ?");
  ASSERT_GE(confirm, 0) << o.Dump();
  EXPECT_TRUE(o.screens[confirm].Has("If yes, hit ENTER to begin computation"));
  const char* titles[] = {"Digital modulator", "Gaussian noise", "Coherent demodulation"};
  int at = confirm;
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(titles[k]);
    // Each search starts at the screen where the previous module was found, so the modules must
    // appear in canal order. The blank after the number keeps "Module # 1 " from matching a number
    // such as 10.
    at = o.Find(std::string("Module # ") + std::to_string(k + 1) + " ", at);
    ASSERT_GE(at, 0) << o.Dump();
    const Screen& s = o.screens[at];
    EXPECT_EQ(s.Row(2).rfind(std::string("Module # ") + std::to_string(k + 1) + " ", 0), 0u);
    EXPECT_NE(s.Row(2).find(std::string("\xE2\x94\x82 ") + titles[k] + " "), std::string::npos) << s.Row(2);
    EXPECT_NE(s.Row(1).find("\xE2\x94\x8C\xE2\x94\x80"), std::string::npos) << "title box";
    EXPECT_EQ(s.Cols(2, 71, 79), "     Time");
  }
  const Screen& modulator = o.screens[o.Find("Module # 1 ")];
  EXPECT_TRUE(modulator.Has("Modulation type                          16QAM")) << modulator.Rows(1, 25);
  EXPECT_NE(modulator.Row(25).find("Notice,  Comment,  other key: continue"), std::string::npos);
  EXPECT_NE(o.Last().Row(3).find("Screen # 1: General."), std::string::npos) << "back on screen #1 after the run";
  EXPECT_NE(o.Last().Row(22).find("MYCANAL"), std::string::npos) << o.Last().Row(22);
}

TEST_F(SaveLoadRunSession, CanalNameThatDoesNotExistShowsTheMessageAndTheList) {
  Outcome o = Play(" {DOWN}" + Times(7, "{ENTER}") + "NOSUCH{ENTER}{ENTER}");
  int message = o.Find("File do not exist");
  ASSERT_GE(message, 0) << o.Dump();
  // The search starts at the message, so the list has to come with it or after it.
  EXPECT_GE(o.Find(" files with .CAN extension", message), 0) << o.Dump();
}

TEST_F(SaveLoadRunSession, FileListChosenWithLAndANumberFillsTheCanalField) {
  ASSERT_EQ(Play(kBuildCanal + kSaveWithTitle).status, 3);
  // 999 typed in the canal field asks for the list of files instead of naming a canal.
  Outcome o = Play(" {DOWN}" + Times(7, "{ENTER}") + "999{ENTER}");
  int list = o.Find(" files with .CAN extension");
  ASSERT_GE(list, 0) << o.Dump();
  const Screen& page = o.screens[list];
  EXPECT_NE(page.Row(1).find("Note the number xx"), std::string::npos) << page.Row(1);
  EXPECT_NE(page.Row(25).find("file xx: "), std::string::npos) << page.Row(25);
  // Find MYCANAL's number on the page and load it.
  int number = 0;
  // The entries stand on rows 3 to 22, each with its number in the first two columns. The title
  // may follow the name after one or two blanks. The loop stops at the first match, and a number
  // still at 0 means that the canal was not listed.
  for (int r = 3; r <= 22 && number == 0; ++r)
    if (page.Row(r).find("MYCANAL  My QPSK link") != std::string::npos ||
        page.Row(r).find("MYCANAL My QPSK link") != std::string::npos)
      number = std::stoi(page.Row(r).substr(0, 2));
  ASSERT_GT(number, 0) << page.Rows(1, 25);
  // The list has to be opened again because each Play starts from screen #0; L and the number then
  // choose the entry.
  Outcome chosen = Play(" {DOWN}" + Times(7, "{ENTER}") + "999{ENTER}L" + std::to_string(number) + "{ENTER}");
  EXPECT_NE(chosen.Last().Row(22).find("MYCANAL"), std::string::npos) << chosen.Dump();
  // The same choice followed by two more ENTERs must lead back to screen #1, whose bottom row
  // offers the computation.
  Outcome accepted =
      Play(" {DOWN}" + Times(7, "{ENTER}") + "999{ENTER}L" + std::to_string(number) + "{ENTER}{ENTER}{ENTER}");
  EXPECT_NE(accepted.Last().Row(25).find("ENTER =computation"), std::string::npos) << accepted.Dump();
}

}  // namespace
