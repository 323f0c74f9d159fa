/*
 * Drives a BatchFrontend through text screens, plots and standard error, and checks what reaches
 * its stream, its plot folder and an optional record. The tests fill the process-wide text screen
 * and graphics state, then call Snapshot or PlotReady, which take what they write from there; the
 * fixture therefore resets both around each test. Screens come out as UTF-8 in the stream but stay
 * in code page 437 in the record. A plot that cannot be written shows as a line on standard error
 * and through PlotLost, while PlotReady still returns true.
 */
#include "frontends/batch/batch_frontend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "frontends/png_check.h"
#include "platform/framebuffer.h"
#include "platform/plot_figure.h"
#include "platform/text_screen.h"
#include "support/temp_dir.h"

namespace frontends {
namespace {

class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetGraphics();
    platform::Text().SetRows(25);
    platform::Text().Clear(7, 0);
  }
  void TearDown() override {
    platform::ResetGraphics();
    platform::Text().Clear(7, 0);
  }
  // Each byte of `text` becomes one cell, so it must hold code page 437 bytes such as \xE6, not
  // UTF-8. Rows and columns count from 1, and nothing here wraps at the end of a row.
  static void Put(int row, int col, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i)
      platform::Text().Put(row, col + static_cast<int>(i), {static_cast<uint8_t>(text[i]), 7, 0});
  }
  std::ostringstream out_;
};

// Row 1 starts in column 3, so two blanks lead and stay. Row 2 is empty but kept because row 3 has
// text; rows 4 to 25 vanish. The empty heading of the second call adds no line of its own.
TEST_F(BatchTest, SnapshotWritesHeadingAndRowsWithoutTrailingBlanksOrEmptyTail) {
  BatchFrontend f(out_, "plots");
  Put(1, 3, "Module # 2 ");
  Put(3, 1, "B = 2.5 MHz   \xE6s");
  f.Snapshot("=== 2 Raised cosine \xB3");
  f.Snapshot("");
  EXPECT_EQ(out_.str(),
            "=== 2 Raised cosine \xE2\x94\x82\n  Module # 2\n\nB = 2.5 MHz   \xC2\xB5s\n"
            "  Module # 2\n\nB = 2.5 MHz   \xC2\xB5s\n");
}

// A stream buffer that hands on what it holds only when flushed.
class HeldBack : public std::streambuf {
 public:
  // overflow() is not overridden, so the text between two flushes must fit in these 65536 bytes;
  // beyond that the stream would fail instead of flushing itself.
  HeldBack() { setp(buffer_, buffer_ + sizeof buffer_); }
  std::string written;

 protected:
  int sync() override {
    written.append(pbase(), static_cast<size_t>(pptr() - pbase()));
    // Moves the write position back to the start; without it the next flush would append the same
    // text again.
    setp(buffer_, buffer_ + sizeof buffer_);
    return 0;
  }

 private:
  char buffer_[1 << 16];
};

// The screens go out before a line on standard error, and all of them by the end of the run.
TEST_F(BatchTest, ScreensAreWrittenOutBeforeALineOnStandardErrorAndAtTheEnd) {
  // The buffer and stream are declared outside the block so that they outlive the frontend, whose
  // destruction has to flush the second screen: no Report follows it.
  HeldBack held;
  std::ostream out(&held);
  {
    BatchFrontend f(out, "");
    Put(1, 1, "first");
    f.Snapshot("--- one ---");
    ::testing::internal::CaptureStderr();
    f.Report("telvanor: a line");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "telvanor: a line\n");
    EXPECT_EQ(held.written, "--- one ---\nfirst\n");
    Put(2, 1, "second");
    f.Snapshot("--- two ---");
  }
  EXPECT_EQ(held.written, "--- one ---\nfirst\n--- two ---\nfirst\nsecond\n");
}

TEST_F(BatchTest, NoKeyIsEverReadAndNoTimePasses) {
  BatchFrontend f(out_, "plots");
  EXPECT_TRUE(f.Batch());
  platform::KeyEvent k;
  EXPECT_FALSE(f.Poll(k));
  // 27 is Esc, given at once, so a caller that waits for a key cannot hang a batch run.
  EXPECT_EQ(f.Wait(), (platform::KeyEvent{27, 0}));
  double t = f.Seconds();
  f.Sleep(5);
  f.Tone(900, 3);
  // Exactly 5: Sleep moves the clock by its argument, and the tone adds nothing.
  EXPECT_DOUBLE_EQ(f.Seconds(), t + 5);
  EXPECT_EQ(out_.str(), "");
}

