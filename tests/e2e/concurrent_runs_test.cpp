// Programs sharing a working directory, and so its temporary files (the noise-bandwidth file NBW),
// take turns: eight batch runs of the shipped QPSK canal started together at N = 8192 all give
// the figures a run alone gives.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include "e2e/e2e_fixture.h"

namespace {

// The program started in a working directory with its standard error on a pipe that the test
// reads as it comes, so the test can act at a point the program has reached without any clock.
class Child {
 public:
  Child(const std::string& dir, const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      dup2(fds[1], 2);
      const int out = open("child.out", O_WRONLY | O_CREAT | O_TRUNC, 0644), in = open("/dev/null", O_RDONLY);
      dup2(out, 1);
      dup2(in, 0);
      close(fds[0]);
      std::vector<char*> argv{const_cast<char*>(TELVANOR_BINARY)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(TELVANOR_BINARY, argv.data());
      _exit(127);
    }
    close(fds[1]);
    err_ = fds[0];
  }
  ~Child() {
    if (pid_ > 0 && status_ < 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
    if (err_ >= 0) close(err_);
  }
  // Reads standard error until it holds `text` (true) or ends (false).
  bool ReadUntil(const std::string& text) {
    char buffer[4096];
    while (err.find(text) == std::string::npos) {
      const ssize_t got = read(err_, buffer, sizeof buffer);
      if (got <= 0) return false;
      err.append(buffer, static_cast<size_t>(got));
    }
    return true;
  }
  void Signal(int sig) const { kill(pid_, sig); }
  // The exit status once the program has ended (kKilledBy + n when signal n killed it instead);
  // the rest of its standard error is read first.
  static constexpr int kKilledBy = 1000;
  int Wait() {
    ReadUntil(std::string(1, '\0'));  // to the end
    int raw = 0;
    if (waitpid(pid_, &raw, 0) == pid_) status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : kKilledBy + WTERMSIG(raw);
    return status_;
  }
  std::string err;

 private:
  pid_t pid_ = -1;
  int err_ = -1;
  int status_ = -1;
};

// The lock of a directory of temporary files, held by the test as another program would hold it
// (that program's note of who it is written into it, when given).
class HeldLock {
 public:
  explicit HeldLock(const std::string& path, const std::string& holder = "")
      : fd_(open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)) {
    if (fd_ >= 0) held_ = flock(fd_, LOCK_EX) == 0;
    if (held_ && !holder.empty()) held_ = write(fd_, holder.data(), holder.size()) == static_cast<ssize_t>(holder.size());
  }
  ~HeldLock() { Release(); }
  void Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  bool Held() const { return held_; }

