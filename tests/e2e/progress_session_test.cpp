// Progress of long work as a person at a terminal sees it: standard error on a pseudo-terminal
// (standard output to a file), for a Loop's passes, a --run list and a sweep. Only the text is
// checked, never a time.
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"

namespace {

class ProgressSession : public e2e::Session {
 protected:
  // Runs the binary with `args`, standard error on a pseudo-terminal; what the terminal got.
  std::string OnATerminal(const std::vector<std::string>& args, int& status) const {
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(126);
      const int out = open("e2e.stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int in = open("/dev/null", O_RDONLY);
      dup2(out, 1);
      dup2(in, 0);
      termios raw{};
      tcgetattr(2, &raw);
      cfmakeraw(&raw);
      tcsetattr(2, TCSANOW, &raw);
      std::vector<char*> argv = {const_cast<char*>(TELVANOR_BINARY)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    close(master);
    int raw = 0;
    waitpid(pid, &raw, 0);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return text;
  }
};

TEST_F(ProgressSession, LongWorkShowsItsProgressAndASummaryOnATerminal) {
  const struct {
    std::vector<std::string> args;
    const char* last;  // the last progress line before the summary
    const char* summary;
  } cases[] = {
      {{"--run", "QAM16CN"}, "\r10/10 passes, ", "\r10 passes, 0 failed, "},
      {{"--run", "QAM16,QPSK,QAM16", "--no-png"}, "\r3/3 runs, ", "\r3 runs, 0 failed, "},
      {{"--sweep", "QAM16", "--vary", "3,1=10:20:1", "--result", "5,7", "--out", "T.CSV", "--jobs", "2"},
       "\r11/11 runs, ",
       "\r11 runs, 0 failed, "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args[1]);
    int status = -1;
    const std::string text = OnATerminal(c.args, status);
    EXPECT_EQ(status, 0) << text;
    const size_t last = text.rfind(c.last), summary = text.rfind(c.summary);
    ASSERT_NE(last, std::string::npos) << text;
    ASSERT_NE(summary, std::string::npos) << text;
    EXPECT_LT(last, summary);
    // The summary ends the output: the time taken, the line cleared after it, a line feed.
    EXPECT_TRUE(std::regex_match(text.substr(summary + std::string(c.summary).size()),
                                 std::regex("[0-9:.]+( s)?\x1b\\[K\r?\n")))
        << text.substr(summary);
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line, rewritten in place: " << text;
  }
}

}  // namespace
