/*
 * Tests the help viewer by feeding it scripted keys and comparing the screens it shows, and tests
 * the notice index behind its topics. The front end here copies the text screen whenever a key is
 * about to be awaited, so screen k is the result of the first k keys. A test writes its files to a
 * scratch directory, installs the front end, runs the viewer and then reads the copies. MakeNotice
 * builds CONTENTS from the notice text itself, so that its positions fit.
 */
#include "ui/help_viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/frontend.h"
#include "platform/scripted_frontend.h"
#include "platform/text_screen.h"
#include "state/state.h"
#include "support/scratch_dir.h"
#include "ui/console.h"
#include "ui/notice_index.h"

namespace {

// Records the text of every screen shown when a key is awaited.
class CapturingFrontend : public platform::ScriptedFrontend {
 public:
  using ScriptedFrontend::ScriptedFrontend;
  std::vector<std::vector<std::string>> screens;
  // Rows count from 1 as on the screen while the string index counts from 0, so index 2 is column
  // 3. at() throws for a screen that was never shown.
  std::string Row(size_t screen, int row) const { return screens.at(screen).at(static_cast<size_t>(row - 1)); }

 protected:
  void BeforeWait() override {
    std::vector<std::string> rows;
    for (int r = 1; r <= 25; ++r) {
      std::string line;
      for (int c = 1; c <= 80; ++c) line += static_cast<char>(platform::Text().At(r, c).ch);
      rows.push_back(line);
    }
    screens.push_back(rows);
  }
};

// A scratch working directory, left again at the end of the test.
class InTempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetState();
    ResetConsole();
  }
  // Tests install a front end that is a local of their body, already destroyed here, so the
  // pointer has to be dropped before another test runs.
  void TearDown() override { platform::SetFrontend(nullptr); }
  void Write(const std::string& name, const std::string& text) { dir_.Write(name, text); }

  ScratchDir dir_;
};

using HelpFile = InTempDir;

TEST_F(HelpFile, PagesOf23LinesAndPgdnOnTheLastPageStartsAgain) {
  std::string text;
  for (int i = 1; i <= 30; ++i) text += (i == 5 ? "    indented " : "line ") + std::to_string(i) + "\r\n";
  Write("TEST.HLP", text);
  CapturingFrontend f("{PGDN}{PGDN}x");
  platform::SetFrontend(&f);
  Locate(7, 9);
  // The file was written as TEST.HLP; the lower-case name must find it too.
  HelpViewer("test.hlp");
  ASSERT_EQ(f.screens.size(), 3u);
  EXPECT_EQ(f.Row(0, 1).substr(2, 6), "line 1");
  EXPECT_EQ(f.Row(0, 5).substr(6, 10), "indented 5");  // leading blanks give the offset
  EXPECT_EQ(f.Row(0, 23).substr(2, 7), "line 23");
  EXPECT_EQ(f.Row(0, 25).substr(9, 27), "PGDN : next (or first) page");
  EXPECT_EQ(f.Row(1, 1).substr(2, 7), "line 24");
  EXPECT_EQ(f.Row(1, 8).substr(2, 7), std::string(7, ' '));
  EXPECT_EQ(f.Row(2, 1).substr(2, 6), "line 1");
  // The screen and the cursor are given back.
  EXPECT_EQ(CsrLin(), 7);
  EXPECT_EQ(Pos(), 9);
  EXPECT_EQ(CurrentBg(), S.ColorBack);
}

