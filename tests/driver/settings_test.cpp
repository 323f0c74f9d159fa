/*
 * Checks how the program's settings are set, validated, stored and read back. Values reach the
 * shared record S from the defaults, the command line and the file RS.VAL, and a bad value in the
 * file leaves what S already held. Tests therefore call DefaultSettings before they apply a line
 * or a file, and often compare whole states through SettingsFileText. The other tests cover the
 * path test, the adapter probe and the plot geometry, which also work on S or on the test
 * directory.
 */
#include "driver/rs_val.h"

#include "driver/settings.h"
#include "driver_fixture.h"
#include "graphics/adapter.h"
#include "platform/host_files.h"

namespace {

using DriverSettingsTest = DriverTest;

TEST_F(DriverSettingsTest, DefaultsOfAFirstStart) {
  // Values other than the defaults, so that the call has something to undo.
  S.N = 1024;
  S.Pause = "NO";
  S.CanalToRestore = "OLD";
  DefaultSettings();
  EXPECT_EQ(S.N, 256);
  EXPECT_EQ(S.TimeUnit, "ns");
  EXPECT_EQ(S.FreqUnit, "MHz");
  EXPECT_EQ(S.Ut, 1e-9);
  EXPECT_EQ(S.Uf, 1e6);
  EXPECT_EQ(S.Pause, "YES");
  EXPECT_EQ(S.Storage, "A");
  EXPECT_EQ(S.FilterView, "LAST");
  EXPECT_EQ(S.TempPath, "");
  EXPECT_EQ(S.CanalToRestore, "");
  EXPECT_EQ((std::vector<int>{S.ColorFrame, S.ColorKeys, S.ColorTitle, S.ColorWarn, S.ColorBack}),
            (std::vector<int>{14, 2, 3, 12, 1}));
  // The default colours depend on the adapter already in S: 3, the Hercules card, gets only 7, 15
  // and 0. The adapter must therefore be set before the call.
  S.Adapter = 3;
  DefaultSettings();
  EXPECT_EQ((std::vector<int>{S.ColorFrame, S.ColorKeys, S.ColorTitle, S.ColorWarn, S.ColorBack}),
            (std::vector<int>{7, 7, 15, 15, 0}));
}

TEST_F(DriverSettingsTest, NIsAPowerOfTwoFrom32To8192) {
  for (int n : {32, 64, 256, 1024, 8192}) EXPECT_TRUE(IsValidN(n)) << n;
  // Being a power of two is not enough: 16 and 16384 are refused by the range. 0 has to be refused
  // explicitly, since a bare n & (n - 1) test would let it pass.
  for (int n : {0, -32, 1, 16, 31, 33, 100, 255, 257, 9000, 16384, 32767, -32768}) EXPECT_FALSE(IsValidN(n)) << n;
}

TEST_F(DriverSettingsTest, UnitFactors) {
  const struct {
    const char* unit;
    // The micro sign is the single byte E6 of the DOS character set; the spelling "us" is refused
    // below.
    double factor;
  } times[] = {{"ps", 1e-12}, {"ns", 1e-9}, {"\xE6s", 1e-6}, {"ms", 1e-3}, {"s", 1}},
    freqs[] = {{"Hz", 1}, {"kHz", 1e3}, {"MHz", 1e6}, {"GHz", 1e9}};
  for (const auto& t : times) {
    double f = 0;
    EXPECT_TRUE(TimeUnitFactor(t.unit, f));
    EXPECT_EQ(f, t.factor) << t.unit;
  }
  for (const auto& t : freqs) {
    double f = 0;
    EXPECT_TRUE(FreqUnitFactor(t.unit, f));
    EXPECT_EQ(f, t.factor) << t.unit;
  }
  // A refused unit returns false and leaves the output as it was, so the caller's old factor
  // survives. Case matters too: "mhz" is not "MHz".
  double kept = 42;
  EXPECT_FALSE(TimeUnitFactor("us", kept));
  EXPECT_FALSE(FreqUnitFactor("mhz", kept));
  EXPECT_FALSE(FreqUnitFactor("", kept));
  EXPECT_EQ(kept, 42);
}

TEST_F(DriverSettingsTest, CommandLineItemsCountOnlyWhenABlankFollows) {
  const struct {
    const char* line;
    // In the order frame, keys, title, warning, background.
    std::vector<int> colours;
    float beep;
  } cases[] = {
      {"", {14, 2, 3, 12, 1}, 3},
      {"15 4 5 6 0 2 ", {15, 4, 5, 6, 0}, 2},
      {"15 4 5 6 0 2", {15, 4, 5, 6, 0}, 0},  // the last item has no blank after it
      {"9", {0, 0, 0, 0, 0}, 0},              // so a lone number reads as empty: colour 0
      {"0 ", {0, 0, 0, 0, 0}, 0},
      {"  7   8 ", {7, 8, 0, 0, 0}, 0},
      {"99 -1 abc 3 3 -5 ", {14, 2, 0, 3, 3}, 3},  // out-of-range colours and beep keep their values
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    DefaultSettings();
    // An empty line changes nothing, but once there is an item, the missing ones read as 0: "  7
    // 8 " gives 7 and 8, then three zeros and beep 0. In the last case 99 and -1 keep 14 and 2,
    // "abc" reads as 0, and -5 keeps the beep of 3.
    ApplyCommandLine(c.line);
    EXPECT_EQ((std::vector<int>{S.ColorFrame, S.ColorKeys, S.ColorTitle, S.ColorWarn, S.ColorBack}), c.colours);
    EXPECT_EQ(S.BeepLength, c.beep);
  }
}

TEST_F(DriverSettingsTest, TemporaryPathTestCreatesTheFileTest) {
  std::filesystem::create_directory(dir->Path() / "TMP");
  // The test works by creating the file, which stays there afterwards.
  EXPECT_TRUE(TestTempPath("TMP\\"));
  EXPECT_TRUE(std::filesystem::exists(dir->Path() / "TMP" / "TEST"));
  EXPECT_TRUE(TestTempPath("TMP/"));
  EXPECT_TRUE(TestTempPath(""));
  // A missing directory is refused, not created.
  EXPECT_FALSE(TestTempPath("NOWHERE\\"));
  EXPECT_TRUE(EndsWithSeparator("TMP\\"));
  EXPECT_TRUE(EndsWithSeparator("TMP/"));
  // An empty path needs no separator, which lets the default path pass.
  EXPECT_TRUE(EndsWithSeparator(""));
  EXPECT_FALSE(EndsWithSeparator("TMP"));
}

TEST_F(DriverSettingsTest, GeometryOfThePlotMode) {
  const struct {
    int mode;
    // In the order width, height, text rows, character width, character height. Rows times
    // character height give the height, as in 43 * 8 = 344, except for Hercules, where 25 * 14 =
    // 350 exceeds 348 by two. Mode 0 gets the CGA geometry but no name.
    GraphGeometryValues g;
    const char* name;
  } cases[] = {
      {2, {640, 200, 25, 8, 8}, "CGA"},           {3, {720, 348, 25, 9, 14}, "HERCULES"},
      {4, {640, 400, 25, 8, 16}, "ATT-OLIVETTI"}, {9, {640, 344, 43, 8, 8}, "EGA"},
      {11, {640, 480, 60, 8, 8}, "VGA"},          {0, {640, 200, 25, 8, 8}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    S.GraphMode = c.mode;
    // Reads the mode from S.GraphMode, whereas AdapterName takes it as an argument.
    GraphGeometryValues g = GraphGeometry();
    EXPECT_EQ((std::vector<int>{g.width, g.height, g.textRows, g.charWidth, g.charHeight}),
              (std::vector<int>{c.g.width, c.g.height, c.g.textRows, c.g.charWidth, c.g.charHeight}));
    EXPECT_EQ(AdapterName(c.mode), c.name);
  }
}

TEST_F(DriverSettingsTest, AdapterIsTheLastModeThatCanBeSet) {
  const struct {
    std::vector<int> available;
    bool found;
    // The two can differ: with every mode available the adapter is 11 but plots use 9. With only 2
    // and 11, both are 11.
    int adapter, graphMode;
  } cases[] = {
      {{2, 3, 4, 9, 11}, true, 11, 9},
      {{2, 11}, true, 11, 11},
      {{2, 3}, true, 3, 3},
      {{9}, true, 9, 9},
      {{}, false, 11, 9},  // nothing set: the record keeps what it had
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.adapter);
    // Brings back adapter 11 and graph mode 9. Without it the last case would find the 9 and 9 of
    // the case before.
    ResetState();
    platform::Graphics().SetAvailableModes(c.available);
    EXPECT_EQ(ProbeAdapters(), c.found);
    EXPECT_EQ(S.Adapter, c.adapter);
    EXPECT_EQ(S.GraphMode, c.graphMode);
    // Probing switches modes, so it has to end back in text mode, both on the device and in the
    // record.
    EXPECT_EQ(platform::Graphics().Mode(), 0);
    EXPECT_EQ(S.ScreenMode, 0);
  }
}

TEST_F(DriverSettingsTest, SettingsFileHasThirteenLinesInItsLayout) {
  S.Pause = "NO";
  S.TimeUnit = "\xE6s";
  S.TempPath = "TMP\\";
  // N is stored as a quoted string with a leading blank, while the five colours are bare numbers.
  S.N = 1024;
  S.CanalToRestore = "QPSK";
  EXPECT_EQ(
      SettingsFileText(),
      "14\r\n2\r\n3\r\n12\r\n1\r\n\"NO\"\r\n\"A\"\r\n\"LAST\"\r\n\"\xE6s\"\r\n\"MHz\"\r\n\"TMP\\\"\r\n\" 1024\"\r\n"
      "\"QPSK\"\r\n");
}

TEST_F(DriverSettingsTest, SettingsFileRoundTrip) {
  // Reading checks that the stored path exists, so without this directory TMP/ would fall back to
  // the empty default.
  std::filesystem::create_directory(dir->Path() / "TMP");
  S.ColorFrame = 15;
  S.ColorKeys = 0;
  S.ColorTitle = 9;
  S.ColorWarn = 4;
  S.ColorBack = 7;
  S.Pause = "NO";
  S.Storage = "F";
  // The slashes belong to storage "F"; with arrays this value is refused.
  S.FilterView = "///////";
  S.TimeUnit = "ps";
  S.FreqUnit = "GHz";
  S.TempPath = "TMP/";
  S.N = 8192;
  // Mixed case has to come back unchanged, because reading does not turn the name into capitals.
  S.CanalToRestore = "My_CAN1";
  ASSERT_TRUE(WriteSettingsFile());
  const std::string written = SettingsFileText();
  // Wipes the values just written, so that a match can only come from the file.
  DefaultSettings();
  ASSERT_TRUE(ReadSettingsFile());
  EXPECT_EQ(SettingsFileText(), written);
  // The file holds only the unit names; the factors are derived from them on reading.
  EXPECT_EQ(S.Ut, 1e-12);
  EXPECT_EQ(S.Uf, 1e9);
}

TEST_F(DriverSettingsTest, MissingSettingsFileKeepsTheDefaults) {
  DefaultSettings();
  const std::string defaults = SettingsFileText();
  EXPECT_FALSE(ReadSettingsFile());
  EXPECT_EQ(SettingsFileText(), defaults);
}

// The runs of a list find the settings the list found at its first run; outside a list every read
// looks at the file as it is now.
TEST_F(DriverSettingsTest, ARunListReadsTheSettingsFileOnce) {
  // Builds the text through S itself, so S is left holding n and the defaults must be set again
  // before a read.
  auto withN = [](int n) {
    DefaultSettings();
    S.N = n;
    return SettingsFileText();
  };
  const std::string at512 = withN(512), at1024 = withN(1024);
  {
    // The first read within this object's lifetime settles the result for the later ones, even
    // when it found no file.
    SettingsReadOnce list;
    DefaultSettings();
    EXPECT_FALSE(ReadSettingsFile());  // none yet: none for the whole list
    dir->Write("RS.VAL", at512);
    EXPECT_FALSE(ReadSettingsFile());
    EXPECT_EQ(S.N, 256);
  }
  {
    SettingsReadOnce list;
    // The first run reads the 512 left by the block above. The file then changes to 1024, but runs
    // 2 and 3 still get 512.
    for (int run = 1; run <= 3; ++run) {
      DefaultSettings();
      EXPECT_TRUE(ReadSettingsFile());
      EXPECT_EQ(S.N, 512) << "run " << run;
      dir->Write("RS.VAL", at1024);
    }
  }
  // The list has ended with its block, so this read sees the file's current 1024.
  DefaultSettings();
  EXPECT_TRUE(ReadSettingsFile());
  EXPECT_EQ(S.N, 1024);
}

// Each bad line of an otherwise good file falls back to the value it would replace.
TEST_F(DriverSettingsTest, BadValuesFallBackToTheDefault) {
  // Apart from storage and path, the good values differ from the defaults, so a line that fell
  // back by mistake would show.
  const char* good[13] = {"15",      "4",      "5",       "6",    "0",        "\"NO\"",  "\"A\"",
                          "\"ALL\"", "\"ps\"", "\"GHz\"", "\"\"", "\" 512\"", "\"QPSK\""};
  const struct {
    int line;  // 1..13
    const char* bad;
    const char* why;
  } cases[] = {
      {1, "16", "colour above 15"},
      {2, "-1", "negative colour"},
      {3, "abc", "colour that is no number"},
      {4, "", "empty colour"},
      {5, "3.5", "colour with decimals"},
      {6, "\"MAYBE\"", "pause choice"},
      {7, "\"X\"", "storage choice"},
      {8, "\"SOME\"", "filter view choice"},
      {8, "\"///////\"", "filter view of files mode in arrays mode"},
      {9, "\"us\"", "time unit"},
      {10, "\"mhz\"", "frequency unit"},
      {11, "\"NOWHERE\\\"", "path that does not exist"},
      {11, "\"TMP\"", "path without separator"},
      {12, "\" 100\"", "N not a power of two"},
      {12, "\" 16384\"", "N above 8192"},
      {12, "\" 16\"", "N below 32"},
      {12, "\"\"", "empty N"},
      {13, "\"..\\X\"", "canal name with a path"},
      {13, "\"TOOLONGNAME\"", "canal name over 8"},
  };
  // TMP exists, so "TMP" can be refused only for its missing separator.
  std::filesystem::create_directory(dir->Path() / "TMP");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::string text;
    // Line numbers count from 1 and the array from 0, hence i + 1.
    for (int i = 0; i < 13; ++i) text += std::string(i + 1 == c.line ? c.bad : good[i]) + "\n";
    DefaultSettings();
    const std::string defaults = SettingsFileText();
    ApplySettingsText(text);
    // Compare line by line: only the bad line keeps the default.
    std::vector<std::string> got = platform::SplitLines(SettingsFileText());
    std::vector<std::string> def = platform::SplitLines(defaults);
    std::string goodText;
    for (int i = 0; i < 13; ++i) goodText += std::string(good[i]) + "\n";
    // The good text is applied to the same record, so this must wait until the result with the bad
    // line has been copied.
    DefaultSettings();
    ApplySettingsText(goodText);
    std::vector<std::string> all = platform::SplitLines(SettingsFileText());
    for (int i = 0; i < 13; ++i) {
      const bool isBad = i + 1 == c.line;
      EXPECT_EQ(got[static_cast<size_t>(i)], isBad ? def[static_cast<size_t>(i)] : all[static_cast<size_t>(i)])
          << "line " << i + 1;
    }
  }
}

