// Screens #0 and #1 of the real program: the introduction, the settings fields, RS.VAL written on
// "q" and read again at the next start, and settings files that hold nonsense.
#include <regex>

#include "e2e/e2e_fixture.h"

namespace {

using e2e::Outcome;
using e2e::Times;

// Keys from the start to the edit of screen #1's field k (1..9): leave screen #0, DOWN, ENTERs.
std::string ToField(int k) { return " {DOWN}" + Times(k - 1, "{ENTER}"); }
// Keys that validate the fields after field k, quit with "q" and leave the quit help.
std::string QuitAfter(int k) { return Times(8 - k, "{ENTER}") + "q{ENTER}{ENTER}"; }

const char kDefaultSettings[] =
    "14\r\n2\r\n3\r\n12\r\n1\r\n\"YES\"\r\n\"A\"\r\n\"LAST\"\r\n\"ns\"\r\n\"MHz\"\r\n\"\"\r\n\" 256\"\r\n\"\"\r\n";

class StartSession : public e2e::Session {};

TEST_F(StartSession, IntroductionScreenIsLaidOutToTheCharacterAndAKeyShowsTheSettings) {
  Outcome o = Play(" ");
  ASSERT_GE(o.screens.size(), 2u) << o.Dump();
  EXPECT_EQ(o.status, 3);
  // A copy, because its memory row is rewritten below before the comparison.
  e2e::Screen intro = o.screens[0];
  std::string memory = intro.Row(6);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(memory, m, std::regex("Available memory  ([0-9]+)  bytes")));
  EXPECT_GT(std::stoull(m[1]), 1000000u) << "the host's free memory";
  // The amount of free memory differs from host to host, and the padding before the frame changes
  // with its number of digits. Both are replaced by a fixed text so that the row can be compared
  // with the golden file. Row(6) counts from 1, rows[5] from 0.
  intro.rows[5] =
      std::regex_replace(memory, std::regex("memory  [0-9]+  bytes +\xE2\x95\x91"), "memory  #  bytes \xE2\x95\x91");
  e2e::ExpectRows(intro, Golden("screen0.txt"));
  EXPECT_NE(memory.find("bytes"), std::string::npos);

  const e2e::Screen& settings = o.screens[1];
  EXPECT_NE(settings.Row(3).find("Screen # 1: General."), std::string::npos);
  EXPECT_NE(settings.Row(13).find("The graphic card of your computer is a VGA"), std::string::npos);
  e2e::ExpectRows(settings, Golden("screen1_fields.txt"), 15);
  EXPECT_NE(settings.Row(5).find("Accustom yourself with the screens of TELVANOR :"), std::string::npos);
  EXPECT_NE(settings.Row(25).find("=next entry field    ENTER =computation    Help  Notice"), std::string::npos);
  EXPECT_FALSE(Exists("RS.VAL")) << "only quitting from screen #1 writes the settings";
}

TEST_F(StartSession, EscOnTheIntroductionEndsAtOnceWithoutSettings) {
  Outcome o = Play("{ESC}");
  // Leaving by ESC is a regular end with status 0, unlike the 3 of a script whose keys run out.
  EXPECT_EQ(o.status, 0) << o.Dump();
  EXPECT_EQ(o.screens.size(), 2u) << "the introduction and the exit screen";
  // Rows gives each row followed by a line feed, so 25 line feeds alone are 25 empty rows.
  EXPECT_EQ(o.Last().Rows(1, 25), std::string(25, '\n')) << "screen cleared";
  EXPECT_FALSE(Exists("RS.VAL"));
}

TEST_F(StartSession, QuitWritesTheThirteenSettingsLinesAndEndsThroughTheQuitHelp) {
  // Field 9 is the quit field: q with ENTER opens the quit help, and the last ENTER leaves it.
  Outcome o = Play(ToField(9) + "q{ENTER}{ENTER}");
  EXPECT_EQ(o.status, 0) << o.Dump();
  EXPECT_EQ(Read("RS.VAL"), kDefaultSettings);
  EXPECT_EQ(o.Last().Rows(1, 25), std::string(25, '\n'));
  EXPECT_TRUE(o.Tones().empty());
}

