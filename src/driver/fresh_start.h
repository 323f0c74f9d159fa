// Runs made one after another in one process: what a run leaves in memory put back as the
// program has it when it starts.
#pragma once

// The state record, the text and graphics screens and the console's colours, the plot settings,
// the plot's figure and its text cursor, the noise-bandwidth file, the results log and the result
// names kept by the module kit, what modules keep between their calls, and the random generator, all as at the start of
// the program, so that a run made next gives what it gives in a process of its own. (The front end is the caller's: a
// batch run takes a fresh one, with its clock at noon again; the plot presets of the command line stay, as every run of
// the command line gets them. The state's library tables stay: the next run's start builds the same
// ones, and writes only what differs.)
void ResetToFreshStart();