TEST_F(DriverSettingsTest, FilesModeHidesTheFilterView) {
  // Eight lines are enough: the settings of the absent ones stay. "ALL" is valid for arrays, but
  // storage "F" replaces it with slashes.
  ApplySettingsText("14\n2\n3\n12\n1\n\"YES\"\n\"F\"\n\"ALL\"\n");
  EXPECT_EQ(S.Storage, "F");
  EXPECT_EQ(S.FilterView, "///////");
}

TEST_F(DriverSettingsTest, DamagedSettingsFilesNeverBreakTheProgram) {
  const struct {
    const char* why;
    // A std::string rather than a char pointer, because one case contains zero bytes and needs its
    // length of 11 given.
    std::string bytes;
    int n;
    const char* pause;
  } cases[] = {
      {"cut short", "15\r\n4\r\n5\r\n", 256, "YES"},
      {"LF line ends", "15\n4\n5\n6\n0\n\"NO\"\n\"A\"\n\"ALL\"\n\"ns\"\n\"MHz\"\n\"\"\n\" 64\"\n\"\"\n", 64, "NO"},
      {"not text", std::string("\x00\xFF\x01\x02\r\n\x1B[2J\x00", 11), 256, "YES"},
      {"empty", "", 256, "YES"},
      {"values with a comma", "15,3\r\n4\r\n5\r\n6\r\n0\r\nNO,YES\r\n", 256, "NO"},
      {"unterminated quote", "15\n4\n5\n6\n0\n\"NO\n\"A\n\"ALL\n\"ns\n\"MHz\n\"\n\" 64\n\"", 64, "NO"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    DefaultSettings();
    dir->Write("RS.VAL", c.bytes);
    // True means that the file was there, not that its values were good: even the empty file
    // returns true, unlike a missing one.
    EXPECT_TRUE(ReadSettingsFile());
    EXPECT_EQ(S.N, c.n);
    // Text without quotes ends at a comma, so NO,YES gives NO; a quote that is never closed still
    // gives its value.
    EXPECT_EQ(S.Pause, c.pause);
    EXPECT_TRUE(IsValidColor(S.ColorFrame) && IsValidColor(S.ColorBack));
    double f;
    EXPECT_TRUE(TimeUnitFactor(S.TimeUnit, f) && FreqUnitFactor(S.FreqUnit, f));
  }
}

}  // namespace