// A plot of the plot engine is written with its SVG and CSV; a module's own graphics screen (its
// figure not on the screen) as a picture only.
TEST_F(BatchTest, PlotIsWrittenInTheFolderAndLeftAtOnce) {
  for (bool plotEngine : {true, false}) {
    SCOPED_TRACE(plotEngine);
    frontends_test::TempDir dir;
    // Two levels that the test does not create, so PlotReady has to make the parent as well.
    std::string plots = dir.File("out/plots");
    BatchFrontend f(out_, plots);
    ASSERT_TRUE(platform::Graphics().SetMode(11));
    platform::Figure().Begin();
    platform::Figure().Line(platform::FigurePart::kFirstCurve, 0, 0, 639, 479, 12);
    if (!plotEngine) platform::Figure().End();
    EXPECT_TRUE(f.PlotReady("POS04"));
    frontends_test::PngSize size = frontends_test::ReadPngSize(plots + "/POS04.png");
    EXPECT_TRUE(size.valid);
    EXPECT_EQ(size.width, 640);
    EXPECT_EQ(size.height, 480);
    EXPECT_EQ(std::filesystem::exists(plots + "/POS04.svg"), plotEngine) << "the plot's SVG beside its picture";
    EXPECT_EQ(std::filesystem::exists(plots + "/POS04.csv"), plotEngine) << "and its numbers";
    EXPECT_FALSE(f.PlotLost());
  }
}

// Given a record, every screen written is kept in code page 437, and every plot written with its
// report figure; a plot that could not be written is not.
TEST_F(BatchTest, RecordKeepsTheScreensAndThePlotsWritten) {
  frontends_test::TempDir dir;
  BatchRecord record;
  BatchFrontend f(out_, dir.File("plots"), PlotStyle(), &record);
  Put(1, 3, "Module # 2 ");
  Put(3, 1, "B = 2.5 MHz   \xE6s");
  f.Snapshot("--- Position 2: x ---");
  ASSERT_EQ(record.screens.size(), 1u);
  EXPECT_EQ(record.screens[0].heading, "--- Position 2: x ---");
  // The rows are trimmed and cut after the last one with text, as in the stream, but \xE6 remains
  // a single byte.
  EXPECT_EQ(record.screens[0].rows, (std::vector<std::string>{"  Module # 2", "", "B = 2.5 MHz   \xE6s"}));

  ASSERT_TRUE(platform::Graphics().SetMode(11));
  platform::Figure().Begin();
  figures::Figure report;
  report.title = "T";
  report.panels.resize(1);
  platform::Figure().SetReport(report);
  EXPECT_TRUE(f.PlotReady("POS04"));
  // A report was set above, yet once the figure has ended the next plot is recorded with `figure`
  // false and an empty report.
  platform::Figure().End();
  EXPECT_TRUE(f.PlotReady("POS05T01"));
  testing::internal::CaptureStderr();
  EXPECT_TRUE(f.PlotReady("../EVIL"));
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(record.plots.size(), 2u);
  EXPECT_EQ(record.plots[0].name, "POS04");
  EXPECT_TRUE(record.plots[0].figure);
  EXPECT_EQ(record.plots[0].report.title, "T");
  EXPECT_EQ(record.plots[1].name, "POS05T01");
  EXPECT_FALSE(record.plots[1].figure);
  EXPECT_TRUE(record.plots[1].report.panels.empty());
}

TEST_F(BatchTest, PlotThatCannotBeWrittenIsReportedAndRemembered) {
  // The unnamed stream is destroyed at the end of the statement, which closes the file before the
  // frontend meets it.
  frontends_test::TempDir dir;
  { std::ofstream(dir.File("taken")) << "a file, not a folder"; }
  BatchFrontend f(out_, dir.File("taken"));
  ASSERT_TRUE(platform::Graphics().SetMode(11));
  testing::internal::CaptureStderr();
  EXPECT_TRUE(f.PlotReady("POS02"));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot create folder"), std::string::npos) << err;
  EXPECT_TRUE(f.PlotLost());
}

TEST_F(BatchTest, PlotNameThatIsNoPlainNameIsRefused) {
  frontends_test::TempDir dir;
  BatchFrontend f(out_, dir.File("plots"));
  ASSERT_TRUE(platform::Graphics().SetMode(11));
  testing::internal::CaptureStderr();
  EXPECT_TRUE(f.PlotReady("../EVIL"));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("not a plain file name"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.File("EVIL.png")));
  // The folder is absent too, so the name has to be refused before anything is created.
  EXPECT_FALSE(std::filesystem::exists(dir.File("plots")));
  EXPECT_TRUE(f.PlotLost());
}

// Without a folder (--no-png) the plot is left at once and nothing is written, nor lost.
TEST_F(BatchTest, NoFolderWritesNoPlot) {
  frontends_test::TempDir dir;
  const std::filesystem::path former = std::filesystem::current_path();
  // A stray write to a relative path would land in this empty folder and be seen below. The
  // working directory belongs to the whole process, hence the return to `former` at the end.
  std::filesystem::current_path(dir.File(""));
  std::ostream nowhere(nullptr);
  BatchFrontend f(nowhere, "");
  ASSERT_TRUE(platform::Graphics().SetMode(11));
  EXPECT_TRUE(f.PlotReady("POS04"));
  EXPECT_FALSE(f.PlotLost());
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("")));
  std::filesystem::current_path(former);
}

}  // namespace
}  // namespace frontends
