/*
 * Checks the exact bytes a ProgressLine writes, and that it writes none when its stream is not a
 * terminal. A pseudo-terminal pair takes the place of the screen: the line is written to the slave
 * end and Drain reads it from the master end. Time comes from a clock passed in, so the tests move
 * it without waiting.
 */
#include "platform/progress_line.h"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::ClockText;
using platform::ProgressLine;

// What is waiting to be read on `fd` (non-blocking).
std::string Drain(int fd) {
  // Without O_NONBLOCK the last read would hang on an empty terminal; with it, read returns -1 and
  // the loop ends.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  return text;
}

class ProgressOnATerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    termios raw{};
    tcgetattr(slave_, &raw);
    cfmakeraw(&raw);  // the bytes as written, no CR added to a line feed
    tcsetattr(slave_, TCSANOW, &raw);
  }
  void TearDown() override {
    close(slave_);
    close(master_);
  }
  int master_ = -1, slave_ = -1;
  double now_ = 100;  // the injected clock, seconds
};

TEST_F(ProgressOnATerminal, OneLineRewrittenInPlaceThenASummary) {
  // The lambda reads now_ at each call, so assigning now_ moves the clock; the run starts at 100.
  ProgressLine p(slave_, "runs", 40, [this] { return now_; });
  ASSERT_TRUE(p.Shown());
  now_ = 103;
  // 12 runs in 3 s is 0.25 s each, so the 28 left need 7 s.
  p.Update(12, 0);
  EXPECT_EQ(Drain(master_), "\r12/40 runs, 3.0 s elapsed, about 7.0 s left\x1b[K");
  now_ = 103.05;  // too soon after: not rewritten
  p.Update(13, 0);
  EXPECT_EQ(Drain(master_), "");
  now_ = 110;  // 20 of 40 in 10 s: 10 s left
  p.Update(20, 1);
  EXPECT_EQ(Drain(master_), "\r20/40 runs (1 failed), 10.0 s elapsed, about 10.0 s left\x1b[K");
  now_ = 110.01;  // the last one is always shown
  p.Update(40, 2);
  EXPECT_EQ(Drain(master_), "\r40/40 runs (2 failed), 10.0 s elapsed\x1b[K");
  // 3725 s is 3600 + 2 * 60 + 5, shown as 1:02:05.
  now_ = 100 + 3725;
  p.Finish();
  EXPECT_EQ(Drain(master_), "\r40 runs, 2 failed, 1:02:05\x1b[K\n");
  p.Finish();  // once only
  EXPECT_EQ(Drain(master_), "");
}

TEST(ProgressLine, NothingWhenTheStreamIsNotATerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  {
    double now = 0;
    ProgressLine p(fds[1], "passes", 3, [&] { return now += 1; });
    EXPECT_FALSE(p.Shown());
    for (int k = 1; k <= 3; ++k) p.Update(k, 0);
    p.Finish();
  }
  close(fds[1]);
  EXPECT_EQ(Drain(fds[0]), "");
  close(fds[0]);
}

TEST(ProgressLine, ClockText) {
  const struct {
    double seconds;
    // 59.96 would round to 60.0 s, so it already takes the minutes form; negative times count as
    // 0.
    const char* text;
  } cases[] = {{0, "0.0 s"}, {-3, "0.0 s"}, {12.34, "12.3 s"}, {59.94, "59.9 s"}, {59.96, "1:00"}, {605, "10:05"},
               {3600, "1:00:00"}, {86399, "23:59:59"}};
  for (const auto& c : cases) EXPECT_EQ(ClockText(c.seconds), c.text) << c.seconds;
}

}  // namespace
