// Screens #2 and #3 of the real program: building a canal from the library column, moving,
// scrolling, and the parameter screens with their defaults, refusals, skips and results page.
#include "e2e/e2e_fixture.h"

namespace {

using e2e::Outcome;
using e2e::Screen;
using e2e::Times;
using e2e::Trimmed;

// Library numbers of the modules used here.
constexpr int kGraphics = 3, kRaisedCosine = 14, kNoise = 24, kModulator = 29, kCoherent = 30;

const std::string kToEditor = " {PGUP}";

// Keys that insert the library entries in order at the canal cursor (the library cursor starts on
// entry 3), leaving the canal column active again.
std::string InsertAll(const std::vector<int>& entries) {
  std::string keys = "{TAB}";
  int at = kGraphics;
  for (int e : entries) {
    keys += e > at ? Times(e - at, "{DOWN}") : Times(at - e, "{UP}");
    keys += "{INS}";
    at = e;
  }
  return keys + "{TAB}";
}

// Titles shown in the canal column, from row 5 down to the first empty one.
std::vector<std::string> CanalTitles(const Screen& s) {
  std::vector<std::string> titles;
  for (int r = 5; r <= 21; ++r) {
    std::string title = Trimmed(s.Cols(r, 6, 39));
    if (title.empty()) break;
    titles.push_back(title);
  }
  return titles;
}

// Screen row of the cursor in the canal column (white on black) or the library column (inverse).
int CursorRow(const Screen& s, int column, const std::string& attribute) {
  for (int r = 5; r <= 21; ++r)
    if (s.Attribute(r, column) == attribute) return r;
  return 0;
}
int CanalCursorRow(const Screen& s) { return CursorRow(s, 10, "07"); }
int LibraryCursorRow(const Screen& s) { return CursorRow(s, 45, "71"); }

// Value shown in the field on row r of a parameter screen: what follows the label, its dots and
// the two blanks before the field, up to column 68.
std::string FieldValue(const Screen& s, int r) {
  std::string text = s.Cols(r, 5, 68);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  size_t gap = text.rfind("  ");
  return Trimmed(gap == std::string::npos ? text : text.substr(gap));
}

class CanalEditorSession : public e2e::Session {};

TEST_F(CanalEditorSession, EmptyEditorShowsTheLibraryColumnToTheCharacter) {
  Outcome o = Play(kToEditor, "--attr-log");
  EXPECT_EQ(o.status, 3);
  e2e::ExpectRows(o.Last(), Golden("screen2_empty.txt"));
  EXPECT_EQ(CanalCursorRow(o.Last()), 5);
  EXPECT_EQ(LibraryCursorRow(o.Last()), 7) << "on Graphics, the first module";
}

TEST_F(CanalEditorSession, SmallCanalShowsBothColumnsToTheCharacter) {
  Outcome o = Play(kToEditor + InsertAll({kModulator, kNoise, kCoherent}) + "{UP}", "--attr-log");
  e2e::ExpectRows(o.Last(), Golden("screen2_canal.txt"));
  EXPECT_EQ(CanalCursorRow(o.Last()), 7);
  EXPECT_EQ(LibraryCursorRow(o.Last()), 21) << "library scrolled down to Coherent demodulation";
}

struct EditCase {
  const char* name;
  std::string keys;  // after the editor has opened
  std::vector<std::string> titles;
  int cursorRow;
};

TEST_F(CanalEditorSession, InsertDeleteAndTabChangeTheCanalColumnAsExpected) {
  const EditCase cases[] = {
      {"insert into an empty canal", "{INS}", {"Graphics"}, 6},
      {"insert from the library column", "{TAB}{INS}", {"Graphics"}, 6},
      {"LEFT and RIGHT switch columns",
       "{RIGHT}" + Times(kRaisedCosine - kGraphics, "{DOWN}") + "{LEFT}{INS}",
       {"Raised cosine filter"},
       6},
      {"insert before a module", "{INS}{UP}" + InsertAll({kRaisedCosine}), {"Raised cosine filter", "Graphics"}, 6},
      {"delete a module", "{INS}{INS}{UP}{DEL}", {"Graphics"}, 6},
      {"delete the only module", "{INS}{UP}{DEL}", {}, 5},
      {"DEL on the free slot does nothing", "{INS}{DEL}{DEL}", {"Graphics"}, 6},
      {"DEL from the library column", "{INS}{INS}{UP}{TAB}{DEL}{TAB}", {"Graphics"}, 6},
      {"INS on a group header does nothing", "{TAB}{UP}{UP}{INS}{TAB}", {}, 5},
      {"INS on an empty library line does nothing", "{TAB}{UP}{INS}{TAB}", {}, 5},
      {"DOWN stops on the free slot", "{INS}{DOWN}{DOWN}{DOWN}", {"Graphics"}, 6},
      {"UP stops on the first row", "{INS}{UP}{UP}{UP}", {"Graphics"}, 5},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o = Play(kToEditor + c.keys, "--attr-log");
    EXPECT_EQ(o.status, 3);
    EXPECT_EQ(CanalTitles(o.Last()), c.titles) << o.Last().Rows(1, 25);
    EXPECT_EQ(CanalCursorRow(o.Last()), c.cursorRow);
    EXPECT_TRUE(o.Tones().empty());
  }
}

TEST_F(CanalEditorSession, CanalAndLibraryColumnsScrollPastTheirSeventeenRows) {
  Outcome filled = Play(kToEditor + Times(20, "{INS}"), "--attr-log");
  const Screen& s = filled.Last();
  EXPECT_EQ(Trimmed(s.Cols(5, 4, 39)), "5              Graphics");
  EXPECT_EQ(Trimmed(s.Cols(20, 4, 39)), "20             Graphics");
  EXPECT_EQ(Trimmed(s.Cols(21, 4, 39)), "21") << "the free slot after the 20th module";
  EXPECT_EQ(CanalCursorRow(s), 21);

  Outcome back = Play(kToEditor + Times(20, "{INS}") + Times(20, "{UP}"), "--attr-log");
  EXPECT_EQ(Trimmed(back.Last().Cols(5, 4, 5)), "1");
  EXPECT_EQ(CanalCursorRow(back.Last()), 5);

  Outcome again = Play(kToEditor + Times(20, "{INS}") + Times(20, "{UP}") + Times(30, "{DOWN}"), "--attr-log");
  EXPECT_EQ(Trimmed(again.Last().Cols(5, 4, 5)), "5") << "DOWN scrolls no further than the free slot";
  EXPECT_EQ(CanalCursorRow(again.Last()), 21);

  Outcome library = Play(kToEditor + "{TAB}" + Times(60, "{DOWN}"), "--attr-log");
  const Screen& l = library.Last();
  EXPECT_EQ(Trimmed(l.Cols(5, 42, 77)), "Coherent demodulation") << l.Rows(1, 25);
  EXPECT_EQ(Trimmed(l.Cols(15, 42, 77)), "Analog");
  EXPECT_EQ(LibraryCursorRow(l), 21) << "on entry 46, the last";
}

// Keys from the start to the parameter screen of the modulator in the canal modulator, noise,
// coherent demodulation.
std::string ToModulatorParameters() {
  return kToEditor + InsertAll({kModulator, kNoise, kCoherent}) + "{UP}{UP}{UP}{PGUP}";
}

TEST_F(CanalEditorSession, ParameterScreenShowsTheHelpBlockAndTheLibraryDefaultsWithSkips) {
  Outcome o = Play(ToModulatorParameters());
  const Screen& s = o.Last();
  EXPECT_EQ(Trimmed(s.Cols(2, 4, 5)), "1");
  EXPECT_EQ(Trimmed(s.Cols(3, 4, 79)), "Sequence generation and Digital modulation");
  EXPECT_EQ(Trimmed(s.Cols(5, 4, 79)), "Acronym 'no' in QAM and PM is for a classical QAM or PM");
  EXPECT_EQ(Trimmed(s.Cols(11, 4, 79)), "Parameters");
  const char* values[] = {"QAM", "NO", "/////", "4", "10", "16", "PSEU", "////////", "FLAT"};
  // The nine fields right under "Parameters", so that the row under them (the frame duration) stays
  // inside the frame.
  for (int k = 0; k < 9; ++k) EXPECT_EQ(FieldValue(s, 12 + k), values[k]) << s.Row(12 + k);
  EXPECT_EQ(Trimmed(s.Cols(16, 72, 79)), "MHz") << "unit of the symbol rate";
  EXPECT_NE(s.Row(25).find("=next field  \xE2\x86\x90 \xE2\x86\x92 =other modules    Notice  Comment."),
            std::string::npos)
      << s.Row(25);
  EXPECT_EQ(s.Row(25).find("Results"), std::string::npos) << "the modulator publishes no results";
}

TEST_F(CanalEditorSession, RefusedValueBeepsAndStaysUntilAnAcceptedOneIsKeptInTheCanal) {
  // Field 4 (levels): 3 is refused by the module, 8 accepted; then leave and come back.
  Outcome o =
      Play(ToModulatorParameters() + "{DOWN}{ENTER}{ENTER}3{ENTER}8{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{PGDN}{PGUP}");
  std::vector<std::string> tones = o.Tones();
  ASSERT_EQ(tones.size(), 1u) << o.Dump();
  EXPECT_EQ(tones[0].rfind("900 Hz", 0), 0u);
  int refused = o.Find("3           \xE2\x95\x91");  // the screen where the refused value stands
  EXPECT_GE(refused, 0);
  EXPECT_TRUE(o.screens[refused + 1].BeepedAt(900)) << "the beep follows the refused value";
  EXPECT_EQ(FieldValue(o.Last(), 15), "8") << o.Last().Rows(1, 25);
  EXPECT_NE(o.Last().Row(3).find("Sequence generation"), std::string::npos);
}

TEST_F(CanalEditorSession, ModuleAnswersSkipFollowingFieldsWithTheMark) {
  struct SkipCase {
    const char* keys;                 // on field 1
    std::vector<std::string> values;  // fields 1..3
  };
  const SkipCase cases[] = {
      {"{LEFT}{ENTER}", {"AM", "//////", "/////"}},
      {"{RIGHT}{ENTER}{ENTER}", {"PM", "//////", "K_2K"}},  // a skipped field comes back blank: first choice
      {"{ENTER}", {"QAM", "NO", "/////"}},
  };
  for (const SkipCase& c : cases) {
    SCOPED_TRACE(c.keys);
    Outcome o = Play(ToModulatorParameters() + "{DOWN}" + c.keys);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(FieldValue(o.Last(), 12 + k), c.values[k]) << o.Last().Rows(12, 15);
    EXPECT_TRUE(o.Tones().empty());
  }
}

TEST_F(CanalEditorSession, LeftAndRightWalkThroughTheCanalAndBeepAtItsEnds) {
  Outcome o = Play(ToModulatorParameters() + "{LEFT}{RIGHT}{RIGHT}{RIGHT}");
  ASSERT_GE(o.screens.size(), 5u);
  size_t n = o.screens.size() - 1;  // the last screen is the one logged at the exit
  const Screen& first = o.screens[n - 4];
  const Screen& second = o.screens[n - 3];
  const Screen& third = o.screens[n - 2];
  const Screen& stay = o.screens[n - 1];
  EXPECT_TRUE(first.BeepedAt(900)) << "LEFT at position 1";
  EXPECT_EQ(Trimmed(first.Cols(2, 4, 5)), "1");
  EXPECT_EQ(Trimmed(second.Cols(2, 4, 5)), "2");
  EXPECT_EQ(Trimmed(second.Cols(3, 4, 79)), "Gaussian noise");
  EXPECT_EQ(Trimmed(third.Cols(2, 4, 5)), "3");
  EXPECT_NE(third.Row(3).find("coherent demodulation"), std::string::npos) << third.Row(3);
  EXPECT_NE(third.Row(25).find("Results"), std::string::npos);
  EXPECT_TRUE(stay.BeepedAt(900)) << "RIGHT at the last position";
  EXPECT_EQ(Trimmed(stay.Cols(2, 4, 5)), "3");
}

TEST_F(CanalEditorSession, ResultsPageListsWhatTheCoherentDemodulationPublishes) {
  Outcome o = Play(ToModulatorParameters() + "{RIGHT}{RIGHT}R{ENTER}");
  int page = o.Find("Results given by that module, to be used by module 'Loop'");
  ASSERT_GE(page, 0) << o.Dump();
  const Screen& s = o.screens[page];
  EXPECT_EQ(s.Cols(2, 12, 68), "Results given by that module, to be used by module 'Loop'");
  EXPECT_TRUE(s.Has("1  Equivalent RF noise bandwidth"));
  EXPECT_TRUE(s.Has("7  RMS error, in %"));
  EXPECT_EQ(Trimmed(s.Row(25)), "Hit any key");
  EXPECT_NE(o.Last().Row(3).find("coherent demodulation"), std::string::npos) << "the parameter screen again";
  EXPECT_EQ(o.Last().Rows(13, 18), o.screens[page - 1].Rows(13, 18));
}

}  // namespace
