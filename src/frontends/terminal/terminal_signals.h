// Signals while the terminal front end owns the terminal.
// SIGWINCH, SIGINT, SIGTERM and SIGHUP only write their number as one byte to a pipe, read by the
// key reader thread. Crash signals (SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL, SIGQUIT and the other
// core-dumping ones) restore the terminal with async-signal-safe writes, report with write(), put
// the previous handler back and re-raise.
#pragma once

namespace frontends {

// Remembers the terminal settings of `ttyFd` as the state to restore and installs the handlers.
// Returns the read end of the signal pipe (non-blocking), or -1 when no pipe could be made.
int InstallTerminalSignals(int ttyFd);
// Puts the previous handlers back and closes the pipe.
void RemoveTerminalSignals();
// Puts the terminal back as it was: attributes, visible cursor, main screen, saved settings.
// Async-signal-safe; does nothing before InstallTerminalSignals.
void RestoreTerminalNow();

}  // namespace frontends
