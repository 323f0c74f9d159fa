/*
 * Runs HeadlessFrontend on key scripts and checks the screen log and the PNG files it leaves. Each
 * Wait first logs the text screen under a running number and then hands out the next key of the
 * script, so the log shows what was displayed when the key was read. Tones and pauses become
 * single lines between these entries. The frontend works on the process-wide text screen and
 * graphics, which the fixture resets along with the program state and console.
 */
#include "frontends/headless/headless_frontend.h"

#include <gtest/gtest.h>

#include "frontends/png_check.h"
#include "frontends/screen_text.h"
#include "platform/framebuffer.h"
#include "platform/frontend.h"
#include "platform/key_script.h"
#include "platform/text_screen.h"
#include "state/state.h"
#include "support/temp_dir.h"
#include "ui/console.h"

namespace frontends {
namespace {

using frontends_test::ReadFile;
using frontends_test::TempDir;

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetState();
    ResetConsole();
    platform::Text().SetRows(25);
    platform::Text().Clear(7, 0);
  }
  void TearDown() override {
    // A test may have registered a frontend that is a local of its body and is gone by now, so the
    // global pointer is cleared before anything else runs.
    platform::SetFrontend(nullptr);
    platform::ResetGraphics();
    platform::Text().Clear(7, 0);
  }
  static void Put(int row, int col, const std::string& text, uint8_t fg = 7, uint8_t bg = 0) {
    for (size_t i = 0; i < text.size(); ++i)
      platform::Text().Put(row, col + static_cast<int>(i), {static_cast<uint8_t>(text[i]), fg, bg});
  }
};

// Splits at line feeds and drops them. `start` ends just past the last one, so it equals the size
// only if nothing follows: "a\nb" gives start 2 against size 3 and fails.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  EXPECT_EQ(start, text.size()) << "log must end with a line feed";
  return lines;
}

TEST_F(HeadlessTest, ScreenEntryHasHeaderAllRowsAsUtf8WithoutTrailingBlanks) {
  Put(1, 1, "Module #3  ");
  Put(2, 5, "\xB3 10 \xE6s");
  Put(25, 80, "\xDB");
  std::vector<std::string> lines = Lines(FormatScreenEntry("wait 1", platform::Text(), false));
  // One header and all 25 rows; unlike a batch snapshot, empty rows are kept.
  ASSERT_EQ(lines.size(), 26u);
  EXPECT_EQ(lines[0], "=== wait 1 ===");
  EXPECT_EQ(lines[1], "Module #3");
  EXPECT_EQ(lines[2], "    \xE2\x94\x82 10 \xC2\xB5s");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[25], std::string(79, ' ') + "\xE2\x96\x88");
}

TEST_F(HeadlessTest, AttributeBlockGivesBackgroundBlinkAndForegroundPerCell) {
  Put(1, 1, "A", 12, 1);
  // Adding 16 to the foreground makes the cell blink.
  Put(1, 2, "B", 16 + 14, 4);
  Put(1, 80, " ", 0, 7);
  std::vector<std::string> lines = Lines(FormatScreenEntry("exit status 0", platform::Text(), true));
  ASSERT_EQ(lines.size(), 1u + 25u + 1u + 25u);
  EXPECT_EQ(lines[26], "--- attributes ---");
  const std::string& row1 = lines[27];
  ASSERT_EQ(row1.size(), 160u);
  // Two hex digits per cell, background first, with blink as 8 on the background. "A" is 1 and 12,
  // giving "1c"; the blinking "B" is 4 + 8 = 12 and 14, giving "ce".
  EXPECT_EQ(row1.substr(0, 4), "1cce");
  EXPECT_EQ(row1.substr(4, 2), "07");
  // The blank in column 80 keeps its "70": attribute rows are not trimmed, so each has 2 * 80
  // characters.
  EXPECT_EQ(row1.substr(158, 2), "70");
  std::string plainRow;
  for (int i = 0; i < 80; ++i) plainRow += "07";
  EXPECT_EQ(lines[28], plainRow);
}

