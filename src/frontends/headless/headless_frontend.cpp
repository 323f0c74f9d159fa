/*
 * Stands in for a display by turning what would be seen or heard into entries of a text log.
 * Snapshot, BeforeWait and LogExit pass the whole text screen through FormatScreenEntry, while
 * Tone and Sleep let ScriptedFrontend act first and then add one line. Entries go out through
 * Write, which does nothing without an open log, so no caller has to test for one.
 */
#include "frontends/headless/headless_frontend.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "frontends/screen_png.h"
#include "frontends/screen_text.h"
#include "platform/framebuffer.h"

namespace frontends {

namespace {

// A number for a log line: up to six significant digits, no trailing zeros.
std::string LogNumber(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

}  // namespace

std::string FormatScreenEntry(const std::string& header, const platform::TextScreen& screen, bool attributes) {
  std::string out = "=== " + header + " ===\n" + ScreenText(screen, false);
  if (attributes) {
    out += "--- attributes ---\n";
    for (int row = 1; row <= screen.Rows(); ++row) out += RowAttributes(screen, row) + "\n";
  }
  return out;
}

HeadlessFrontend::HeadlessFrontend(const std::string& script, const std::string& logPath, bool attributes)
    : ScriptedFrontend(script), logPath_(logPath), attributes_(attributes) {
  if (!logPath_.empty()) log_.open(logPath_, std::ios::binary | std::ios::trunc);
}

void HeadlessFrontend::Write(const std::string& text) {
  if (!log_.is_open()) return;
  log_ << text;
  // Flushing after each entry keeps the log complete up to the last event if the process dies, and
  // lets a full disk show early in the stream state that LogLost reads.
  log_.flush();
}

void HeadlessFrontend::Tone(int hertz, double ticks) {
  ScriptedFrontend::Tone(hertz, ticks);
  Write("tone " + std::to_string(hertz) + " Hz " + LogNumber(ticks) + " ticks\n");
}

void HeadlessFrontend::Sleep(double seconds) {
  ScriptedFrontend::Sleep(seconds);
  Write("pause " + LogNumber(seconds) + " s\n");
}

void HeadlessFrontend::Snapshot(const std::string& heading) {
  Write(FormatScreenEntry("snapshot " + heading, platform::Text(), attributes_));
}

bool HeadlessFrontend::PlotReady(const std::string& name) {
  WritePng(name);
  return false;
}

void HeadlessFrontend::BeforeWait() {
  // Raised before use, so the first wait is number 1 and the log header and the PNG tag carry the
  // same number.
  ++waits_;
  Write(FormatScreenEntry("wait " + std::to_string(waits_), platform::Text(), attributes_));
  if (platform::Graphics().IsGraphics()) {
    char tag[16];
    std::snprintf(tag, sizeof tag, "%04d", waits_);
    WritePng(tag);
  }
}

void HeadlessFrontend::WritePng(const std::string& tag) {
  if (!log_.is_open()) return;
  std::filesystem::path log(logPath_);
  std::filesystem::path png = log;
  // Only the last extension is dropped: run.log with tag 0012 gives run.0012.png in the log's
  // folder.
  png.replace_filename(log.stem().string() + "." + tag + ".png");
  std::string error;
  if (SaveScreenPng(png.string(), error))
    Write("png " + png.filename().string() + "\n");
  else
    Write("png not written: " + error + "\n");
}

void HeadlessFrontend::LogExit(int status) {
  Write(FormatScreenEntry("exit status " + std::to_string(status), platform::Text(), attributes_));
}

}  // namespace frontends
