/*
 * Checks how module definitions become the library's tables. Dispatch with the action "BEGIN"
 * makes a module put its title, parameter count and definitions into the shared state S. The
 * parser cuts these into field tables, BuildLibrary keeps names, counts and defaults by entry, and
 * WriteModuleListing writes them out as text. Each module's answer replaces the one before it in
 * S, so the tests set the action first and read the answer straight after. Blank entries answer
 * "N" and group headers come back in the header string, and the loops over modules skip both.
 */
#include "library/library.h"

#include <gtest/gtest.h>

#include "base/basic_text.h"
#include "base/take_item.h"
#include "library/library_build.h"
#include "platform/frontend.h"
#include "platform/host_files.h"
#include "platform/scripted_frontend.h"
#include "state/state.h"
#include "support/scratch_dir.h"
#include "ui/console.h"

namespace {

// Literals holding this byte are cut right after it where a digit or a letter A to F follows,
// because a hex escape takes in every hex digit behind it: "\xB3" and "10" written in one piece
// would be read as the single escape \xB310.
const std::string kSep = "\xB3";

struct TakeCase {
  const char* text;
  const char* sep;
  const char* item;
  const char* rest;
};

TEST(DriverTakeItem, SplitsAtTheFirstSeparatorAfterLeadingOnes) {
  const TakeCase cases[] = {
      {"a,b", ",", "a", "b"},         {",,a,b,c", ",", "a", "b,c"},
      {"abc", ",", "", "abc"},     // no separator: text unchanged
      {",,,abc", ",", "", "abc"},  // leading separators are dropped even then
      {"abc,", ",", "abc", ""},       {"", ",", "", ""},
      {"14 2 3 ", " ", "14", "2 3 "}, {"x\xB3y\xB3z", "\xB3", "x", "y\xB3z"},
      {"a--b", "--", "a", "b"},  // a separator of two characters
  };
  for (const TakeCase& c : cases) {
    SCOPED_TRACE(c.text);
    // The stale value shows that the item is emptied, not left alone, when there is no separator
    // to cut at.
    std::string text = c.text, item = "stale";
    TakeItem(text, item, c.sep);
    EXPECT_EQ(item, c.item);
    EXPECT_EQ(text, c.rest);
  }
}

class DriverLibraryTest : public ::testing::Test {
 protected:
  // S and the console are shared by the tests, so each one starts from a reset of both.
  void SetUp() override {
    ResetState();
    ResetConsole();
  }
  // The tests set a frontend that is local to their own body, so the pointer is cleared before the
  // next test can use it.
  void TearDown() override { platform::SetFrontend(nullptr); }
};

struct DefinitionCase {
  const char* definition;
  const char* freqUnit;
  const char* label;
  int width;
  const char* type;
  const char* unit;
};

TEST_F(DriverLibraryTest, DefinitionsSplitIntoTheFieldTables) {
  // The expected units agree with six blanks put before the text and the last seven characters
  // kept: "dB" gives five blanks and dB, "kHz/ns UF" loses its first two characters, and the text
  // without separators keeps " at all". Labels lose their trailing blanks only, as "  Gain" shows.
  const DefinitionCase cases[] = {
      {"Value of time shift                   \xB3     \xB3"
       "10\xB3"
       "CHIF\xB3UT",
       "MHz", "Value of time shift", 10, "CHIF", "     ns"},
      {"no separator at all", "MHz", "", 0, "", " at all"},
      {"Bandwidth \xB3 1 \xB3 8 \xB3"
       "CHI+\xB3UF",
       "GHz", "Bandwidth", 8, "CHI+", "    GHz"},
      {"  Gain  \xB3 0 \xB3 6 \xB3"
       "CHIF\xB3"
       "dB",
       "MHz", "  Gain", 6, "CHIF", "     dB"},
      {"Shift in    time      frequency       \xB3 TIME\xB3 9\xB3"
       "FL12\xB3  ",
       "MHz", "Shift in    time      frequency", 9, "FL12", "       "},
      {"Rate\xB3"
       "1\xB3"
       "2.5\xB3"
       "ENT+\xB3UF/UT UF",
       "kHz", "Rate", 2, "ENT+", "z/ns UF"},  // halves to even; first UF/UT only
      {"Many\xB3"
       "1\xB3"
       "3.5\xB3"
       "CO02\xB3",
       "Hz", "Many", 4, "CO02", "      "},  // no unit: six blanks
  };
  for (const DefinitionCase& c : cases) {
    SCOPED_TRACE(c.definition);
    S.FreqUnit = c.freqUnit;
    ParseDefinition(3, c.definition);
    EXPECT_EQ(S.FieldLabel(3), c.label);
    EXPECT_EQ(S.FieldWidth(3), c.width);
    EXPECT_EQ(S.FieldType(3), c.type);
    EXPECT_EQ(S.FieldUnit(3), c.unit);
  }
}

TEST_F(DriverLibraryTest, ParseDefinitionsCoversTheModuleParametersOnly) {
  S.ParamCount = 2;
  S.Param(1) =
      "One\xB3"
      "1\xB3"
      "4\xB3"
      "CHIF\xB3UF";
  S.Param(2) =
      "Two\xB3"
      "2\xB3"
      "5\xB3"
      "ENT+\xB3UT";
  S.Param(3) =
      "Three\xB3"
      "3\xB3"
      "6\xB3"
      "DOS\xB3";
  // Slot 3 has a well-formed definition too, so only the count of 2 can keep the parser off it.
  S.FieldLabel(3) = "untouched";
  ParseDefinitions();
  EXPECT_EQ(S.FieldLabel(1), "One");
  EXPECT_EQ(S.FieldUnit(1), "    MHz");
  EXPECT_EQ(S.FieldWidth(2), 5);
  EXPECT_EQ(S.FieldUnit(2), "     ns");
  EXPECT_EQ(S.FieldLabel(3), "untouched");
}

TEST_F(DriverLibraryTest, DispatcherAnswersHeadersAndMissingNumbers) {
  const struct {
    int entry;
    const char* header;
  } headers[] = {{1, "@Utilities"}, {12, "@General purpose"}, {27, "@Digital"}, {40, "@Analog"}};
  for (const auto& h : headers) {
    SCOPED_TRACE(h.entry);
    // A header gives the same answer under an action meant for modules, and leaves that action in
    // place.
    S.Action = "COMPUTE";
    std::string exists = "?", header = "?";
    Dispatch(h.entry, exists, header);
    EXPECT_EQ(exists, "Y");
    EXPECT_EQ(header, h.header);
    EXPECT_EQ(S.Action, "COMPUTE");
  }
  // These are numbers below 1, blank rows inside the library, and 47 and above, past its last
  // entry.
  for (int entry : {-1, 0, 2, 11, 13, 26, 28, 39, 41, 47, 32767}) {
    SCOPED_TRACE(entry);
    std::string exists = "?", header = "?";
    Dispatch(entry, exists, header);
    EXPECT_EQ(exists, "N");
    EXPECT_EQ(header, "");
  }
}

// Every entry that is a module answers "BEGIN" with a title and well-formed definitions.
TEST_F(DriverLibraryTest, EveryModuleAnswersBeginWithItsDefinitions) {
  for (int entry = 1; entry <= State::LibCount; ++entry) {
    S.Action = "BEGIN";
    // An empty title and a count of -1 cannot pass for an answer that the module did not give.
    S.Title.clear();
    S.ParamCount = -1;
    std::string exists, header;
    Dispatch(entry, exists, header);
    if (exists == "N" || !header.empty()) continue;
    SCOPED_TRACE(entry);
    EXPECT_EQ(S.Action, "BEGIN");
    EXPECT_FALSE(S.Title.empty());
    EXPECT_GE(S.ParamCount, 0);
    EXPECT_LE(S.ParamCount, State::MaxParams);
  }
}

TEST_F(DriverLibraryTest, ConstructionFillsNamesCountsAndTrimmedDefaults) {
  // Entry 2 is blank, so the build has to empty what was left there.
  S.LibName(2) = "stale";
  S.LibParamCount(2) = 4;
  BuildLibrary();
  EXPECT_EQ(S.LibName(1), "@Utilities");
  EXPECT_EQ(S.LibName(12), "@General purpose");
  EXPECT_EQ(S.LibName(27), "@Digital");
  EXPECT_EQ(S.LibName(40), "@Analog");
  EXPECT_EQ(S.LibName(2), "");
  EXPECT_EQ(S.LibParamCount(2), 0);
  for (int entry = 1; entry <= State::LibCount; ++entry) {
    if (S.LibName(entry).empty() || S.LibName(entry)[0] == '@') continue;
    SCOPED_TRACE(S.LibName(entry));
    // "BEGIN" is sent again because S holds the answer of one module at a time; the table row is
    // compared with this new answer.
    S.Action = "BEGIN";
    std::string exists, header;
    Dispatch(entry, exists, header);
    EXPECT_EQ(S.LibName(entry), S.Title);  // with its "*" when it has one
    EXPECT_EQ(S.LibParamCount(entry), S.ParamCount);
    for (int p = 1; p <= S.ParamCount; ++p) {
      const std::string& def = S.Param(p);
      // The default is the text between the first two separators: in "Two\xB32\xB35" they stand at
      // 3 and 5, and substr(4, 1) gives "2". With no first separator the second stays npos as
      // well, and the default is empty.
      size_t first = def.find(kSep), second = first == std::string::npos ? first : def.find(kSep, first + 1);
      std::string expected = second == std::string::npos ? "" : def.substr(first + 1, second - first - 1);
      EXPECT_EQ(S.LibDefault(entry, p), Trim(expected)) << "parameter " << p;
    }
  }
}

// A run's start after a run before it: the library tables kept between runs are those a fresh
// build makes, whatever was written into them since (names, counts and defaults, of modules,
// headers and numbers without a module, set or emptied).
TEST_F(DriverLibraryTest, BuildingAgainRewritesWhatDiffersFromAFreshBuild) {
  BuildLibrary();
  // BuildLibrary writes into S itself, so the reference has to be a full copy.
  const State fresh = S;
  S.LibName(29) = "Digital modulator, a longer title than before";
  S.LibName(27) = "";
  S.LibName(2) = "*Not a module";
  S.LibParamCount(29) = 3;
  S.LibParamCount(2) = 4;
  S.LibDefault(29, 1) = "";
  // The last slot lies past the parameters this module has, so rebuilding must clear unused slots
  // too.
  S.LibDefault(29, State::MaxParams) = "10";
  S.LibDefault(2, 1) = "x";
  S.LibDefault(State::LibCount, State::MaxParams) = "last";
  ResetRunState();
  BuildLibrary();
  for (int entry = 0; entry <= State::LibCount; ++entry) {
    SCOPED_TRACE(entry);
    EXPECT_EQ(S.LibName(entry), fresh.LibName(entry));
    EXPECT_EQ(S.LibParamCount(entry), fresh.LibParamCount(entry));
    // Defaults are compared from entry 1 on, whereas names and counts are also compared at element
    // 0.
    for (int p = 1; entry >= 1 && p <= State::MaxParams; ++p)
      EXPECT_EQ(S.LibDefault(entry, p), fresh.LibDefault(entry, p)) << "parameter " << p;
  }
  EXPECT_EQ(S.LibName(29), "Digital modulator");
  EXPECT_EQ(S.LibName(2), "");
}

TEST_F(DriverLibraryTest, ShownTitleDropsOnlyALeadingStar) {
  EXPECT_EQ(ShownTitle("*TWT"), "TWT");
  EXPECT_EQ(ShownTitle("Graphics"), "Graphics");
  EXPECT_EQ(ShownTitle("a*b"), "a*b");
  EXPECT_EQ(ShownTitle(""), "");
}

// The listing expected for the modules of the library, built from what they answer at "BEGIN".
std::string ExpectedListing() {
  std::string text;
  for (int entry = 1; entry <= State::LibCount; ++entry) {
    S.Action = "BEGIN";
    std::string exists, header;
    Dispatch(entry, exists, header);
    if (exists == "N" || !header.empty()) continue;
    std::string title = S.Title[0] == '*' ? S.Title.substr(1) : S.Title;
    // A module with two parameters gives its title, then " 2 parameters", then its two trimmed
    // definitions, each after four blanks.
    text += title + "\r\n " + std::to_string(S.ParamCount) + " parameters\r\n";
    for (int p = 1; p <= S.ParamCount; ++p) text += "    " + Trim(S.Param(p)) + "\r\n";
  }
  return text;
}

TEST_F(DriverLibraryTest, ModuleListingIsWrittenFromTheDefinitions) {
  ScratchDir dir;
  platform::ScriptedFrontend keys("x");  // acknowledges "Writing file MODULE.TXT"
  platform::SetFrontend(&keys);
  EXPECT_EQ(WriteModuleListing(), 0);
  std::string bytes;
  ASSERT_TRUE(platform::ReadWholeFile("STOCK\\MODULE.TXT", bytes));
  // ExpectedListing dispatches the entries again and so changes S; it runs after the file has been
  // written and read.
  EXPECT_EQ(bytes, ExpectedListing());
  EXPECT_EQ(S.ColorFrame, 7);
  EXPECT_EQ(S.ColorKeys, 7);
  EXPECT_EQ(keys.KeysLeft(), 0u);
}

TEST_F(DriverLibraryTest, ModuleListingWithoutStockDirectoryFailsClearly) {
  ScratchDir dir;
  // std::filesystem::remove takes away a directory only when it is empty, so nothing may be
  // written to STOCK before this.
  std::filesystem::remove(dir.Path() / "STOCK");
  platform::ScriptedFrontend keys("xx");
  platform::SetFrontend(&keys);
  EXPECT_EQ(WriteModuleListing(), 1);
  EXPECT_FALSE(platform::FileExists("STOCK\\MODULE.TXT"));
  EXPECT_EQ(keys.KeysLeft(), 0u);  // both messages acknowledged
}

}  // namespace