TEST_F(HeadlessTest, LogRecordsWaitsTonesPausesAndExitInOrder) {
  TempDir dir;
  std::string log = dir.File("screen.log");
  HeadlessFrontend f("a{F5}", log, false);
  ASSERT_TRUE(f.LogOpen());
  platform::SetFrontend(&f);
  double start = f.Seconds();
  Put(1, 1, "first");
  EXPECT_EQ(f.Wait(), (platform::KeyEvent{'a', 0}));
  f.Tone(900, 3.5);
  f.Sleep(2);
  Put(1, 1, "second");
  EXPECT_EQ(f.Wait(), (platform::KeyEvent{0, platform::kF5}));
  // The third wait finds no key, but its screen is logged before the exception leaves.
  EXPECT_THROW(f.Wait(), platform::ScriptExhausted);
  f.LogExit(kScriptExhaustedStatus);
  EXPECT_DOUBLE_EQ(f.Seconds() - start, 2.0);  // the virtual clock moved, not the real one

  std::vector<std::string> lines = Lines(ReadFile(log));
  std::vector<std::string> outline;
  // rfind with position 0 matches only at the start of the line, so this keeps headers, tones,
  // pauses and the two texts and drops the empty rows.
  for (const std::string& l : lines)
    if (l.rfind("===", 0) == 0 || l.rfind("tone", 0) == 0 || l.rfind("pause", 0) == 0 || l == "first" || l == "second")
      outline.push_back(l);
  const std::vector<std::string> expected = {"=== wait 1 ===",        "first",  "tone 900 Hz 3.5 ticks", "pause 2 s",
                                             "=== wait 2 ===",        "second", "=== wait 3 ===",        "second",
                                             "=== exit status 3 ===", "second"};
  EXPECT_EQ(outline, expected);
  // Three waits and the exit make four entries of 26 lines, plus one line each for the tone and
  // the pause.
  EXPECT_EQ(lines.size(), 4u * 26u + 2u);
}

TEST_F(HeadlessTest, GraphicsWaitsAndFinishedPlotsArePngFilesBesideTheLog) {
  TempDir dir;
  // The pictures take the log's name without its extension, followed by the number of the wait or
  // the name of the plot.
  HeadlessFrontend f("ab", dir.File("run.log"), false);
  f.Wait();  // text mode: no picture
  ASSERT_TRUE(platform::Graphics().SetMode(9));
  platform::Graphics().Line(0, 0, 639, 343, 14);
  EXPECT_FALSE(f.PlotReady("POS03"));  // keys are then read as usual
  f.Wait();
  std::string log = ReadFile(dir.File("run.log"));
  EXPECT_EQ(log.find("png run.0001.png"), std::string::npos);
  // The plot's line comes before the entry of the wait that follows it. That second wait is in
  // graphics mode, so it gets a picture too, numbered 0002 although it is the first wait to have
  // one.
  EXPECT_NE(log.find("png run.POS03.png\n=== wait 2 ==="), std::string::npos);
  EXPECT_NE(log.find("png run.0002.png\n"), std::string::npos);
  for (const char* name : {"run.POS03.png", "run.0002.png"}) {
    SCOPED_TRACE(name);
    frontends_test::PngSize size = frontends_test::ReadPngSize(dir.File(name));
    EXPECT_TRUE(size.valid);
    EXPECT_EQ(size.width, platform::Graphics().Width());
    EXPECT_EQ(size.height, platform::Graphics().Height());
  }
}

TEST_F(HeadlessTest, NoLogPathKeepsNoLogButStillRuns) {
  HeadlessFrontend f("x", "", false);
  // False here as well as for a log that failed to open, so a caller has to know whether it gave a
  // path.
  EXPECT_FALSE(f.LogOpen());
  f.Tone(400, 1);
  EXPECT_EQ(f.Wait(), (platform::KeyEvent{'x', 0}));
  // Tones are also kept in memory, so they can be checked without a log.
  ASSERT_EQ(f.tones.size(), 1u);
  EXPECT_EQ(f.tones[0].hertz, 400);
}

TEST_F(HeadlessTest, LogInMissingFolderIsReportedNotOpen) {
  TempDir dir;
  HeadlessFrontend f("", dir.File("no/such/dir/screen.log"), false);
  EXPECT_FALSE(f.LogOpen());
}

TEST_F(HeadlessTest, LogThatCannotBeWrittenIsReportedLost) {
  HeadlessFrontend f("x", "/dev/full", false);
  EXPECT_TRUE(f.LogOpen());
  // Opening succeeds and nothing has been written yet; the loss shows only once Wait has pushed an
  // entry out to the device.
  EXPECT_FALSE(f.LogLost());
  f.Wait();
  EXPECT_TRUE(f.LogLost());
}

TEST_F(HeadlessTest, BadScriptTokenIsAnError) {
  // The constructor itself reads the whole script, so a bad token is found before any key is asked
  // for.
  EXPECT_THROW(HeadlessFrontend("{NOSUCHKEY}", "", false), platform::KeyScriptError);
}

}  // namespace
}  // namespace frontends
