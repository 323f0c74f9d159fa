// Screen #1 ("General"): the nine settings fields and their checks.
#pragma once

// Rows of the nine fields of screen #1.
constexpr int kGeneralFirstRow = 15;
constexpr int kGeneralFieldCount = 9;

// Shows (Screen1Mode "ALL") or edits (Screen1Mode empty) the nine fields of screen #1, each with
// its check. A "q" in the quit field writes RS.VAL and ends the program through Quit().
void GeneralScreen();
