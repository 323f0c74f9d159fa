// The main loop after start-up: screen #1's key loop, the run of the canal, the break keys,
// the run error handler and the end of the program.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "modules/module_hooks.h"

// Library entry of module 'Loop', which repeats the canal itself when placed last.
constexpr int kLoopEntry = 6;

// Runs the canal module after module. mode: the value of Pause, or "LOOP" from module Loop.
// Returns the text of each result asked, in the order asked, as the module at its position left
// it ("" when the run did not reach that position; the last pass counts when the run went back).
std::vector<std::string> RunCanal(const std::string& mode, const std::vector<ResultRequest>& wanted = {});
// Installs the routines the screens and the modules call up for: BreakCheck, whether a canal is
// running, the parameter screen and RunCanal. Done at start-up, before any screen.
void InstallProgramHooks();
// Gives Ctrl-C (break menu) and Ctrl-S (pause toggle) their meaning; called with every key read.
void BreakCheck(const std::string& key);
// Ends the program (through ProgramExit) after the quit help screen.
[[noreturn]] void Quit();

// True when the last position of the canal holds module 'Loop'.
bool CanalEndsWithLoop();
// Runs the canal as ENTER on screen #1 starts it, under the run error handler: returns when the
// run is over; an error in a module ends the program (status 1) after keeping an edited canal.
void StartComputation();
// True while RunCanal is running the canal's modules.
bool RunningCanal();
// Keeps a canal edited since its last save or load as a recovery canal (the program is ending;
// see recovery_canal.h) and returns the lines that tell where it went on a screen (none when the
// canal had not been edited); when STOCK\ could not take it, that goes to standard error too.
std::vector<std::string> KeepEditedCanal();
// Runs `body` under the run error handler: a numbered error (7 for a lack of memory, 5 for any
// other failure) shows the error screen, keeps an edited canal as a recovery canal and ends the
// program with status 1.
void UnderErrorHandler(const std::function<void()>& body);
