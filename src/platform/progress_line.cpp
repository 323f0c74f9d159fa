/*
 * Shows progress by rewriting one terminal line. The constructor decides whether the line is shown
 * and starts the time; Update keeps the latest counts, which Finish uses for the summary. Finish
 * also turns the line off, so later calls write nothing.
 */
#include "platform/progress_line.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace platform {

std::string ClockText(double seconds) {
  char text[32];
  // From 59.95 on, one decimal would round to "60.0 s"; such a time is shown as "1:00" instead.
  if (seconds < 59.95) {
    std::snprintf(text, sizeof text, "%.1f s", seconds > 0 ? seconds : 0.0);
    return text;
  }
  const long s = static_cast<long>(seconds + 0.5);
  if (s >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

ProgressLine::ProgressLine(int fd, const std::string& what, int total, std::function<double()> clock)
    : fd_(fd), what_(what), total_(total), clock_(std::move(clock)), shown_(isatty(fd) == 1) {
  if (!clock_)
    clock_ = [] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
  start_ = clock_();
}

void ProgressLine::Write(const std::string& text) const {
  for (size_t at = 0; at < text.size();) {
    const ssize_t n = write(fd_, text.data() + at, text.size() - at);
    // An error drops the rest of the text without telling the caller.
    if (n <= 0) return;
    at += static_cast<size_t>(n);
  }
}

void ProgressLine::Update(int done, int failed) {
  done_ = done;
  failed_ = failed;
  if (!shown_) return;
  const double now = clock_();
  // lastWrite_ is -1 until the first write, so the first call is not held back.
  if (done < total_ && lastWrite_ >= 0 && now - lastWrite_ < 0.1) return;
  lastWrite_ = now;
  const double elapsed = now - start_;
  std::string line = "\r" + std::to_string(done) + "/" + std::to_string(total_) + " " + what_;
  if (failed > 0) line += " (" + std::to_string(failed) + " failed)";
  line += ", " + ClockText(elapsed) + " elapsed";
  // With 10 of 40 done in 5 s, 0.5 s each for the 30 left gives "about 15.0 s left"; done above 0
  // also avoids dividing by zero.
  if (done > 0 && done < total_) line += ", about " + ClockText(elapsed / done * (total_ - done)) + " left";
  Write(line + "\x1b[K");  // (the rest of a longer line before it erased)
}

void ProgressLine::Finish() {
  if (!shown_) return;
  std::string line = "\r" + std::to_string(done_) + " " + what_ + ", " + std::to_string(failed_) + " failed, " +
                     ClockText(clock_() - start_) + "\x1b[K\n";
  Write(line);
  shown_ = false;
}

}  // namespace platform
