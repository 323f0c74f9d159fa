#include "platform/worker_pool.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstring>
#include <map>

#include "platform/frontend.h"

extern char** environ;

namespace platform {

namespace {

// The caller's environment with `extra` over it (an item replaces the one of the same name).
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> items;
  for (char** e = environ; e && *e; ++e) {
    const std::string item = *e;
    const std::string name = item.substr(0, item.find('=') + 1);
    bool replaced = false;
    for (const std::string& x : extra) replaced = replaced || x.compare(0, name.size(), name) == 0;
    if (!replaced) items.push_back(item);
  }
  items.insert(items.end(), extra.begin(), extra.end());
  return items;
}

// Starts one command with the signal mask `mask`; its pid, or -1 when it cannot be started.
pid_t Start(const std::vector<std::string>& command, std::vector<std::string>& environment, const sigset_t& mask) {
  std::vector<char*> argv, envp;
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setsigmask(&attributes, &mask);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return failed ? -1 : pid;
}

int StatusOf(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return 127;
}

// Runs `count` children, at most `workers` at a time, each started by start(index, mask) (its pid,
// or -1 when it cannot be started), as RunProcesses says.
std::vector<int> RunChildren(size_t count, int workers, const std::function<pid_t(size_t, const sigset_t&)>& start,
                             const std::function<void()>& tick) {
  std::vector<int> statuses(count, 127);
  // SIGCHLD is held back and waited for with a timeout, which a signal handler interrupts, so an
  // end requested while the workers run is seen at once.
  sigset_t child, former;
  sigemptyset(&child);
  sigaddset(&child, SIGCHLD);
  pthread_sigmask(SIG_BLOCK, &child, &former);
  std::map<pid_t, size_t> running;
  size_t next = 0;
  bool ending = false;
  if (workers < 1) workers = 1;
  while (next < count || !running.empty()) {
    if (!ending && endRequest.load()) {
      ending = true;
      next = count;
      for (const auto& [pid, index] : running) kill(pid, SIGTERM);
    }
    while (next < count && static_cast<int>(running.size()) < workers) {
      const pid_t pid = start(next, former);
      if (pid > 0) running[pid] = next;
      ++next;
    }
    if (running.empty()) continue;
    int raw = 0;
    const pid_t done = waitpid(-1, &raw, WNOHANG);
    if (done == 0) {
      const timespec timeout = {0, 200 * 1000 * 1000};
      sigtimedwait(&child, nullptr, &timeout);  // a child ended, a signal was handled, or time passed
      if (tick) tick();
      continue;
    }
    if (done < 0) {
      if (errno == EINTR) continue;
      break;  // no child left to wait for: what is still marked running is lost
    }
    auto it = running.find(done);
    if (it == running.end()) continue;
    statuses[it->second] = StatusOf(raw);
    running.erase(it);
  }
  pthread_sigmask(SIG_SETMASK, &former, nullptr);
  return statuses;
}

// Forks a child that runs work(index) with the signal mask `mask`, the environment items set and
// standard input and output on /dev/null, then ends; its pid, or -1 when it cannot be made.
pid_t Fork(const std::function<int(int)>& work, size_t index, const std::vector<std::string>& environment,
           const sigset_t& mask) {
  std::fflush(nullptr);  // nothing the caller buffered is written twice
  const pid_t pid = fork();
  if (pid != 0) return pid;
  int status = kForkedWorkFailed;
  try {
    for (const std::string& item : environment) {
      const size_t eq = item.find('=');
      if (eq != std::string::npos) setenv(item.substr(0, eq).c_str(), item.substr(eq + 1).c_str(), 1);
    }
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC), out = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (in >= 0) dup2(in, STDIN_FILENO);
    if (out >= 0) dup2(out, STDOUT_FILENO);
    if (in > STDOUT_FILENO) close(in);
    if (out > STDOUT_FILENO) close(out);
    pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    status = work(static_cast<int>(index));
  } catch (...) {
    // (never into the caller's code: what it would undo on the way out is the parent's)
  }
  _exit(status);
}

}  // namespace

std::vector<int> RunProcesses(const std::vector<std::vector<std::string>>& commands, int workers,
                              const std::vector<std::string>& environment, const std::function<void()>& tick) {
  std::vector<std::string> env = Environment(environment);
  const auto start = [&](size_t index, const sigset_t& mask) {
    return commands[index].empty() ? -1 : Start(commands[index], env, mask);
  };
  return RunChildren(commands.size(), workers, start, tick);
}

std::vector<int> RunForked(int count, int workers, const std::function<int(int)>& work,
                           const std::vector<std::string>& environment, const std::function<void()>& tick) {
  const auto start = [&](size_t index, const sigset_t& mask) { return Fork(work, index, environment, mask); };
  return RunChildren(count > 0 ? static_cast<size_t>(count) : 0, workers, start, tick);
}

std::string RunningProgram() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : "";
}

void EndWithParent() {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() == 1) raise(SIGTERM);
}

}  // namespace platform
