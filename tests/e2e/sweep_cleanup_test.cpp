// A sweep beside other work in its directory and a sweep ended by a signal: the table is the same
// while other processes create and remove files beside it, and a signal to the sweep or to its
// whole process group ends every worker and leaves none of its folders behind.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"

namespace {

namespace fs = std::filesystem;

class SweepCleanup : public e2e::Session {
 protected:
  // Starts the binary with `args` in the working directory, its temporary directory `tmp`, in a
  // process group of its own; its pid.
  pid_t Start(const std::vector<std::string>& args, const std::string& tmp) const {
    const pid_t pid = fork();
    if (pid == 0) {
      setpgid(0, 0);
      if (chdir(dir_.c_str()) != 0) _exit(126);
      setenv("TMPDIR", tmp.c_str(), 1);
      const int out = open("e2e.stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open("e2e.stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
      dup2(err, 2);
      std::vector<char*> argv = {const_cast<char*>(TELVANOR_BINARY)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    setpgid(pid, pid);  // (also here, so that the group exists before a signal is sent to it)
    return pid;
  }

  // The private directories of workers under the temporary directory `tmp`.
  static int WorkerDirs(const std::string& tmp) {
    int n = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(tmp, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_directory(ec) && it->path().parent_path().filename() == "WORK") ++n;
    return n;
  }

  // The processes whose command line names `text`.
  static std::vector<std::string> ProcessesNaming(const std::string& text) {
    std::vector<std::string> found;
    std::error_code ec;
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
      const std::string cmdline = e2e::ReadFile(it->path().string() + "/cmdline");
      if (cmdline.find(text) != std::string::npos && it->path().filename() != std::to_string(getpid()))
        found.push_back(it->path().filename().string() + ": " + cmdline);
    }
    return found;
  }
};

TEST_F(SweepCleanup, ASweepBesideProgramsThatMakeAndRemoveFilesInItsDirectoryGivesItsTable) {
  const std::string sweep = "--sweep QAM16 --vary 3,1=2:40:1 --result 5,7 --jobs 4";
  e2e::Outcome quiet = Run(sweep + " --out QUIET.CSV");
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  // Files made and removed again and again beside the sweep, at the top (where its temporary
  // files are) and in STOCK/: files being written and files such as a run may read.
  const std::string churn =
      "cd '" + dir_ +
      "' && while [ ! -e STOP ]; do for f in A.tmp1 X.SIG NBW STOCK/Q.CAN.tmp2 STOCK/Z.CAN STOCK/Y.TWT; do "
      ": > $f; done; rm -f A.tmp1 X.SIG NBW STOCK/Q.CAN.tmp2 STOCK/Z.CAN STOCK/Y.TWT; done";
  std::vector<pid_t> others;
  for (int k = 0; k < 3; ++k) {
    const pid_t pid = fork();
    if (pid == 0) {
      execl("/bin/sh", "sh", "-c", churn.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    others.push_back(pid);
  }
  e2e::Outcome busy = Run(sweep + " --out BUSY.CSV");
  Write("STOP", "");
  for (pid_t pid : others) waitpid(pid, nullptr, 0);
  EXPECT_EQ(busy.status, 0) << busy.err;
  EXPECT_EQ(busy.err, "");
  EXPECT_EQ(Read("BUSY.CSV"), Read("QUIET.CSV"));
}

TEST_F(SweepCleanup, ASignalledSweepEndsItsWorkersAndRemovesItsFolders) {
  struct Case {
    int signal;
    bool wholeGroup;
  };
  for (const Case c : {Case{SIGTERM, false}, Case{SIGINT, false}, Case{SIGHUP, false}, Case{SIGTERM, true},
                       Case{SIGINT, true}}) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.wholeGroup ? " to the group" : " to the sweep"));
    const std::string tmp = Path("tmp");
    fs::create_directory(tmp);
    // Runs enough for minutes: the signal comes long before the end.
    const pid_t sweep =
        Start({"--sweep", "QAM16", "--vary", "3,1=1:20000:1", "--result", "5,7", "--out", "T.CSV", "--jobs", "3"}, tmp);
    bool working = false;
    for (int k = 0; k < 3000 && !working; ++k) {  // until the three workers have their folders
      working = WorkerDirs(tmp) == 3;
      if (!working) usleep(10000);
    }
    ASSERT_TRUE(working) << e2e::ReadFile(Path("e2e.stderr"));
    kill(c.wholeGroup ? -sweep : sweep, c.signal);
    int raw = 0;
    ASSERT_EQ(waitpid(sweep, &raw, 0), sweep);
    ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << WTERMSIG(raw);
    EXPECT_EQ(WEXITSTATUS(raw), 128 + c.signal);
    EXPECT_NE(Read("e2e.stderr").find("the sweep was ended by signal " + std::to_string(c.signal)), std::string::npos)
        << Read("e2e.stderr");
    EXPECT_EQ(ProcessesNaming(tmp), std::vector<std::string>());
    // The workers (copies of the sweep's process, in its group) ended before it did.
    EXPECT_EQ(kill(-sweep, 0), -1) << "a process of the sweep's group is left";
    EXPECT_EQ(errno, ESRCH);
    EXPECT_TRUE(fs::is_empty(tmp)) << fs::begin(fs::directory_iterator(tmp))->path();
    EXPECT_FALSE(Exists("T.CSV"));
    fs::remove_all(tmp);
  }
}

}  // namespace
