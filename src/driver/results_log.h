// The results the modules publish during a run, kept for the results files of a batch run: one
// record per pass of the canal, position and result number, with the module's title and the name
// its "RESULT" page gives the result.
#pragma once
#include <string>
#include <vector>

struct LoggedResult {
  int pass = 0;      // 1 for a plain run; 1, 2, ... for the passes of module Loop
  int position = 0;  // canal position of the module
  int number = 0;    // result number, 1..16
  std::string value;
};

// Starts keeping the results (an empty log); RunCanal adds to it until the log is closed.
void OpenResultsLog();
void CloseResultsLog();
// Closed and empty, as at the start of the program.
void ResetResultsLog();
// Called by RunCanal: a pass begins; the module at `position` has just been run.
void LogPassBegins();
void LogModuleResults(int position);
const std::vector<LoggedResult>& LoggedResults();

// The names of the results of the module at canal position `position`, as its "RESULT" page
// lists them (the screen and the mailbox are put back); empty when the module keeps none.
std::vector<std::string> ResultNamesAt(int position);
// The name of result `number` among `names`, "" when there is none.
std::string ResultName(const std::vector<std::string>& names, int number);

// A logged result with the title of its module and its name (code page 437 texts).
struct NamedResult {
  int pass = 0, position = 0, number = 0;
  std::string module, name, value;
};
// Every logged result, named, in the order logged.
std::vector<NamedResult> NamedResults();

// The log as CSV (UTF-8): a header row, then pass, position, module title, result number,
// result name and value for every logged result.
std::string ResultsCsvText();
