// The sign of life of long work on standard error: on a terminal, one line rewritten in place
// ("12/40 runs, 3.0 s elapsed, about 7.0 s left"), then a summary line at the end; nothing at all
// when the stream is not a terminal.
#pragma once
#include <functional>
#include <string>

namespace platform {

class ProgressLine {
 public:
  // `total` items of work named `what` ("runs", "passes"), written to the file descriptor `fd`
  // when it is a terminal; `clock` gives seconds (the system's steady clock when empty).
  ProgressLine(int fd, const std::string& what, int total, std::function<double()> clock = {});
  // `done` of the items ended, `failed` of them failed: the line rewritten (at most ten times a
  // second, and always for the last item).
  void Update(int done, int failed);
  // The line replaced by the summary: the items done, the failures, the time taken.
  void Finish();
  bool Shown() const { return shown_; }

 private:
  void Write(const std::string& text) const;
  int fd_;
  std::string what_;
  int total_, done_ = 0, failed_ = 0;
  std::function<double()> clock_;
  double start_ = 0, lastWrite_ = -1;
  bool shown_;
};

// Seconds as "12.3 s" under a minute, "M:SS" from a minute on, "H:MM:SS" from an hour on.
std::string ClockText(double seconds);

}  // namespace platform