// One script for the N field. A refused entry leaves the cursor in the field, so a script can hold
// several attempts, of which the last is accepted.
struct NumberCase {
  const char* typed;       // keys typed into the N field
  const char* stored;      // line 12 of RS.VAL afterwards
  std::vector<int> beeps;  // tones, in hertz, in order
};

TEST_F(StartSession, NumberOfSamplesIsAPowerOfTwoFrom32To8192) {
  // Both limits are accepted, and the next powers of two beyond them, 16 and 16384, are refused
  // with 900 Hz, as is 100, which is no power of two. Zero sounds 400 Hz instead. ENTER alone
  // keeps the value shown.
  const NumberCase cases[] = {
      {"32{ENTER}", "\" 32\"", {}},
      {"8192{ENTER}", "\" 8192\"", {}},
      {"100{ENTER}64{ENTER}", "\" 64\"", {900}},
      {"16384{ENTER}4096{ENTER}", "\" 4096\"", {900}},
      {"16{ENTER}0{ENTER}1024{ENTER}", "\" 1024\"", {900, 400}},
      {"{ENTER}", "\" 256\"", {}},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.typed);
    // Without this the N stored by one case would be the start value of the next: the last case
    // expects 256 and would find 1024.
    std::filesystem::remove(Path("RS.VAL"));
    Outcome o = Play(ToField(7) + c.typed + QuitAfter(7));
    EXPECT_EQ(o.status, 0) << o.Dump();
    std::vector<std::string> lines = e2e::CrLfLines(Read("RS.VAL"));
    // The number of lines is checked first because the next line reads the twelfth by index.
    ASSERT_EQ(lines.size(), 13u) << Read("RS.VAL");
    EXPECT_EQ(lines[11], c.stored);
    std::vector<std::string> tones = o.Tones();
    ASSERT_EQ(tones.size(), c.beeps.size()) << o.Dump();
    for (size_t i = 0; i < tones.size(); ++i)
      EXPECT_EQ(tones[i].rfind(std::to_string(c.beeps[i]) + " Hz", 0), 0u) << tones[i];
  }
}

struct PathCase {
  const char* typed;     // keys typed into the path field (each attempt ends with ENTER)
  const char* stored;    // line 11 of RS.VAL
  int beeps;             // 900 Hz refusals
  bool invalidMessage;   // "Invalid path" shown
  const char* testFile;  // where the file TEST must be, "" when nowhere
};

TEST_F(StartSession, TemporaryPathMustEndWithASeparatorAndBeWritable) {
  std::filesystem::create_directory(Path("TMP"));
  // A path without a separator is refused with a tone, while a missing folder shows a message that
  // takes one more ENTER before the next attempt. A backslash is stored as typed and still leads
  // into the folder TMP. An empty path is accepted without a test file.
  const PathCase cases[] = {
      {"TMP/{ENTER}", "\"TMP/\"", 0, false, "TMP/TEST"},
      {"TMP\\{ENTER}", "\"TMP\\\"", 0, false, "TMP/TEST"},
      {"TMP{ENTER}TMP/{ENTER}", "\"TMP/\"", 1, false, "TMP/TEST"},
      {"NOWHERE/{ENTER}{ENTER}TMP/{ENTER}", "\"TMP/\"", 0, true, "TMP/TEST"},
      {"{ENTER}", "\"\"", 0, false, ""},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.typed);
    std::filesystem::remove(Path("RS.VAL"));
    // An accepted path leaves the file TEST in its folder; the one from the case before must go,
    // or it would satisfy the check below.
    std::filesystem::remove(Path("TMP/TEST"));
    Outcome o = Play(ToField(6) + c.typed + QuitAfter(6));
    EXPECT_EQ(o.status, 0) << o.Dump();
    std::vector<std::string> lines = e2e::CrLfLines(Read("RS.VAL"));
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[10], c.stored);
    EXPECT_EQ(static_cast<int>(o.Tones().size()), c.beeps) << o.Dump();
    EXPECT_EQ(o.Find("Invalid path") >= 0, c.invalidMessage);
    if (*c.testFile) {
      EXPECT_TRUE(Exists(c.testFile));
    }
    // A path to a missing folder must not create that folder.
    EXPECT_FALSE(Exists("NOWHERE"));
  }
}