TEST_F(HelpFile, FirstLineStandsOutExceptOnThePlainIntroductionHelp) {
  Write("A.HLP", "Title\r\nbody\r\n");
  Write("SCR00.HLP", "Title\r\nbody\r\n");
  struct Case {
    const char* file;
    int titleFg, titleBg, bodyBg;
  };
  for (Case c : {Case{"A.HLP", 0, S.ColorWarn & 7, S.ColorFrame & 7}, Case{"SCR00.HLP", 7, 0, 0}}) {
    SCOPED_TRACE(c.file);
    // Look at the screen while the key is awaited.
    struct Peek : CapturingFrontend {
      using CapturingFrontend::CapturingFrontend;
      platform::Cell title, body;
      // Replaces the copying of whole screens, so f.screens stays empty here; the two cells are
      // kept instead because the copied text has no colours.
      void BeforeWait() override {
        title = platform::Text().At(1, 3);
        body = platform::Text().At(2, 3);
      }
    } f("x");
    platform::SetFrontend(&f);
    HelpViewer(c.file);
    EXPECT_EQ(f.title.fg, c.titleFg);
    EXPECT_EQ(f.title.bg, c.titleBg);
    EXPECT_EQ(f.body.bg, c.bodyBg);
  }
}

class Notice : public InTempDir {
 protected:
  // Topics "Alpha", "Beta" (25 lines: two pages), and `extra` more one-line topics.
  void MakeNotice(int extra) {
    std::string text = "Alpha\r\n=====\r\nalpha text\r\nBeta\r\n====\r\n";
    for (int i = 1; i <= 25; ++i) text += "beta " + std::to_string(i) + "\r\n";
    // The underline stays at six characters even for the seven of Topic10 and up, which must still
    // be taken as headings.
    for (int t = 1; t <= extra; ++t) text += "Topic" + std::to_string(t) + "\r\n======\r\nbody\r\n";
    Write("NOTICE.TXT", text);
    Write("CONTENTS", FormatContents(BuildNoticeIndex(text)));
  }
};

TEST_F(Notice, OpensAtTheTopicNamedOrAtTopicOne) {
  MakeNotice(0);
  struct Case {
    const char* name;
    const char* heading;
  };
  for (Case c : {Case{"Beta", "Beta"}, Case{"No such topic", "Alpha"}}) {
    SCOPED_TRACE(c.name);
    CapturingFrontend f("{ESC}");
    platform::SetFrontend(&f);
    HelpViewer(c.name);
    ASSERT_EQ(f.screens.size(), 1u);
    EXPECT_EQ(f.Row(0, 2).substr(2, std::string(c.heading).size()), c.heading);
    EXPECT_EQ(f.Row(0, 25).substr(0, 16), "PGDN : next page");
  }
}

TEST_F(Notice, PagesForwardAndBackAndPgupOnPageOneDoesNothing) {
  MakeNotice(0);
  CapturingFrontend f("{PGUP}{PGDN}{PGDN}{PGDN}{PGUP}{ESC}");
  platform::SetFrontend(&f);
  HelpViewer("Alpha");
  ASSERT_EQ(f.screens.size(), 6u);
  EXPECT_EQ(f.Row(0, 2).substr(2, 5), "Alpha");
  EXPECT_EQ(f.Row(1, 2).substr(2, 5), "Alpha");    // PGUP on page 1: nothing
  EXPECT_EQ(f.Row(2, 2).substr(2, 4), "Beta");     // page 2
  // Page 2 takes 20 lines: Beta, its underline and beta 1 to beta 18.
  EXPECT_EQ(f.Row(3, 2).substr(2, 7), "beta 19");  // page 3: the rest of Beta
  EXPECT_EQ(f.Row(4, 2).substr(2, 7), "beta 19");  // PGDN on the last page: nothing
  EXPECT_EQ(f.Row(5, 2).substr(2, 4), "Beta");     // PGUP: back to page 2
}

