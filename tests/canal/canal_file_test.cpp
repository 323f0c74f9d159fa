/*
 * Checks how a canal is written to a text file and read back, using real files in a scratch
 * directory and the global state S. Tests fill S and write it, or compose the file's lines by
 * hand; Load then runs LoadCanal under a scripted frontend that answers message boxes and collects
 * the screens. Results are read from S, from `seen` or from the bytes on disk. The format goes by
 * line position (title, 24 comment lines, N, module count, then title, parameter count and values
 * of each module), so most damaged files are made by changing or dropping one line.
 */
#include "canal/canal_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "canal/test_library.h"
#include "library/library_build.h"
#include "platform/frontend.h"
#include "state/state.h"
#include "support/scratch_dir.h"
#include "support/screen_capture.h"
#include "ui/console.h"

namespace {

// Also keeps the screen at each pause (the title of a loaded canal is shown during one).
class LoadCapture : public ScreenCapture {
 public:
  using ScreenCapture::ScreenCapture;
  // The base call must stay: `pauses`, which a test compares with a list, is not filled here.
  void Sleep(double seconds) override {
    screens.push_back(ScreenText());
    ScreenCapture::Sleep(seconds);
  }
};

// Binary mode keeps CR LF as stored, which the layout test compares byte for byte. A file that
// cannot be opened gives an empty text.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(text.substr(start, at - start));
  // Text after the last CR LF counts as a line only if there is some, so a file that ends its last
  // line does not gain an empty one.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

class CanalFileTest : public ::testing::Test {
 protected:
  void SetUp() override { canal_test::ResetWithTestLibrary(); }
  // Clears the frontend even if an exception left Load before its own reset, as the capture object
  // lives on that method's stack.
  void TearDown() override { platform::SetFrontend(nullptr); }

  // Loads STOCK\<name>.CAN with `keys` for the message boxes; the screens seen are kept in `seen`.
  bool Load(const std::string& name, const std::string& keys = "{ENTER}{ENTER}{ENTER}") {
    LoadCapture f(keys);
    platform::SetFrontend(&f);
    bool ok = LoadCanal(name);
    // Must come before f goes out of scope, or the platform would keep a pointer to a dead object.
    platform::SetFrontend(nullptr);
    seen = f.Seen();
    pauses = f.pauses;
    return ok;
  }

  // A canal of the test library: Level meter, Test filter, Tone.
  static std::vector<std::string> GoodLines() {
    // Tests patch these lines by 0-based index, while messages count from 1. Index 0 is the title,
    // 1 to 24 the comment, 25 N, 26 the module count; Level meter takes 27 to 31, Test filter 32
    // to 35 and Tone 36 to 38. Inserting or removing a line shifts all that follow, so the tests'
    // indices must then be changed too.
    std::vector<std::string> lines = {"Damage test"};
    for (int k = 1; k <= 24; ++k) lines.push_back("c" + std::to_string(k));
    for (const char* l : {"256", "3", "\"Level meter\"", "3", "\"1\"", "\"2,3\"", "\"x\"", "\"Test filter\"", "2",
                          "\"4\"", "\"ALL\"", "\"Tone\"", "1", "\"440\""})
      lines.push_back(l);
    return lines;  // 39 lines
  }

