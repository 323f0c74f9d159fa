// The recovery canal: a canal edited since it was last saved or loaded, kept when the program
// must end (a run error, quitting, a signal), never over an earlier one and never claimed when
// it could not be written.
#pragma once
#include <string>
#include <vector>

// Where a recovery canal went.
struct RecoveryOutcome {
  std::string path;                         // host path of the file written, "" when none could be
  std::string restoreName;                  // in STOCK\: the name to give as canal to be restored
  std::vector<std::string> unwritable;      // the directories tried in vain, as the screen names them
  std::vector<std::string> hostUnwritable;  // the same as host paths, for standard error
  // The lines that tell it on the screen.
  std::vector<std::string> ScreenLines() const;
  // The same in one line for standard error, with host paths.
  std::string ReportLine() const;
};

// Writes the canal in memory under `title` as the first free name of RECOVER.CAN, RECOVER1.CAN ...
// RECOV999.CAN, in STOCK\ (created when missing), else in the temporary-files directory, else in
// the user's home directory.
RecoveryOutcome KeepRecoveryCanal(const std::string& title);