// RIGHT moves a choice field to its next value. Choosing files closes the filter view field, so
// the third RIGHT already acts on the time unit; the lone ENTER passes the path. The closed field
// is stored as slashes. The micro sign is the single byte E6 in the file and the two bytes C2 B5
// on the screen.
TEST_F(StartSession, SettingsChangedAndQuitAreFoundAgainAtTheNextStart) {
  // Pause NO, files, µs, GHz, N 512.
  Outcome first =
      Play(ToField(1) + "{RIGHT}{ENTER}{RIGHT}{ENTER}{RIGHT}{ENTER}{RIGHT}{ENTER}{ENTER}512{ENTER}" + QuitAfter(7));
  ASSERT_EQ(first.status, 0) << first.Dump();
  EXPECT_EQ(
      Read("RS.VAL"),
      "14\r\n2\r\n3\r\n12\r\n1\r\n\"NO\"\r\n\"F\"\r\n\"///////\"\r\n\"\xE6s\"\r\n\"GHz\"\r\n\"\"\r\n\" 512\"\r\n\"\"\r\n");

  Outcome second = Play(" ");
  ASSERT_GE(second.screens.size(), 2u);
  const e2e::Screen& settings = second.screens[1];
  EXPECT_NE(settings.Row(15).find("Yes No......................    NO"), std::string::npos) << settings.Row(15);
  EXPECT_NE(settings.Row(16).find("a f...................   F"), std::string::npos) << settings.Row(16);
  EXPECT_NE(settings.Row(17).find(".....   ////  "), std::string::npos)
      << "filter view not editable with files: " << settings.Row(17);
  EXPECT_NE(settings.Row(18).find("s........   \xC2\xB5s"), std::string::npos) << settings.Row(18);
  EXPECT_NE(settings.Row(19).find("GHz.......   GHz"), std::string::npos) << settings.Row(19);
  EXPECT_NE(settings.Row(21).find("...............     512"), std::string::npos) << settings.Row(21);
}

// One content of RS.VAL and what the next start must show for it. An empty row end stands for an
// empty field.
struct BadSettingsCase {
  const char* name;
  std::string content;
  const char* frameAttribute;        // attribute of the top-left corner of screen #3's frame
  std::vector<const char*> rowEnds;  // text ending rows 15..21 (field values) on screen #1
};

