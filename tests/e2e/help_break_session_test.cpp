// The keys offered on every screen of the real program: help files, the notice with its contents
// page, the canal comment saved with the canal, and Ctrl-C during a run or at a key wait.
#include <sstream>

#include "e2e/e2e_fixture.h"

namespace {

using e2e::Outcome;
using e2e::Screen;
using e2e::Times;
using e2e::Trimmed;

// First line of a help file of the working directory, as the viewer writes it (from column 3).
std::string FirstHelpLine(const std::string& text) {
  std::string line = text.substr(0, text.find_first_of("\r\n"));
  return Trimmed(line);
}

// From the start: the shipped QPSK canal named on screen #1, loaded, confirmed and started.
const std::string kRunQpsk = " {DOWN}" + Times(7, "{ENTER}") + "QPSK{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}";

class HelpBreakSession : public e2e::Session {};

struct HelpCase {
  const char* name;
  std::string keys;    // from the start, ending with the key that opens the viewer
  std::string file;    // help file expected, "" for the notice
  std::string before;  // text of the screen the viewer was opened on, found again after ESC
};

TEST_F(HelpBreakSession, HelpKeysShowTheHelpFileOfEachScreenAndComeBack) {
  const HelpCase cases[] = {
      {"screen #0", "H", "SCR00.HLP", "Screen #0"},
      {"screen #0, lower case", "h", "SCR00.HLP", "Screen #0"},
      {"screen #1", " H", "SCR01.HLP", "Screen # 1: General."},
      {"screen #2", " {PGUP}H", "SCR02.HLP", "Screen # 2: Modules"},
      {"screen #0, F1", "{F1}", "SCR00.HLP", "Screen #0"},
      {"screen #1, F1", " {F1}", "SCR01.HLP", "Screen # 1: General."},
      {"screen #2, F1", " {PGUP}{F1}", "SCR02.HLP", "Screen # 2: Modules"},
  };
  for (const HelpCase& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o = Play(c.keys + "{ESC}");
    ASSERT_GE(o.screens.size(), 3u) << o.Dump();
    const Screen& help = o.screens[o.screens.size() - 3];
    EXPECT_EQ(Trimmed(help.Row(1)), FirstHelpLine(Read(c.file))) << help.Rows(1, 25);
    EXPECT_NE(help.Row(25).find("PGDN : next (or first) page      Other key: return to programm"), std::string::npos);
    EXPECT_TRUE(o.screens[o.screens.size() - 2].Has(c.before)) << "the screen is back after the help";
  }
}

TEST_F(HelpBreakSession, NoticeOpensAtItsTopicAndItsContentsPageChoosesAnother) {
  struct NoticeCase {
    const char* name;
    std::string keys;
    const char* topic;
  };
  const NoticeCase cases[] = {
      {"screen #0", "N", "Practical hints"},
      {"screen #1", " N", "Practical hints"},
      {"screen #2 on a module", " {PGUP}{INS}{UP}N", "Graphics"},
      {"screen #3", " {PGUP}{INS}{UP}{PGUP}N", "Graphics"},
  };
  for (const NoticeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o = Play(c.keys);
    EXPECT_EQ(Trimmed(o.Last().Row(2)), c.topic) << o.Last().Rows(1, 25);
    EXPECT_NE(o.Last().Row(25).find("PGDN : next page      PGUP : previous page      HOME : contents    ESC"),
              std::string::npos);
  }

  Outcome contents = Play("N{HOME}");
  const Screen& page = contents.Last();
  EXPECT_TRUE(page.Has("Choose a number")) << page.Rows(1, 25);
  std::string third = Trimmed(page.Cols(3, 2, 34));
  EXPECT_EQ(Trimmed(page.Cols(3, 36, 37)), "3");
  ASSERT_FALSE(third.empty());
  Outcome chosen = Play("N{HOME}3{ENTER}");
  EXPECT_EQ(Trimmed(chosen.Last().Row(2)), third) << chosen.Last().Rows(1, 25);
  Outcome tooFar = Play("N{HOME}99{ENTER}");
  EXPECT_EQ(tooFar.Tones().size(), 1u) << "a number past the topics is refused";
  EXPECT_TRUE(tooFar.Last().Has("Choose a number"));
  Outcome left = Play("N{ESC}");
  EXPECT_TRUE(left.screens[left.screens.size() - 2].Has("Screen #0")) << "ESC leaves the notice";
  for (const char* keys : {"N{HOME}{ESC}", "N{HOME}9{LEFT}{ESC}", "N{HOME}99{ENTER}{ESC}"}) {
    SCOPED_TRACE(keys);
    Outcome fromContents = Play(keys);
    ASSERT_GE(fromContents.screens.size(), 2u);
    EXPECT_TRUE(fromContents.screens[fromContents.screens.size() - 2].Has("Screen #0"))
        << "ESC leaves the notice from its contents page too" << fromContents.Dump();
  }
}

struct CommentCase {
  const char* keys;                // typed in the comment editor
  std::vector<std::string> lines;  // comment lines 1.. of the saved canal (the rest empty)
};

TEST_F(HelpBreakSession, CommentEditedOnScreenTwoIsSavedWithTheCanal) {
  const CommentCase cases[] = {
      {"Hello{ENTER}World", {"Hello", "World"}},
      {"abc{ENTER}def{UP}{END}{DEL}", {"abcdef", ""}},
      {"one{ENTER}two{UP}{CTRL-Y}", {"two", ""}},
      {"abc{LEFT}{LEFT}X", {"aXbc"}},
      {"abc{BKSP}{HOME}Z", {"Zab"}},
      // LEFT from column 1 goes to column 80 of the line above; DEL there pulls one character up.
      {"ab{ENTER}cd{LEFT}{LEFT}{LEFT}{DEL}", {"ab" + std::string(77, ' ') + "c", "d"}},
  };
  for (const CommentCase& c : cases) {
    SCOPED_TRACE(c.keys);
    std::filesystem::remove(Path("STOCK/NOTE.CAN"));
    Outcome o = Play(std::string(" {PGUP}C") + c.keys + "{ESC}SNOTE{ENTER}{ENTER}xs");
    EXPECT_EQ(o.status, 3);
    std::string file = Read("STOCK/NOTE.CAN");
    std::string expected = "\r\n";  // no title
    for (int k = 0; k < 24; ++k) expected += (k < static_cast<int>(c.lines.size()) ? c.lines[k] : "") + "\r\n";
    expected += "256\r\n0\r\n";
    EXPECT_EQ(file, expected) << "an empty canal with its comment: 27 lines";
  }
  Outcome shown = Play(" {PGUP}CHello");
  EXPECT_EQ(shown.Last().Row(1), "Hello");
  EXPECT_NE(shown.Last().Row(25).find("HOME  END  CTRL y  DEL  BCKSP  ENTER  F1"), std::string::npos);
}

TEST_F(HelpBreakSession, CtrlCOpensTheBreakBoxWhoseAnswersEndOrAbandonTheRun) {
  const std::string box = "Return to DOS (d) or to beginning of session (b)";
  // At the pause prompt after the first module: "b" ends the run, screen #1 comes back.
  Outcome back = Play(kRunQpsk + "{CTRL-C}b");
  int asked = back.Find(box);
  ASSERT_GE(asked, 0) << back.Dump();
  EXPECT_TRUE(back.screens[asked].BeepedAt(100));
  EXPECT_NE(back.screens[asked].Row(15).find(box), std::string::npos) << back.screens[asked].Rows(13, 17);
  EXPECT_EQ(back.Find("Module # 2 ", asked), -1) << "no module runs after b";
  EXPECT_NE(back.Last().Row(3).find("Screen # 1: General."), std::string::npos) << back.Last().Rows(1, 25);
  EXPECT_EQ(back.status, 3);

  // "d" ends the program through the quit help, without writing the settings.
  Outcome quit = Play(kRunQpsk + "{CTRL-C}d{ENTER}");
  EXPECT_EQ(quit.status, 0) << quit.Dump();
  EXPECT_FALSE(Exists("RS.VAL"));

  // Another key beeps and asks again.
  Outcome again = Play(kRunQpsk + "{CTRL-C}xb");
  int second = again.Find(box, again.Find(box) + 1);
  ASSERT_GE(second, 0);
  EXPECT_TRUE(again.screens[second].BeepedAt(900));

  // On screen #1, with no run, "b" ends the program as "d" does.
  Outcome idle = Play(" {CTRL-C}b{ENTER}");
  EXPECT_EQ(idle.status, 0) << idle.Dump();
}

TEST_F(HelpBreakSession, CtrlCTypedDuringTheComputationReachesThePollOfTheRun) {
  // The key typed ahead must wait for the keys before it in the script, then go to a poll of the
  // run (the transform of the first filter polls the keyboard), not to the introduction screen.
  // The pause between modules is off: its prompt would discard the key typed ahead.
  const std::string box = "Return to DOS (d) or to beginning of session (b)";
  Outcome o = Play(" {DOWN}{RIGHT}" + kRunQpsk.substr(7) + "{POLL}{CTRL-C}b{ENTER}");
  int during = o.Find(box);
  ASSERT_GE(during, 0) << o.Dump();
  EXPECT_EQ(o.Find("Screen #0", during), -1) << "the box opened on the introduction screen";
  EXPECT_NE(o.screens[during].Row(2).find("Module # 2 "), std::string::npos)
      << "asked during the run: " << o.screens[during].Rows(1, 3);
  EXPECT_TRUE(o.Last().Has("Screen # 1: General.")) << o.Last().Rows(1, 25);
}

}  // namespace