  ScratchDir dir;
  // Replaced by each Load, like `pauses`, so both describe the latest load only.
  std::string seen;
  std::vector<double> pauses;
};

TEST_F(CanalFileTest, WritesTheExactLayoutWithCrLfAndTitlesWithoutStar) {
  S.CanalComment(1) = "Comment one";
  S.CanalComment(24) = "Comment last";
  S.CanalCount = 1;
  S.CanalModule(1) = 2;  // "*Level meter"
  S.CanalParam(1, 1) = "1";
  S.CanalParam(1, 2) = "0.5,2";
  S.CanalParam(1, 3) = "dB";
  // The module has three parameters, so the count line says 3 and this fourth value must not reach
  // the file.
  S.CanalParam(1, 4) = "not written";
  ASSERT_TRUE(WriteCanalFile("STOCK\\LAYOUT.CAN", "A title"));

  std::string expected = "A title\r\nComment one\r\n";
  // Empty comment lines are written too, as the reader finds N by its line position.
  for (int k = 2; k <= 23; ++k) expected += "\r\n";
  expected += "Comment last\r\n256\r\n1\r\n\"Level meter\"\r\n3\r\n\"1\"\r\n\"0.5,2\"\r\n\"dB\"\r\n";
  EXPECT_EQ(ReadBytes(dir.Path() / "STOCK" / "LAYOUT.CAN"), expected);
}

TEST_F(CanalFileTest, EmptyCanalHasTwentySevenLines) {
  S.N = 1024;
  ASSERT_TRUE(WriteCanalFile("STOCK\\EMPTY.CAN", ""));
  std::string bytes = ReadBytes(dir.Path() / "STOCK" / "EMPTY.CAN");
  std::vector<std::string> lines = SplitCrLf(bytes);
  // One title, 24 comment lines, N and the module count make 27, which puts N at index 25 and the
  // count at 26.
  ASSERT_EQ(lines.size(), 27u);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  EXPECT_EQ(lines[25], "1024");
  EXPECT_EQ(lines[26], "0");
}

TEST_F(CanalFileTest, SavedAndLoadedCanalIsIdentical) {
  S.CanalComment(1) = "First line of the comment";
  S.CanalComment(7) = std::string(80, 'x');
  S.CanalComment(24) = "  indented last line";
  struct Position {
    int entry;
    std::vector<std::string> values;
  };
  // Covers a repeated entry, all ten parameters, an empty value between others, a module without
  // values, and quotes inside a value, which must survive the quotes the file puts around it.
  const std::vector<Position> canal = {
      {2, {"1", "0.5,2", "dB"}},
      {26, {"1,2,3", "", "-4.5", "1D-4", "a b", "6", "7", "8", "9", "10"}},
      {13, {}},
      {11, {"say \"hi\"", "ALL"}},
      {2, {"3", "1,2", "W"}},
  };
  S.CanalCount = static_cast<int>(canal.size());
  for (int p = 1; p <= S.CanalCount; ++p) {
    S.CanalModule(p) = canal[p - 1].entry;
    for (size_t k = 0; k < canal[p - 1].values.size(); ++k)
      S.CanalParam(p, static_cast<int>(k) + 1) = canal[p - 1].values[k];
  }
  ASSERT_TRUE(WriteCanalFile("STOCK\\ROUND.CAN", "Round trip"));

  // The state is wiped so that whatever is found afterwards came from the file. The edited flag is
  // then set to show that a load clears it.
  ResetState();
  canal_test::SetUpTestLibrary();
  S.CanalEdited = true;
  ASSERT_TRUE(Load("ROUND"));
  EXPECT_FALSE(S.CanalEdited);
  EXPECT_EQ(S.CanalComment(1), "First line of the comment");
  EXPECT_EQ(S.CanalComment(7), std::string(80, 'x'));
  EXPECT_EQ(S.CanalComment(24), "  indented last line");
  EXPECT_EQ(S.CanalComment(2), "");
  ASSERT_EQ(S.CanalCount, static_cast<int>(canal.size()));
  for (int p = 1; p <= S.CanalCount; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(S.CanalModule(p), canal[p - 1].entry);
    for (int k = 1; k <= State::MaxParams; ++k) {
      // Parameters beyond the stored ones must come back empty, not with leftovers of another
      // position.
      std::string want = k <= static_cast<int>(canal[p - 1].values.size()) ? canal[p - 1].values[k - 1] : "";
      EXPECT_EQ(S.CanalParam(p, k), want) << "parameter " << k;
    }
  }
  EXPECT_EQ(seen.find("Modules not found"), std::string::npos);
}

TEST_F(CanalFileTest, LoadShowsTheTitleCentredDuringOneSecond) {
  dir.Write("STOCK/TITLED.CAN", JoinCrLf(GoodLines()));
  ASSERT_TRUE(Load("titled"));  // found whatever the case
  // Exactly one pause of one second: an undamaged file causes no other.
  ASSERT_EQ(pauses, std::vector<double>{1});
  // "Damage test" has 11 characters: it starts at column CINT(40 - 5.5) = 34.
  EXPECT_NE(seen.find(std::string(33, ' ') + "Damage test\n"), std::string::npos);
  EXPECT_EQ(S.CanalComment(24), "c24");
  EXPECT_EQ(S.CanalCount, 3);
  EXPECT_EQ(S.CanalModule(3), 41);
  EXPECT_EQ(S.CanalParam(1, 2), "2,3");
}

TEST_F(CanalFileTest, DifferentNWarnsWithBothNumbersAndKeepsN) {
  std::vector<std::string> lines = GoodLines();
  // Index 25 is N. A different value only brings a warning; the canal is loaded and the N in
  // memory stays.
  lines[25] = "512";
  dir.Write("STOCK/N512.CAN", JoinCrLf(lines));
  ASSERT_TRUE(Load("N512"));
  EXPECT_NE(seen.find("This canal has been saved with N =  512 and not 256"), std::string::npos);
  EXPECT_NE(seen.find("Modify N, or check parameters of every module"), std::string::npos);
  EXPECT_EQ(S.N, 256);
  EXPECT_EQ(S.CanalCount, 3);
}

TEST_F(CanalFileTest, LineFeedOnlyFilesAreRead) {
  std::string text;
  for (const std::string& l : GoodLines()) text += l + "\n";
  dir.Write("STOCK/UNIX.CAN", text);
  ASSERT_TRUE(Load("UNIX"));
  EXPECT_EQ(S.CanalCount, 3);
  EXPECT_EQ(S.CanalParam(3, 1), "440");
}

// Whatever ends its lines (CR LF, LF, CR, mixed, none after the last), a file gives the canal the
// CR LF file gives; CR CR LF is a line end and an empty line, which shifts what follows.
TEST_F(CanalFileTest, EveryLineEndGivesTheSameCanal) {
  std::vector<std::string> lines = GoodLines();
  // Longer than 80 characters, so the cut is also compared for each kind of line end.
  lines[3] = "a comment line reaching past the eightieth column, which is cut there when it is read again..";
  dir.Write("STOCK/CRLF.CAN", JoinCrLf(lines));
  ASSERT_TRUE(Load("CRLF"));
  // Flattens the loaded canal into one list, so a single comparison covers the title, comments,
  // entries and parameters.
  auto canalNow = [] {
    std::vector<std::string> c = {S.CanalTitle, std::to_string(S.CanalCount)};
    for (int k = 1; k <= 24; ++k) c.push_back(S.CanalComment(k));
    for (int p = 1; p <= S.CanalCount; ++p)
      for (int k = 1; k <= State::MaxParams; ++k) c.push_back(std::to_string(S.CanalModule(p)) + ":" + S.CanalParam(p, k));
    return c;
  };
  const std::vector<std::string> expected = canalNow();
  // Title and module count come first in the list, so index 4 is the third comment line, the
  // overlong one.
  ASSERT_EQ(expected[4].size(), 80u);
  const char* ends[] = {"\r", "\n", "\r\n"};
  struct Case {
    const char* what;
    std::function<std::string(size_t)> end;  // the end of line i
    bool lastEnded;
  };
  // No line of this file is empty, so in the mixed cases a CR end is never directly followed by an
  // LF end, which would read as one CR LF. The second mix starts one step later, giving each line
  // another end than the first.
  const Case cases[] = {
      {"CR", [](size_t) { return std::string("\r"); }, true},
      {"mixed", [&](size_t i) { return std::string(ends[i % 3]); }, true},
      {"mixed, the last line without an end", [&](size_t i) { return std::string(ends[(i + 1) % 3]); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += lines[i] + (i + 1 < lines.size() || c.lastEnded ? c.end(i) : "");
    dir.Write("STOCK/ENDS.CAN", text);
    ResetState();
    canal_test::ResetWithTestLibrary();
    ASSERT_TRUE(Load("ENDS"));
    EXPECT_EQ(canalNow(), expected);
  }
  std::vector<std::string> oneLess = lines;
  oneLess.erase(oneLess.begin() + 24);  // the last comment line
  std::string shifted = JoinCrLf(oneLess);
  shifted.replace(shifted.find("c1\r\n"), 4, "c1\r\r\n");  // an empty comment line instead, after c1
  dir.Write("STOCK/SHIFTED.CAN", shifted);
  ASSERT_TRUE(Load("SHIFTED"));
  EXPECT_EQ(S.CanalComment(1), "c1");
  EXPECT_EQ(S.CanalComment(2), "");
  EXPECT_EQ(S.CanalComment(3), "c2");
  EXPECT_EQ(S.CanalComment(4), lines[3].substr(0, 80));
  EXPECT_EQ(S.CanalComment(24), "c23");
  EXPECT_EQ(S.CanalCount, 3);
}

TEST_F(CanalFileTest, LastMatchingLibraryTitleWins) {
  // Test filter is also entry 11, so two entries now bear the title in the file and the later one
  // must be taken.
  S.LibName(39) = "Test filter";
  S.LibParamCount(39) = 2;
  dir.Write("STOCK/TWICE.CAN", JoinCrLf(GoodLines()));
  ASSERT_TRUE(Load("TWICE"));
  EXPECT_EQ(S.CanalModule(2), 39);
}

// A damaged file: what could be read is kept and the user is told; a file without a usable
// header is refused and the canal in memory stays as it was.
TEST_F(CanalFileTest, DamagedFilesAreReportedAndReadAsFarAsPossible) {
  struct Case {
    const char* what;
    // A negative number, as for the empty file, drops all lines.
    int keepLines;    // lines kept from the good file (0: all)
    int changedLine;  // 1-based line replaced by `text` (0: none)
    const char* text;
    bool loads;
    int count;            // CanalCount afterwards (when loaded)
    const char* message;  // shown to the user
  };
  const Case cases[] = {
      {"cut in the last values", 38, 0, "", true, 3, "File STOCK\\BAD.CAN is cut short: line 39 is missing"},
      {"cut after a title", 33, 0, "", true, 1, "line 34 is missing"},
      {"text for a parameter count", 0, 34, "two", true, 1, "line 34 holds text where a number belongs"},
      {"parameter count above 10", 0, 34, "11", true, 1, "line 34 gives 11 parameters, at most 10 are possible"},
      {"unknown module title", 0, 33, "\"Fancy filter\"", true, 2, "\"Fancy filter\" (position 2)"},
      {"text for N", 0, 26, "abc", false, 0, "line 26 holds text where a number belongs@It holds no canal"},
      {"text for the module count", 0, 27, "3x", false, 0, "line 27 holds text where a number belongs"},
      {"module count above 40", 0, 27, "41", false, 0, "gives 41 modules, at most 40 are possible"},
      {"cut in the comment", 20, 0, "", false, 0, "is cut short: line 21 is missing"},
      {"empty file", -1, 0, "", false, 0, "File STOCK\\BAD.CAN is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetState();
    canal_test::SetUpTestLibrary();
    // A recognisable canal, so a refused file can be seen to have left it alone and a loaded one
    // to have replaced it.
    S.CanalCount = 1;
    S.CanalModule(1) = 13;
    S.CanalComment(1) = "before";
    std::vector<std::string> lines = GoodLines();
    if (c.changedLine > 0) lines[static_cast<size_t>(c.changedLine - 1)] = c.text;
    if (c.keepLines > 0) lines.resize(static_cast<size_t>(c.keepLines));
    if (c.keepLines < 0) lines.clear();
    dir.Write("STOCK/BAD.CAN", JoinCrLf(lines));
    ASSERT_EQ(Load("BAD"), c.loads);
    std::string flat = seen;
    for (char& ch : flat)
      if (ch == '\n') ch = '@';
    if (c.loads) {
      EXPECT_EQ(S.CanalCount, c.count);
      EXPECT_EQ(S.CanalComment(1), "c1");
      EXPECT_NE(seen.find(c.message), std::string::npos) << seen;
    } else {
      EXPECT_EQ(S.CanalCount, 1);
      EXPECT_EQ(S.CanalModule(1), 13);
      EXPECT_EQ(S.CanalComment(1), "before");
      // Message lines are separate rows on screen; compare line by line.
      std::string message = c.message;
      // An '@' in the expected message separates two screen rows, each looked up by itself.
      // Without one, `at` is npos and substr(0, at) is the whole message.
      size_t at = message.find('@');
      EXPECT_NE(seen.find(message.substr(0, at)), std::string::npos) << seen;
      if (at != std::string::npos) {
        EXPECT_NE(seen.find(message.substr(at + 1)), std::string::npos);
      }
    }
  }
}

TEST_F(CanalFileTest, PositionsAfterADamagedOrUnknownOneKeepTheirValues) {
  std::vector<std::string> lines = GoodLines();
  lines[32] = "\"Fancy filter\"";
  dir.Write("STOCK/SKIP.CAN", JoinCrLf(lines));
  ASSERT_TRUE(Load("SKIP"));
  // The unknown module leaves no gap: Tone moves up from position 3 to 2, and its value 440 shows
  // that the two values of the skipped module were passed over correctly.
  ASSERT_EQ(S.CanalCount, 2);
  EXPECT_EQ(S.CanalModule(2), 41);
  EXPECT_EQ(S.CanalParam(2, 1), "440");

  lines = GoodLines();
  lines.resize(38);
  dir.Write("STOCK/CUT.CAN", JoinCrLf(lines));
  ASSERT_TRUE(Load("CUT"));
  ASSERT_EQ(S.CanalCount, 3);
  EXPECT_EQ(S.CanalModule(3), 41);
  EXPECT_EQ(S.CanalParam(3, 1), "1000");  // the value cut off: the module's default
  EXPECT_EQ(S.CanalParam(2, 2), "ALL");
}

// A position stored with fewer values than its module has takes the module's defaults for the
// others, and the load names the positions so completed.
TEST_F(CanalFileTest, MissingParameterValuesTakeTheModulesDefaults) {
  std::vector<std::string> lines = GoodLines();
  lines[28] = "1";  // Level meter: one value of three ("1")
  // Removes "2,3" and "x" to match the count of 1; left in place, they would be read where the
  // next title belongs.
  lines.erase(lines.begin() + 30, lines.begin() + 32);
  // With two lines gone, the count of Tone has moved from index 37 to 35, and pop_back then drops
  // its value.
  lines[35] = "0";  // Tone: none of its one
  lines.pop_back();
  dir.Write("STOCK/SHORT.CAN", JoinCrLf(lines));
  ASSERT_TRUE(Load("SHORT"));
  ASSERT_EQ(S.CanalCount, 3);
  const char* expected[3][3] = {{"1", "0.5,2", "dB"}, {"4", "ALL", ""}, {"1000", "", ""}};
  for (int p = 1; p <= 3; ++p)
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(S.CanalParam(p, k), expected[p - 1][k - 1]) << p << "," << k;
  EXPECT_NE(seen.find("Parameter values missing in STOCK\\SHORT.CAN"), std::string::npos) << seen;
  // Position 2 has both its values and must not be named.
  EXPECT_NE(seen.find("take the module's defaults at positions 1, 3"), std::string::npos) << seen;
  // Filling in defaults while loading does not count as an edit.
  EXPECT_FALSE(S.CanalEdited);

  // A whole file says nothing of the kind.
  dir.Write("STOCK/WHOLE.CAN", JoinCrLf(GoodLines()));
  ASSERT_TRUE(Load("WHOLE"));
  EXPECT_EQ(seen.find("Parameter values missing"), std::string::npos) << seen;
}

TEST_F(CanalFileTest, ValuesAreKeptAsTheScreenStoresThem) {
  // y/n and file-name fields hold capitals, whatever the file says; the rest stays as written.
  BuildLibrary();
  std::vector<std::string> lines = {"Case test"};
  for (int k = 1; k <= 24; ++k) lines.push_back("");
  for (const char* l : {"256", "3", "\"Limiter\"", "2", "\"-3\"", "\"n\"", "\"Power K\"", "5", "\"division\"",
                        "\"2\"", "\"y\"", "\"n\"", "\" y\"", "\"Filter defined point per point\"", "3",
                        "\"dummy\"", "\"n\"", "\"gd0\""})
    lines.push_back(l);
  dir.Write("STOCK/CASES.CAN", JoinCrLf(lines));
  ASSERT_TRUE(Load("CASES"));
  ASSERT_EQ(S.CanalCount, 3);
  // " y" loses its blank as well as becoming a capital, and the file name becomes DUMMY.
  // "division" and "gd0" are fields of other kinds and keep their small letters.
  const std::vector<std::vector<std::string>> expected = {
      {"-3", "N"}, {"division", "2", "Y", "N", "Y"}, {"DUMMY", "N", "gd0"}};
  for (int p = 1; p <= 3; ++p)
    for (size_t k = 0; k < expected[p - 1].size(); ++k)
      EXPECT_EQ(S.CanalParam(p, static_cast<int>(k) + 1), expected[p - 1][k]) << p << "," << k + 1;
}

TEST_F(CanalFileTest, RefusedNamesAndMissingFilesLoadNothing) {
  // A good canal one level above STOCK: if a name with ".." were followed, the load would succeed
  // and the count become 3.
  dir.Write("X.CAN", JoinCrLf(GoodLines()));
  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"..\\X", "Canal name refused: ..\\X"},
      {"../X", "Canal name refused: ../X"},
      {"A.B", "Canal name refused: A.B"},
      {"TOOLONGNM", "Canal name refused: TOOLONGNM"},
      {"", "Canal name refused"},
      {"NOFILE", "File STOCK\\NOFILE.CAN not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    S.CanalCount = 0;
    // One ENTER, for the single message box each of these loads should show.
    EXPECT_FALSE(Load(c.name, "{ENTER}"));
    EXPECT_NE(seen.find(c.message), std::string::npos) << seen;
    EXPECT_EQ(S.CanalCount, 0);
  }
}

TEST_F(CanalFileTest, WriteFailsWithoutLeavingAFile) {
  // Without the directory the file cannot be created; the writer must answer false and not create
  // the directory itself.
  std::filesystem::remove_all(dir.Path() / "STOCK");
  EXPECT_FALSE(WriteCanalFile("STOCK\\NODIR.CAN", "t"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "STOCK"));
}

TEST_F(CanalFileTest, WriteKeepsTheMailbox) {
  // One module is needed so that the writer goes through its title and parameters. The values set
  // below differ from those of entry 11, which has two parameters, so any of them overwritten and
  // not restored would show.
  S.CanalCount = 1;
  S.CanalModule(1) = 11;
  S.Action = "EXCEPT";
  S.Title = "Mine";
  S.ParamCount = 4;
  S.Param(1) = "kept";
  ASSERT_TRUE(WriteCanalFile("STOCK\\MAIL.CAN", ""));
  EXPECT_EQ(S.Action, "EXCEPT");
  EXPECT_EQ(S.Title, "Mine");
  EXPECT_EQ(S.ParamCount, 4);
  EXPECT_EQ(S.Param(1), "kept");
}

}  // namespace