TEST_F(StartSession, SettingsFileHoldingNonsenseFallsBackToTheDefaultsOfThoseValues) {
  // Each value falls back on its own: with N 100 the stored NO is kept while N returns to 256, and
  // a file cut after three lines keeps its colour 4. That colour is the low hexadecimal digit of
  // the frame attribute, so 14 gives 1e and 4 gives 14. The garbage is built with an explicit
  // length because a plain C string would end at its first null byte.
  const BadSettingsCase cases[] = {
      {"colour 99",
       "99\r\n2\r\n3\r\n12\r\n1\r\n\"YES\"\r\n\"A\"\r\n\"LAST\"\r\n\"ns\"\r\n\"MHz\"\r\n\"\"\r\n\" 512\"\r\n\"\"\r\n",
       "1e",
       {"YES", "A", "LAST", "ns", "MHz", "", "512"}},
      {"N 100",
       "14\r\n2\r\n3\r\n12\r\n1\r\n\"NO\"\r\n\"A\"\r\n\"LAST\"\r\n\"ns\"\r\n\"MHz\"\r\n\"\"\r\n\" 100\"\r\n\"\"\r\n",
       "1e",
       {"NO", "A", "LAST", "ns", "MHz", "", "256"}},
      {"binary garbage",
       std::string("\x01\xff\xfe zz\n\n,,,,\"\0\0\n", 15),
       "1e",
       {"YES", "A", "LAST", "ns", "MHz", "", "256"}},
      {"cut short", "4\r\n2\r\n3\r\n", "14", {"YES", "A", "LAST", "ns", "MHz", "", "256"}},
      {"gone path, unsafe canal",
       "14\r\n2\r\n3\r\n12\r\n1\r\n\"YES\"\r\n\"A\"\r\n\"LAST\"\r\n\"ps\"\r\n\"GHz\"\r\n\"NOWHERE/\"\r\n\" 1024\"\r\n\"../X\"\r\n",
       "1e",
       {"YES", "A", "LAST", "ps", "GHz", "", "1024"}},
      {"unknown words",
       "14\r\n2\r\n3\r\n12\r\n1\r\n\"MAYBE\"\r\n\"Q\"\r\n\"SOME\"\r\n\"yy\"\r\n\"zz\"\r\n\"\"\r\n\" 64\"\r\n\"\"\r\n",
       "1e",
       {"YES", "A", "LAST", "ns", "MHz", "", "64"}},
      {"empty file", "", "1e", {"YES", "A", "LAST", "ns", "MHz", "", "256"}},
  };
  for (const BadSettingsCase& c : cases) {
    SCOPED_TRACE(c.name);
    Write("RS.VAL", c.content);
    std::string before = Read("RS.VAL");
    Outcome o = Play(" ", "--attr-log");
    EXPECT_EQ(o.status, 3) << o.Dump();
    ASSERT_GE(o.screens.size(), 2u) << o.Dump();
    const e2e::Screen& settings = o.screens[1];
    EXPECT_EQ(settings.Attribute(1, 3), c.frameAttribute);
    for (int k = 0; k < 7; ++k) {
      std::string row = settings.Row(15 + k);
      // The frame character takes three bytes in UTF-8. Searching from byte 3 skips the left side
      // of the frame and finds the right one.
      std::string value = row.substr(0, row.find("\xE2\x95\x91", 3));  // up to the frame's right side
      while (!value.empty() && value.back() == ' ') value.pop_back();
      std::string expected = c.rowEnds[k];
      // An empty field shows nothing after its row of dots, so the last character left must be a
      // dot.
      if (expected.empty())
        EXPECT_EQ(value.back(), '.') << row;
      else
        EXPECT_EQ(value.substr(value.size() - expected.size()), expected) << row;
    }
    EXPECT_EQ(settings.Row(22).find("../X"), std::string::npos) << "a canal name that is no plain name is dropped";
    EXPECT_EQ(Read("RS.VAL"), before) << "a start never rewrites the settings";
    EXPECT_FALSE(Exists("NOWHERE"));
  }
}

}  // namespace

namespace {

TEST_F(StartSession, OpenStartsWithTheCanalLoadedAsScreenOneRestoresIt) {
  // Loaded before screen #1 shows: its name is the canal to restore, and the first ENTER asks
  // for the computation at once (nothing left to load).
  Outcome o = Play(" {ENTER}", "--open qpsk");
  EXPECT_EQ(o.status, 3) << o.Dump();  // the keys ran out in the confirmation box
  ASSERT_GE(o.screens.size(), 2u);
  EXPECT_NE(o.screens[1].Row(22).find("QPSK"), std::string::npos) << o.screens[1].Row(22);
  EXPECT_NE(o.Find("All parameters of the canal are OK"), -1) << o.Dump();
  EXPECT_EQ(o.Find("Loading file"), -1);
  // Without --open the same keys load the canal named in the field (here none): no such box.
  Outcome plain = Play(" {ENTER}");
  EXPECT_EQ(plain.screens[1].Row(22).find("QPSK"), std::string::npos);
}

TEST_F(StartSession, OpenOfACanalThatCannotBeOpenedIsRefusedBeforeAnyScreen) {
  struct Case {
    const char* args;
    const char* err;
  };
  // The last case stops before the end of its line because the check compares only the start of
  // the message.
  const Case cases[] = {
      {"--open NOSUCH --keys x", "telvanor: --open NOSUCH: there is no canal STOCK/NOSUCH.CAN\n"},
      {"--open ../QPSK --keys x",
       "telvanor: --open ../QPSK: a canal name is 1 to 8 letters or digits, without path or extension\n"},
      {"--open QPSK --run QPSK", "telvanor: option --open applies to the screens"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Outcome o = Run(c.args);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err.rfind(c.err, 0), 0u) << o.err;
    // No output at all shows that the refusal came before the first screen was drawn.
    EXPECT_TRUE(o.out.empty());
  }
}

}  // namespace