TEST_F(Notice, ContentsListsTopicsInTwoColumnsAndOpensTheChosenOne) {
  MakeNotice(23);  // 25 topics: topics 24 and 25 go to the right-hand column
  // HOME opens the contents; 99 is refused, then 24 is accepted, and ESC leaves the topic page.
  CapturingFrontend f("{HOME}99{ENTER}24{ENTER}{ESC}");
  platform::SetFrontend(&f);
  HelpViewer("Alpha");
  ASSERT_GE(f.screens.size(), 3u);
  const size_t contents = 1;
  EXPECT_EQ(f.Row(contents, 1).substr(1, 5), "Alpha");
  EXPECT_EQ(f.Row(contents, 1).substr(35, 1), "1");
  EXPECT_EQ(f.Row(contents, 1).substr(41, 7), "Topic22");  // topic 24
  EXPECT_EQ(f.Row(contents, 1).substr(75, 2), "24");
  EXPECT_EQ(f.Row(contents, 2).substr(41, 7), "Topic23");
  EXPECT_EQ(f.Row(contents, 24).substr(29, 15), "Choose a number");
  EXPECT_EQ(f.Row(f.screens.size() - 1, 2).substr(2, 7), "Topic22");
  bool refusedBeep = false;
  for (const auto& t : f.tones) refusedBeep |= t.hertz == 900;
  EXPECT_TRUE(refusedBeep);  // 99 is more than the number of topics
}

TEST_F(Notice, MissingOrDamagedIndexIsReportedNotFatal) {
  // This notice is 20 bytes long, so the position 999 in one of the entries lies past its end.
  Write("NOTICE.TXT", "Alpha\r\n=====\r\ntext\r\n");
  for (const char* contents : {"", "2\r\n1\r\n", "1\r\n1\r\n1\r\n999\r\nAlpha\r\n", "1\r\n1\r\n1E300\r\n1\r\nAlpha\r\n",
                               "1\r\n1\r\n1\r\n-1D+99\r\nAlpha\r\n"}) {
    SCOPED_TRACE(contents);
    // An empty entry writes no file, so it stands for a missing index as long as no earlier entry
    // has created CONTENTS.
    if (*contents) Write("CONTENTS", contents);
    CapturingFrontend f("x");
    platform::SetFrontend(&f);
    HelpViewer("Alpha");
    ASSERT_EQ(f.screens.size(), 1u);  // the message box, then back
    EXPECT_NE(f.Row(0, 13).find("CONTENTS"), std::string::npos);
  }
}

// Positions no file could reach are refused when read, instead of being cut to a long.
TEST(NoticeIndexParse, PositionsBeyondAnyFileMakeTheIndexMalformed) {
  // A position of 1E15 is still accepted and 1E16 is refused, so the limit lies between them.
  struct Case {
    const char* contents;
    bool accepted;
  } cases[] = {
      {"1\r\n1\r\n1\r\n1\r\nAlpha\r\n", true},      {"1\r\n1\r\n1000000000000000\r\n1\r\nAlpha\r\n", true},
      {"1\r\n1\r\n1E300\r\n1\r\nAlpha\r\n", false}, {"1\r\n1\r\n1\r\n-1D+99\r\nAlpha\r\n", false},
      {"1\r\n1\r\n1\r\n1E16\r\nAlpha\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contents);
    NoticeIndex index;
    EXPECT_EQ(ParseContents(c.contents, index), c.accepted);
  }
}

TEST(NoticeIndexBuild, PagesStartAtTopicsAndEvery20Lines) {
  std::string text = "Intro\n=====\n";
  for (int i = 0; i < 25; ++i) text += "l\n";
  text += "Next\n====\nx\n";
  NoticeIndex index = BuildNoticeIndex(text);
  ASSERT_EQ(index.names, (std::vector<std::string>{"Intro", "Next"}));
  EXPECT_EQ(index.topics, (std::vector<long>{1, 1 + 12 + 25 * 2}));
  // Intro has 27 lines, hence pages at 1 and 49, and Next starts its own page at 63 although the
  // page before it is not full.
  ASSERT_EQ(index.pages.size(), 3u);
  EXPECT_EQ(index.pages[1], 1 + 12 + 18 * 2);  // 20 lines: the heading, its underline and 18 lines
  NoticeIndex back;
  ASSERT_TRUE(ParseContents(FormatContents(index), back));
  EXPECT_EQ(back.pages, index.pages);
  EXPECT_EQ(back.topics, index.topics);
  EXPECT_EQ(back.names, index.names);
}

}  // namespace
