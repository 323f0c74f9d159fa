#include "platform/worker_pool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <map>

extern char** environ;

namespace platform {

namespace {

// Starts one command; its pid, or -1 when it cannot be started.
pid_t Start(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed ? -1 : pid;
}

int StatusOf(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return 127;
}

}  // namespace

std::vector<int> RunProcesses(const std::vector<std::vector<std::string>>& commands, int workers) {
  std::vector<int> statuses(commands.size(), 127);
  std::map<pid_t, size_t> running;
  size_t next = 0;
  if (workers < 1) workers = 1;
  while (next < commands.size() || !running.empty()) {
    while (next < commands.size() && static_cast<int>(running.size()) < workers) {
      const pid_t pid = commands[next].empty() ? -1 : Start(commands[next]);
      if (pid > 0) running[pid] = next;
      ++next;
    }
    if (running.empty()) continue;
    int raw = 0;
    const pid_t done = waitpid(-1, &raw, 0);
    if (done < 0) {
      if (errno == EINTR) continue;
      break;  // no child left to wait for: what is still marked running is lost
    }
    auto it = running.find(done);
    if (it == running.end()) continue;
    statuses[it->second] = StatusOf(raw);
    running.erase(it);
  }
  return statuses;
}

std::string RunningProgram() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : "";
}

}  // namespace platform
