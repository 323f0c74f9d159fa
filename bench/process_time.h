// The time a command of the program takes as a process of its own, for the benchmarks that run the
// program itself.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <limits>
#include <string>
#include <vector>

extern char** environ;

// Milliseconds the command takes, run in the current directory with its output thrown away;
// infinity when it cannot be started or does not end with status 0.
inline double Milliseconds(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  int raw = 0;
  if (!started || waitpid(pid, &raw, 0) != pid || !WIFEXITED(raw) || WEXITSTATUS(raw) != 0)
    return std::numeric_limits<double>::infinity();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
