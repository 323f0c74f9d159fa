/*
 * Keeps the terminal recoverable while signals arrive. Handlers receive only a signal number, so
 * the descriptors, saved settings and previous actions they need sit in file-level variables.
 * Installation fills these before it sets the handlers, and must run before curses changes the
 * terminal modes, or the changed modes would be saved as the ones to restore.
 */
#include "frontends/terminal/terminal_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

namespace frontends {

namespace {

constexpr int kForwarded[] = {SIGWINCH, SIGINT, SIGTERM, SIGHUP};
// Every signal whose default action dumps core, SIGQUIT (kill -QUIT) included.
constexpr int kCrashes[] = {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL, SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ};
constexpr int kMaxSignal = 65;

struct sigaction previous[kMaxSignal];
struct termios savedTermios;
volatile sig_atomic_t haveSaved = 0;
int tty = -1;
int pipeRead = -1, pipeWrite = -1;

// Plain-attributes, show cursor, normal cursor keys and keypad, leave the alternate screen.
const char kResetSequences[] = "\x1b[0m\x1b[?25h\x1b[?1l\x1b>\x1b[?1049l";

// Continues after a short write and retries on EINTR; any other failure drops the rest.
void WriteAll(int fd, const char* text, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, text, n);
    if (w <= 0) {
      if (w < 0 && errno == EINTR) continue;
      return;
    }
    text += w;
    n -= static_cast<size_t>(w);
  }
}

void ForwardSignal(int sig) {
  // The interrupted code may be about to read errno, which write() can change.
  int saved = errno;
  char b = static_cast<char>(sig);
  // The pipe is non-blocking, so when it is full the byte is dropped instead of hanging the
  // handler.
  if (pipeWrite >= 0) (void)!write(pipeWrite, &b, 1);
  errno = saved;
}

void CrashSignal(int sig) {
  RestoreTerminalNow();
  char message[] = "\ntelvanor: fatal signal   \n";
  // Fills the last two of the three blanks: signal 11 gives "11", signal 8 gives "08".
  message[sizeof message - 4] = static_cast<char>('0' + sig / 10);
  message[sizeof message - 3] = static_cast<char>('0' + sig % 10);
  WriteAll(STDERR_FILENO, message, sizeof message - 1);
  sigaction(sig, &previous[sig], nullptr);
  // The signal stays blocked inside its own handler, so the previous action runs once this
  // returns.
  raise(sig);
}

void Install(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(sig, &sa, &previous[sig]);
}

}  // namespace

int InstallTerminalSignals(int ttyFd) {
  tty = ttyFd;
  if (tcgetattr(ttyFd, &savedTermios) == 0) haveSaved = 1;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  pipeRead = fds[0];
  pipeWrite = fds[1];
  for (int sig : kForwarded) Install(sig, ForwardSignal);
  for (int sig : kCrashes) Install(sig, CrashSignal);
  return pipeRead;
}

void RemoveTerminalSignals() {
  for (int sig : kForwarded) sigaction(sig, &previous[sig], nullptr);
  for (int sig : kCrashes) sigaction(sig, &previous[sig], nullptr);
  // Closed only after the handlers are gone, so none writes to a closed descriptor.
  if (pipeWrite >= 0) close(pipeWrite);
  if (pipeRead >= 0) close(pipeRead);
  pipeRead = pipeWrite = -1;
}

void RestoreTerminalNow() {
  if (tty < 0) return;
  WriteAll(tty, kResetSequences, sizeof kResetSequences - 1);
  if (haveSaved) tcsetattr(tty, TCSANOW, &savedTermios);
}

}  // namespace frontends