 private:
  int fd_;
  bool held_ = false;
};

using e2e::CrLfLines;

class ConcurrentRuns : public e2e::Session {
 protected:
  // RS.VAL of the defaults with N = 8192.
  void SetN8192() {
    Write(
        "RS.VAL",
        "14\r\n2\r\n3\r\n12\r\n1\r\n\"YES\"\r\n\"A\"\r\n\"LAST\"\r\n\"ns\"\r\n\"MHz\"\r\n\"\"\r\n\" 8192\"\r\n\"\"\r\n");
  }
};

// The lines of `text` that begin with `what` after their blanks.
std::vector<std::string> LinesWith(const std::string& text, const std::string& what) {
  std::vector<std::string> found;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (e2e::Trimmed(line).rfind(what, 0) == 0) found.push_back(line);
  return found;
}

TEST_F(ConcurrentRuns, EightRunsOfOneWorkingDirectoryGiveTheFiguresOfARunAlone) {
  SetN8192();
  // The receive filter is a root raised cosine of bandwidth B: its power response is the whole
  // raised cosine, whose integral is B. So the noise bandwidth is B, the filter's first value.
  const std::vector<std::string> qpsk = CrLfLines(Read("STOCK/QPSK.CAN"));
  ASSERT_EQ(qpsk[qpsk.size() - 14], "\"Raised cosine filter\"");
  const double b = std::stod(qpsk[qpsk.size() - 12].substr(1));
  char expected[64];
  std::snprintf(expected, sizeof expected, "Noise bandwidth = %9.3f MHz", b);

  e2e::Outcome alone = Run("--run QPSK");
  ASSERT_EQ(alone.status, 0) << alone.err;
  const std::vector<std::string> ber = LinesWith(alone.out, "BER = ");
  ASSERT_FALSE(ber.empty());
  EXPECT_EQ(LinesWith(alone.out, expected).size(), ber.size()) << alone.out;

  constexpr int kRuns = 8;
  std::string script = "cd '" + dir_ + "' && for i in $(seq " + std::to_string(kRuns) + "); do ( timeout 60 '" +
                       TELVANOR_BINARY "' --run QPSK >run$i.out 2>run$i.err; echo $? >run$i.status ) & done; wait";
  ASSERT_EQ(std::system(script.c_str()), 0);
  for (int i = 1; i <= kRuns; ++i) {
    SCOPED_TRACE("run " + std::to_string(i));
    const std::string name = "run" + std::to_string(i);
    EXPECT_EQ(Read(name + ".status"), "0\n");
    const std::string out = Read(name + ".out");
    EXPECT_EQ(LinesWith(out, "BER = "), ber);
    EXPECT_EQ(LinesWith(out, expected).size(), ber.size()) << out;
    EXPECT_EQ(out, alone.out);
    // Nothing on standard error but, for a run that had to wait, that it waited.
    for (const std::string& line : CrLfLines(Read(name + ".err"))) {
      EXPECT_NE(line.find("waiting for it to end"), std::string::npos) << line;
    }
  }
}

// A run that finds the temporary files in use says who holds them and what to do, and waits; once
// they are free it runs.
TEST_F(ConcurrentRuns, RunThatFindsTheTemporaryFilesInUseWaitsForThem) {
  HeldLock other(Path("TELVANOR.LCK"), "process 4242, since 2027-01-04 19:05:32\n");
  ASSERT_TRUE(other.Held());
  Child run(dir_, {"--run", "QPSK"});
  ASSERT_TRUE(run.ReadUntil("with Ctrl-C\n")) << run.err;
  EXPECT_EQ(run.err,
            "telvanor: another run of TELVANOR (process 4242, since 2027-01-04 19:05:32) uses the temporary files "
            "(lock file TELVANOR.LCK): waiting for it to end; end that run (an interactive run may be waiting for a "
            "key) or stop this one with Ctrl-C\n");
  EXPECT_EQ(Read("child.out").find("--- Position"), std::string::npos) << "nothing run while it waits";
  other.Release();
  EXPECT_EQ(run.Wait(), 0) << run.err;
  EXPECT_NE(Read("child.out").find("BER = "), std::string::npos);
}

// Headless and batch runs ended by SIGTERM, SIGINT or SIGHUP end in order, as the terminal does:
// the exit status 128 + the signal, an edited canal kept, no half-written file left. Here the
// signal comes while the run waits for the temporary files another program holds.
TEST_F(ConcurrentRuns, SignalsEndHeadlessAndBatchRunsInOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int sig;
    bool edited;  // the session edited a canal, to be kept
  };
  const std::string editAndRun = " {PGUP}{INS}{PGDN}{ENTER}{ENTER}";  // Graphics put in, computed
  const Case cases[] = {
      {"headless, SIGTERM", {"--keys", editAndRun, "--screen-log", "child.log"}, SIGTERM, true},
      {"headless, SIGHUP", {"--keys", editAndRun}, SIGHUP, true},
      {"batch, SIGINT", {"--run", "QPSK"}, SIGINT, false},
      {"batch, SIGTERM", {"--run", "QPSK"}, SIGTERM, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(Path("STOCK/RECOVER.CAN"));
    HeldLock other(Path("TELVANOR.LCK"));
    ASSERT_TRUE(other.Held());
    Child run(dir_, c.args);
    ASSERT_TRUE(run.ReadUntil("with Ctrl-C\n")) << run.err;
    run.Signal(c.sig);
    EXPECT_EQ(run.Wait(), 128 + c.sig) << run.err;
    EXPECT_EQ(Exists("STOCK/RECOVER.CAN"), c.edited);
    if (c.edited) {
      EXPECT_NE(Read("STOCK/RECOVER.CAN").find("\"Graphics\""), std::string::npos);
    }
    if (c.args.size() > 2 && c.args[2] == "--screen-log") {
      EXPECT_NE(Read("child.log").find("=== exit status " + std::to_string(128 + c.sig) + " ==="), std::string::npos);
    }
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_))
      EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  }
}

}  // namespace
