// Many batch runs in one process against the same runs in processes of their own: every shipped
// canal, in both orders, gives the same screens, messages, exit status and files byte for byte.
#include <algorithm>
#include <filesystem>
#include <map>

#include "e2e/e2e_fixture.h"

namespace {

namespace fs = std::filesystem;
using e2e::Outcome;

// The canals of share/STOCK, by name.
std::vector<std::string> ShippedCanals() {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(TELVANOR_SOURCE_DIR "/share/STOCK"))
    if (e.path().extension() == ".CAN") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Every file below `dir` (its path from there) with its content, but the files of the test itself.
std::map<std::string, std::string> Files(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(e.path(), dir).string();
    if (e.is_regular_file() && name.rfind("e2e.", 0) != 0) files[name] = e2e::ReadFile(e.path().string());
  }
  return files;
}

class RunsInOneProcess : public e2e::Session {
 protected:
  // A second working directory, prepared as the first.
  void SetUp() override {
    Session::SetUp();
    other_ = dir_ + "-alone";
    fs::create_directory(other_);
    std::swap(dir_, other_);
    CopyShare();
    std::swap(dir_, other_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(other_, ec);
    Session::TearDown();
  }

  // Each canal run by a process of its own in the second directory, one after another: what they
  // wrote, one after the other, and the status of the first that did not end with 0.
  Outcome RunAlone(const std::vector<std::string>& names) {
    Outcome all;
    all.status = 0;
    std::swap(dir_, other_);
    for (const std::string& name : names) {
      Outcome o = Run("--run " + name);
      all.out += o.out;
      all.err += o.err;
      if (all.status == 0) all.status = o.status;
    }
    std::swap(dir_, other_);
    return all;
  }

  void ExpectSameAsAlone(const Outcome& together, const Outcome& alone) {
    EXPECT_EQ(together.status, alone.status);
    EXPECT_EQ(together.err, alone.err);
    EXPECT_TRUE(together.out == alone.out)
        << "the screens differ (" << together.out.size() << " and " << alone.out.size() << " bytes)";
    const std::map<std::string, std::string> mine = Files(dir_), theirs = Files(other_);
    for (const auto& [name, content] : theirs) {
      auto it = mine.find(name);
      if (it == mine.end())
        ADD_FAILURE() << name << " not written by the runs in one process";
      else
        EXPECT_TRUE(it->second == content) << name << " differs";
    }
    for (const auto& [name, content] : mine)
      if (!theirs.count(name)) ADD_FAILURE() << name << " written only by the runs in one process";
  }

  std::string other_;
};

TEST_F(RunsInOneProcess, EveryShippedCanalInNameOrderAsSeparateProcesses) {
  const std::vector<std::string> names = ShippedCanals();
  ASSERT_GE(names.size(), 20u);
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ",") + name;
  const Outcome together = Run("--run " + list);
  ExpectSameAsAlone(together, RunAlone(names));
}

// The other order, from a list file (CR LF lines, a blank one): what a canal leaves in memory
// must reach none of the canals that follow it, whichever they are.
TEST_F(RunsInOneProcess, EveryShippedCanalInReverseOrderFromAListFile) {
  std::vector<std::string> names = ShippedCanals();
  std::reverse(names.begin(), names.end());
  std::string list;
  for (const std::string& name : names) list += name + "\r\n\r\n";
  Write("e2e.list", list);
  const Outcome together = Run("--run-list e2e.list");
  ExpectSameAsAlone(together, RunAlone(names));
}

// The QPSK link without its digital modulator, after canals with one: what the modulator left in
// memory must not reach it (alone, its first filter ends the run with an error).
TEST_F(RunsInOneProcess, ALinkWithoutItsModulatorAfterCanalsWithOne) {
  std::vector<std::string> lines = e2e::CrLfLines(e2e::ReadFile(TELVANOR_SOURCE_DIR "/share/STOCK/QPSK.CAN"));
  ASSERT_GT(lines.size(), 29u);
  // 25 comment rows, N, the module count, then each module: title, value count, values.
  const size_t first = 27, values = static_cast<size_t>(std::stoi(lines[first + 1]));
  lines[26] = std::to_string(std::stoi(lines[26]) - 1);
  lines.erase(lines.begin() + first, lines.begin() + first + 2 + values);
  std::string canal;
  for (const std::string& line : lines) canal += line + "\r\n";
  for (const std::string& dir : {dir_, other_}) {
    std::ofstream out(dir + "/STOCK/NOMOD.CAN", std::ios::binary);
    out << canal;
  }
  const std::vector<std::string> names = {"QPSK", "NOMOD", "QAM16", "NOMOD"};
  const Outcome together = Run("--run QPSK,NOMOD,QAM16,NOMOD");
  EXPECT_NE(together.err.find("Error 11  in module Raised cosine filter"), std::string::npos) << together.err;
  ExpectSameAsAlone(together, RunAlone(names));
}

// A canal that cannot be read does not keep the others from running; the status is the first
// that is not 0.
TEST_F(RunsInOneProcess, ARefusedCanalAmongOthers) {
  const std::vector<std::string> names = {"QPSK", "NOSUCH", "QAM16", "BAD/NAME"};
  const Outcome together = Run("--run QPSK,NOSUCH --run QAM16 --run BAD/NAME");
  EXPECT_EQ(together.status, 2);
  ExpectSameAsAlone(together, RunAlone(names));
}

TEST_F(RunsInOneProcess, RunListsThatCannotBeUsed) {
  struct Case {
    const char* content;  // nullptr: no file
    const char* message;
  };
  const Case kCases[] = {
      {nullptr, "telvanor: cannot read the run list e2e.list\n"},
      {" \r\n\n", "telvanor: the run list e2e.list names no canal\n"},
      {"QPSK\n\x7F" "ELF\x01\x1B[2J\xFF\n",
       "telvanor: the run list e2e.list, line 2, is not a canal name (it holds bytes that are not text)\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.message);
    fs::remove(Path("e2e.list"));
    if (c.content) Write("e2e.list", c.content);
    const Outcome o = Run("--run-list e2e.list");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, c.message);
    EXPECT_EQ(o.out, "");
  }
}

// --no-png: the same screens, and no plot file.
TEST_F(RunsInOneProcess, NoPngWritesTheScreensButNoPlot) {
  const Outcome plotted = Run("--run QPSKEYE");
  ASSERT_EQ(plotted.status, 0) << plotted.err;
  ASSERT_TRUE(Exists("plots/POS06.png"));
  fs::remove_all(Path("plots"));
  const Outcome unplotted = Run("--run QPSKEYE --no-png");
  EXPECT_EQ(unplotted.status, 0) << unplotted.err;
  EXPECT_TRUE(unplotted.out == plotted.out);
  EXPECT_FALSE(Exists("plots"));
}

}  // namespace
