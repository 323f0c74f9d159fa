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
// Writes RS.VAL whole (or leaves the old file); true when written.
bool WriteSettingsFile();
