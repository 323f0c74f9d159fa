// RS.VAL, the settings file of the current directory: 13 lines, one value each (five colours,
// pause, storage, filter view, time unit, frequency unit, temporary path, N, canal to restore).
#pragma once
#include <string>

// The 13 lines of the current settings, texts quoted, CR LF line ends.
std::string SettingsFileText();
// Applies the values of a settings text (CR LF or LF lines). A value that is missing or would
// break the program (colour outside 0..15, N not a power of two 32..8192, unknown unit or choice,
// temporary path that cannot be used, canal name that is not a plain name) keeps its current value.
void ApplySettingsText(const std::string& text);
// Reads RS.VAL when it exists; true when it was read.
bool ReadSettingsFile();

// While one lives, RS.VAL is read by the first ReadSettingsFile only, and the next ones find the
// same text (or the same absence) again: the runs of a --run list start from the settings the list
// found, as they start from the same working directory. Nothing of a run writes RS.VAL.
class SettingsReadOnce {
 public:
  SettingsReadOnce();
  ~SettingsReadOnce();
  SettingsReadOnce(const SettingsReadOnce&) = delete;
  SettingsReadOnce& operator=(const SettingsReadOnce&) = delete;

 private:
  friend bool ReadSettingsFile();
  bool read_ = false;   // the file was looked for
  bool found_ = false;  // and read
  std::string text_;
  SettingsReadOnce* outer_;
};
// Writes RS.VAL whole (or leaves the old file); true when written.
bool WriteSettingsFile();
