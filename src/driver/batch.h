// The batch run: one canal run from the command line, with no key awaited.
#pragma once
#include <string>
#include <vector>

struct BatchRequest {
  std::string canal;                 // STOCK\<canal>.CAN
  std::vector<std::string> changes;  // "P,K=TEXT": values set in the canal once it is read
  std::string resultsFile;           // host path of the results CSV, "" for none
  bool keepResults = false;          // the results kept in the results log for the caller, without a file
  // One run of a sweep (runNumber above 0): made in a private copy of the working directory, and
  // written as one row of the sweep table to rowFile (host path).
  int runNumber = 0;
  std::vector<std::string> columns;  // "P,R": the results of the row
  std::string rowFile;
};

// Exit status of a batch run that a module ended before its end with a message (levels < 2, a
// noise bandwidth of 0...), or of a canal file found damaged; the messages go to stderr.
constexpr int kExitRunStopped = 4;

// Starts as the program does in the current directory (settings from RS.VAL, no screens), reads
// the canal, sets the values asked, and runs it with the pause off; then writes the results file
// and the row asked. Returns 0 after a clean run, 1 when a module raised an error or a file could
// not be written, 2 when the canal cannot be read or the request does not fit it (a one-line error
// on stderr), kExitRunStopped when a module stopped the run or the canal file was damaged.
int RunBatch(const BatchRequest& request);
