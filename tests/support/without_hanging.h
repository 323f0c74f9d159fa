// A check made in a child process that a watchdog ends should it hang (the fault under test: a
// read that waits on a FIFO, a lock waited for that this very process holds).
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// True when the child ran `check` to its end within 20 seconds and it held.
inline bool HoldsWithoutHanging(const std::function<bool()>& check) {
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(20);
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
