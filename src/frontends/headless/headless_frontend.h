// The headless front end: keys from a key script, the screen appended to a screen log at every
// key wait and at the end, beeps and pauses logged as lines (pauses take no real time).
//
// Screen-log format (UTF-8 text, LF line ends):
//   === wait 12 ===            before the 12th key wait, then one line per screen row
//   === snapshot HEADING ===   a screen the program shows without waiting (rare outside batch)
//   === exit status 3 ===      the screen when the program ended, with its exit status
//   --- attributes ---         (--attr-log) after a screen: one line per row, two hex digits per
//                              cell: background (+8 blinking) then foreground
//   tone 900 Hz 3.5 ticks      a beep
//   pause 2 s                  a pause
//   png LOG.0012.png           a graphics screen written as PNG beside the log (at the 12th wait)
//   png LOG.POS03.png          a finished plot (PlotReady("POS03"))
// Screen rows are written without their trailing blanks; every row of the screen is written.
// Without a log no PNG is written either.
#pragma once
#include <fstream>
#include <string>

#include "platform/scripted_frontend.h"
#include "platform/text_screen.h"

namespace frontends {

// Exit status of a headless run whose key script ran out while the program awaited a key.
constexpr int kScriptExhaustedStatus = 3;

// One screen-log entry: the header line, the rows, and with `attributes` the attribute block.
std::string FormatScreenEntry(const std::string& header, const platform::TextScreen& screen, bool attributes);

class HeadlessFrontend : public platform::ScriptedFrontend {
 public:
  // `script` in the key-script format (throws platform::KeyScriptError). An empty `logPath`
  // keeps no log; otherwise the log is created (LogOpen() tells whether that worked).
  HeadlessFrontend(const std::string& script, const std::string& logPath, bool attributes);

  bool LogOpen() const { return log_.is_open() && log_.good(); }
  // True once a write to the open log failed (a full disk): the log is incomplete.
  bool LogLost() const { return log_.is_open() && !log_.good(); }

  void Tone(int hertz, double ticks) override;
  void Sleep(double seconds) override;
  void Report(const std::string& line) override { Frontend::Report(line); }
  void Snapshot(const std::string& heading) override;
  bool PlotReady(const std::string& name) override;

  // Appends the final screen under "=== exit status N ===".
  void LogExit(int status);

 protected:
  void BeforeWait() override;

 private:
  void Write(const std::string& text);
  // Writes the current screen as LOG.<tag>.png beside the log (LOG: the log's path without its
  // extension) and names it in the log.
  void WritePng(const std::string& tag);

  std::string logPath_;
  bool attributes_;
  std::ofstream log_;
  int waits_ = 0;
};

}  // namespace frontends
