// The batch run of the real program on the shipped example canals and on canals that cannot run,
// and the library listing STOCK/MODULE.TXT written by a first colour 0.
#include <algorithm>
#include <filesystem>
#include <sstream>

#include "base/take_item.h"
#include "e2e/e2e_fixture.h"
#include "library/library.h"
#include "state/state.h"
#include "support/temporary_files.h"

namespace {

using e2e::CanalFile;
using e2e::CrLfLines;
using e2e::Outcome;
using e2e::Trimmed;

std::string Unquoted(const std::string& text) {
  return text.size() >= 2 && text.front() == '"' && text.back() == '"' ? text.substr(1, text.size() - 2) : text;
}

// Module titles and parameter counts of a canal file.
struct CanalModule {
  std::string title;
  int count;
};
std::vector<CanalModule> CanalModules(const std::string& text) {
  std::vector<std::string> lines = CrLfLines(text);
  std::vector<CanalModule> modules;
  if (lines.size() < 27) return modules;
  size_t at = 27;
  for (int p = 0, n = std::stoi(lines[26]); p < n && at + 1 < lines.size(); ++p) {
    CanalModule m{Unquoted(lines[at]), std::stoi(lines[at + 1])};
    modules.push_back(m);
    at += 2 + m.count;
  }
  return modules;
}


// The titles (without "*") of the library's modules in number order, from the program's own table.
std::vector<std::string> LibraryTitles() {
  std::vector<std::string> titles;
  for (int entry = 1; entry <= State::LibCount; ++entry) {
    std::string exists, header;
    S.Action = "BEGIN";
    Dispatch(entry, exists, header);
    if (exists == "Y" && header.empty()) titles.push_back(ShownTitle(S.Title));
  }
  ResetState();
  return titles;
}

class BatchSession : public e2e::Session {};

TEST_F(BatchSession, ShippedExamplesRunEveryModuleUnderItsHeadingAndMeasureTheErrorRate) {
  for (const char* name : {"QPSK", "QAM16"}) {
    SCOPED_TRACE(name);
    Outcome o = Run(std::string("--run ") + name);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    std::vector<CanalModule> modules = CanalModules(Read(std::string("STOCK/") + name + ".CAN"));
    ASSERT_FALSE(modules.empty());
    size_t at = 0;
    for (size_t p = 0; p < modules.size(); ++p) {
      std::string heading = "--- Position " + std::to_string(p + 1) + ": " + modules[p].title + " ---\n";
      size_t found = o.out.find(heading, at);
      ASSERT_NE(found, std::string::npos) << heading << o.out;
      size_t next = o.out.find("\n--- Position", found + 1);
      std::string block = o.out.substr(found, next == std::string::npos ? std::string::npos : next - found);
      EXPECT_NE(block.find("Module # " + std::to_string(p + 1) + " "), std::string::npos) << block;
      EXPECT_NE(block.find("\xE2\x94\x82 " + modules[p].title + " "), std::string::npos) << "title box: " << block;
      at = found + heading.size();
    }
    std::string last = o.out.substr(at);
    EXPECT_NE(last.find("BER = "), std::string::npos) << last;
    EXPECT_NE(last.find("Number of residual errors"), std::string::npos) << last;
  }
}

// The differential examples run to their measurements without keys: the rates of the
// differential demodulation, and the totals of the differential gain/phase menu, which returns
// instead of waiting for a choice.
TEST_F(BatchSession, DifferentialExamplesRunToTheirMeasurements) {
  struct Case {
    const char* name;
    const char* lastTitle;
    std::vector<std::string> shown;  // in the output after the heading of lastTitle
  };
  const std::vector<Case> cases = {
      {"DQPSK", "Differential demodulation", {" errored symbols", "Symbol error rate:", "Bit error rate   :"}},
      {"DGDP", "Differential gain/phase", {"Now, El= 2", " Total variation of DG =", " Total variation of DP ="}},
  };
  // DGDP passes its signal through a Limiter: until the library has that module, the canal loads
  // without it, which a batch run reports and ends with status 4.
  const std::vector<std::string> library = LibraryTitles();
  const bool limiter = std::find(library.begin(), library.end(), "Limiter") != library.end();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o = Run(std::string("--run ") + c.name);
    const bool skipped = std::string(c.name) == "DGDP" && !limiter;
    EXPECT_EQ(o.status, skipped ? 4 : 0) << o.err;
    EXPECT_EQ(o.err, skipped
                         ? "telvanor: Modules not found in the library, positions skipped: \"Limiter\" (position 2)\n"
                         : "");
    size_t at = o.out.find(std::string(": ") + c.lastTitle + " ---\n");
    ASSERT_NE(at, std::string::npos) << o.out;
    for (const std::string& text : c.shown) EXPECT_NE(o.out.find(text, at), std::string::npos) << text;
  }
}

// Each shipped canal's comment gives the batch command for it as the README's run script runs
// it: from the repository, ./scripts/run.sh with the program's arguments, run in the prepared
// run/ folder; the plot it names is written there.
TEST_F(BatchSession, ExampleCanalsGiveABatchCommandThatWorksAsWritten) {
  const std::string script = e2e::ReadFile(TELVANOR_SOURCE_DIR "/scripts/run.sh");
  ASSERT_NE(script.find("\ncd run\nexec ../build/telvanor \"${user_args[@]}\"\n"), std::string::npos)
      << "run.sh runs the program in run/ with its own arguments (their relative paths anchored where typed)";
  const std::vector<std::string> library = LibraryTitles();
  int commands = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TELVANOR_SOURCE_DIR "/share/STOCK")) {
    if (entry.path().extension() != ".CAN") continue;
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    const std::vector<std::string> lines = CrLfLines(e2e::ReadFile(entry.path().string()));
    // The comment line that gives a batch command, if any: it must be the run script's.
    std::string command;
    for (size_t k = 1; k <= 24 && k < lines.size(); ++k) {
      if (lines[k].find("--run ") == std::string::npos) continue;
      const size_t at = lines[k].find("./scripts/run.sh ");
      ASSERT_NE(at, std::string::npos) << "a command that works from the repository: " << lines[k];
      command = lines[k].substr(at + 17);
    }
    if (command.empty()) continue;
    ++commands;
    ASSERT_EQ(command.rfind("--run " + name, 0), 0u) << "the comment names: " << command;
    std::filesystem::remove_all(Path("plots"));
    Outcome o = Run("--run " + name);
    // A canal whose modules are not all built yet loads without them and says so (status 4).
    bool whole = true;
    for (const CanalModule& m : CanalModules(e2e::ReadFile(entry.path().string())))
      whole = whole && std::find(library.begin(), library.end(), m.title) != library.end();
    EXPECT_EQ(o.status, whole ? 0 : 4) << o.err;
    const size_t plot = command.find("run/plots/");
    if (plot != std::string::npos) {
      const std::string file = command.substr(plot + 4, command.find(".png", plot) + 4 - plot - 4);
      EXPECT_TRUE(Exists(file)) << file;
    }
  }
  EXPECT_GE(commands, 5);  // QPSK, QAM16 and the three with a plot at least
}

TEST_F(BatchSession, CanalThatCannotBeReadFailsWithOneLine) {
  Write("STOCK/JUNK.CAN", "hello\r\n");
  Write("STOCK/EMPTY.CAN", "");
  Write("STOCK/BINARY.CAN", std::string("\x00\x01\xff\xfe", 4));
  struct Case {
    const char* name;
    const char* inError;
  };
  const Case cases[] = {
      {"NOSUCH", "NOSUCH"}, {"JUNK", "JUNK"}, {"EMPTY", "EMPTY"},
      {"BINARY", "BINARY"}, {"../x", "../x"}, {"TOOLONGNAME", "TOOLONGNAME"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o = Run(std::string("--run '") + c.name + "'");
    EXPECT_NE(o.status, 0);
    EXPECT_NE(o.status, 3);
    EXPECT_NE(o.err.find(c.inError), std::string::npos) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    if (std::string(c.name).size() <= 8 && std::string(c.name).find('/') == std::string::npos) {
      EXPECT_NE(o.err.find(std::string("STOCK/") + c.name + ".CAN"), std::string::npos) << "a host path: " << o.err;
    }
    EXPECT_FALSE(Exists("STOCK/RECOVER.CAN"));
  }
}

// The canal of a batch run is its file, never edited: a module error keeps no recovery canal, and
// the one an earlier session of the program kept is left as it was.
TEST_F(BatchSession, ModuleErrorPrintsTheErrorLineAndLeavesTheRecoveryCanalAlone) {
  // A noise source with no modulator before it has no time grid: a division by zero.
  std::string modules = "\"Gaussian noise\"\r\n3\r\n\"7.32\"\r\n\"10\"\r\n\"YES\"\r\n";
  Write("STOCK/NOISE.CAN", CanalFile("Noise alone", 1, modules));
  const std::string earlier = CanalFile("Work kept by an earlier session", 0, "");
  Write("STOCK/RECOVER.CAN", earlier);
  Outcome o = Run("--run NOISE");
  EXPECT_EQ(o.status, 1) << o.out << o.err;
  EXPECT_NE(o.out.find("Error 11  in module Gaussian noise"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("Please see User's guide."), std::string::npos);
  EXPECT_EQ(o.out.find("kept"), std::string::npos) << o.out;
  EXPECT_EQ(o.err, "Error 11  in module Gaussian noise\n");
  EXPECT_EQ(Read("STOCK/RECOVER.CAN"), earlier);
  EXPECT_FALSE(Exists("STOCK/RECOVER1.CAN"));
}

// The modulator and the receiver of the shipped QPSK canal, without any filter in between.
const char kQpskWithoutFilters[] =
    "\"Digital modulator\"\r\n9\r\n\"PM\"\r\n\"/////////////////\"\r\n\"NO\"\r\n\"4\"\r\n\"10\"\r\n\"64\"\r\n"
    "\"PSEU\"\r\n\"/////////////////\"\r\n\"FLAT\"\r\n"
    "\"Coherent demodulation\"\r\n6\r\n\"999\"\r\n\"FAST\"\r\n\"1D-4\"\r\n\"999\"\r\n\"999\"\r\n\"999\"\r\n";

TEST_F(BatchSession, NoiseBandwidthOfAnEarlierRunIsNeverUsed) {
  Write("STOCK/NOFILT.CAN", CanalFile("No receiver filter", 2, kQpskWithoutFilters));
  Outcome filtered = Run("--run QPSK");  // leaves the bandwidth of its receive filter behind
  ASSERT_NE(filtered.out.find("Noise bandwidth = "), std::string::npos) << filtered.out;
  Outcome o = Run("--run NOFILT");
  EXPECT_NE(o.out.find("Noise bandwith is null !"), std::string::npos) << o.out;
  EXPECT_EQ(o.out.find("Noise bandwidth = "), std::string::npos) << o.out;
  EXPECT_EQ(o.out.find("BER ="), std::string::npos) << o.out;
}

// A module that stops the run with a message, or a canal file that is damaged, ends the batch
// run with status 4 and the message on standard error; headings name each module's own position.
TEST_F(BatchSession, RunStoppedByAModuleOrFromADamagedCanalEndsWithItsOwnStatus) {
  const std::vector<std::string> qpsk = CrLfLines(Read("STOCK/QPSK.CAN"));
  ASSERT_EQ(qpsk[27], "\"Digital modulator\"");
  ASSERT_EQ(qpsk[32], "\"4\"");           // levels
  ASSERT_EQ(qpsk[34], "\"64\"");          // Ns
  ASSERT_EQ(qpsk[qpsk.size() - 7], "6");  // values of the coherent demodulation
  const auto canal = [&](size_t line, const std::string& text, size_t keep) {
    std::vector<std::string> lines = qpsk;
    if (line) lines[line] = text;
    lines.resize(keep);
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
  };
  struct Case {
    const char* name;
    std::string file;
    int lastPosition;  // the last position whose heading is written
    const char* stderrHas;
  };
  const Case cases[] = {
      {"LEVELS", canal(32, "\"1\"", qpsk.size()), 1,
       "telvanor: position 1 (Digital modulator): At least 2 levels (or phases) are needed\n"},
      {"NSDIV", canal(34, "\"60\"", qpsk.size()), 1,
       "telvanor: position 1 (Digital modulator): Ns must be a divisor of N\n"},
      {"NOFILT", CanalFile("No receiver filter", 2, kQpskWithoutFilters), 2,
       "telvanor: position 2 (Coherent demodulation): Noise bandwith is null !\n"},
      {"CUT", canal(0, "", qpsk.size() - 2), 5, "is cut short: line"},
      {"SHORT", canal(qpsk.size() - 7, "5", qpsk.size() - 1), 5,
       "Parameter values missing in STOCK/SHORT.CAN; take the module's defaults at position 5. Check them on screen "
       "#3 before computing\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(std::string("STOCK/") + c.name + ".CAN", c.file);
    Outcome o = Run(std::string("--run ") + c.name);
    EXPECT_EQ(o.status, 4) << o.err << o.out;
    EXPECT_NE(o.err.find(c.stderrHas), std::string::npos) << o.err;
    for (const std::string& line : e2e::CrLfLines(o.err)) EXPECT_EQ(line.rfind("telvanor: ", 0), 0u) << o.err;
    const std::string last = "--- Position " + std::to_string(c.lastPosition) + ": ";
    EXPECT_NE(o.out.find(last), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("--- Position " + std::to_string(c.lastPosition + 1) + ": "), std::string::npos) << o.out;
  }
  Outcome clean = Run("--run QPSK");
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(clean.err, "");
}

// A receive filter whose noise-bandwidth file cannot be written (files limited to 1 KB, the
// 256 values need 2 KB: the disk is as good as full) ends the run on error 76, reported once.
TEST_F(BatchSession, AMessageOfAModuleThatLetsTheRunGoOnIsWrittenOnStderr) {
  // The demodulator finds no modulator before it (only after it): the frame goes on unchanged,
  // the run reaches the last position, and the message is told once, on stderr.
  const std::vector<std::string> qpsk = CrLfLines(Read("STOCK/QPSK.CAN"));
  ASSERT_EQ(qpsk[27], "\"Digital modulator\"");
  std::string source;
  for (size_t i = 27; i < 29 + static_cast<size_t>(std::stoi(qpsk[28])); ++i) source += qpsk[i] + "\r\n";
  Write("STOCK/NOMOD.CAN", CanalFile("No modulator", 3,
                                     source + "\"Frequency demodulator\"\r\n0\r\n"
                                              "\"Frequency modulator\"\r\n3\r\n\"AC\"\r\n\"0\"\r\n\"8\"\r\n"));
  Outcome o = Run("--run NOMOD --no-png");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "telvanor: position 2 (Frequency demodulator): No upstream Frequency modulator module !\n");
  EXPECT_NE(o.out.find("--- Position 3: Frequency modulator ---"), std::string::npos) << o.out;
}

TEST_F(BatchSession, NoiseBandwidthFileOnAFullDiskIsReportedOnce) {
  std::string modules = kQpskWithoutFilters;
  modules = modules.substr(0, modules.find("\"Coherent")) +
            "\"Raised cosine filter\"\r\n4\r\n\"10\"\r\n\"50\"\r\n\"50\"\r\n\"Y\"\r\n";
  Write("STOCK/FULL.CAN", CanalFile("Receive filter on a full disk", 2, modules));
  // The limit set as a user sets it: the program itself must not die of SIGXFSZ.
  const std::string cmd = "cd '" + dir_ + "' && (ulimit -f 1; exec timeout 30 '" TELVANOR_BINARY
                          "' --run FULL 2>e2e.stderr) </dev/null | cat >e2e.stdout";
  const int raw = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  const std::string out = Read("e2e.stdout"), err = Read("e2e.stderr");
  EXPECT_NE(out.find("Error 76  in module Raised cosine filter"), std::string::npos) << out;
  EXPECT_EQ(err, "Error 76  in module Raised cosine filter\n");
  EXPECT_NE(out.find("Please see User's guide."), std::string::npos) << out;
}

// A file-size limit met by a plot picture (4 KB: the filter's 2 KB file fits, the picture does not)
// and by a filter's file (1 KB): a message, no temporary file left, and a canal edited in a session
// kept as a recovery canal (it is small enough).
TEST_F(BatchSession, AFileSizeLimitIsAFullDiskWithAMessage) {
  const Outcome plot = RunUnderFileSizeLimit(4, "--run QPSKEYE");
  EXPECT_EQ(plot.status, 1) << "a plot not written: " << plot.err;
  EXPECT_NE(plot.err.find("POS06.png"), std::string::npos) << plot.err;
  EXPECT_FALSE(Exists("plots/POS06.png"));
  EXPECT_EQ(TemporaryFilesIn(dir_), std::vector<std::string>{});

  // A session: the canal's comment edited on screen #2, then the run, which ends on the filter.
  std::string modules = kQpskWithoutFilters;
  modules = modules.substr(0, modules.find("\"Coherent")) +
            "\"Raised cosine filter\"\r\n4\r\n\"10\"\r\n\"50\"\r\n\"50\"\r\n\"Y\"\r\n";
  Write("STOCK/FULL.CAN", CanalFile("Receive filter on a full disk", 2, modules));
  Write("e2e.keys", " {DOWN}" + e2e::Times(7, "{ENTER}") + "FULL{ENTER}{ENTER}{PGUP}Cedited{ESC}{PGDN}{ENTER}{ENTER}" +
                        e2e::Times(8, " "));
  const Outcome session = RunUnderFileSizeLimit(1, "--script e2e.keys");
  EXPECT_EQ(session.status, 1) << "the run error ends the program: " << session.err;
  EXPECT_NE(Read("STOCK/RECOVER.CAN").find("edited"), std::string::npos) << session.err;
  EXPECT_EQ(TemporaryFilesIn(dir_), std::vector<std::string>{});
}

TEST_F(BatchSession, FirstColourZeroWritesTheLibraryListing) {
  Outcome o = Play("{ENTER}", "0");
  EXPECT_EQ(o.status, 0) << o.Dump();
  EXPECT_GE(o.Find("Writing file MODULE.TXT"), 0) << o.Dump();
  EXPECT_EQ(o.Find("Screen #0"), -1) << "no screen is shown";
  EXPECT_FALSE(Exists("RS.VAL"));
  std::vector<std::string> lines = CrLfLines(Read("STOCK/MODULE.TXT"));
  ASSERT_FALSE(lines.empty());

  // Title, " n parameters", then n lines of four blanks and a trimmed five-part definition.
  std::vector<CanalModule> listed;
  for (size_t at = 0; at < lines.size();) {
    SCOPED_TRACE(lines[at]);
    ASSERT_LT(at + 1, lines.size());
    EXPECT_NE(lines[at][0], '*') << "titles are written without their star";
    const std::string& countLine = lines[at + 1];
    ASSERT_EQ(countLine.size() > 12 ? countLine.substr(countLine.size() - 11) : "", " parameters") << countLine;
    EXPECT_EQ(countLine[0], ' ');
    int count = std::stoi(countLine);
    listed.push_back({lines[at], count});
    for (int k = 0; k < count; ++k) {
      const std::string& def = lines[at + 2 + k];
      EXPECT_EQ(def.substr(0, 4), "    ");
      EXPECT_NE(def[4], ' ') << "trimmed: " << def;
      EXPECT_NE(def.back(), ' ') << "trimmed: " << def;
      EXPECT_EQ(std::count(def.begin(), def.end(), '\xB3'), 4) << def;
    }
    at += 2 + count;
  }

  // The titles in library order, as screen #2 lists them, and the counts the canals store.
  std::vector<std::string> titles;
  for (const CanalModule& m : listed) titles.push_back(m.title);
  EXPECT_EQ(titles, LibraryTitles());
  for (const char* canal :
       {"QPSK",    "QAM16",    "QPSKEYE",  "QAM16CON", "DQPSK",    "QAM16ACI", "IRFRX",   "FM4AM",
        "QAM16TF", "QPSKGAUS", "PREDEEM",  "QPSKBER",  "QAM16BER", "STOCKADD", "QAM16CN", "QAM16PSD",
        "Q16TWT0", "Q16TWT4",  "Q16TWT10", "QPSK2RAY", "QPSKLIM",  "BUTLER4"}) {
    for (const CanalModule& m : CanalModules(Read(std::string("STOCK/") + canal + ".CAN"))) {
      SCOPED_TRACE(std::string(canal) + ": " + m.title);
      bool found = false;
      for (const CanalModule& l : listed)
        if (l.title == m.title) {
          found = true;
          EXPECT_EQ(l.count, m.count);
        }
      EXPECT_TRUE(found);
    }
  }

  // The labels are those of the parameter screen (the modulator's first field).
  Outcome screen = Play(" {PGUP}{TAB}" + e2e::Times(26, "{DOWN}") + "{INS}{TAB}{UP}{PGUP}");
  size_t modulator = 0;
  while (modulator < lines.size() && lines[modulator] != "Digital modulator") ++modulator;
  ASSERT_LT(modulator + 2, lines.size());
  std::string label = Trimmed(lines[modulator + 2].substr(4, lines[modulator + 2].find('\xB3') - 4));
  EXPECT_EQ(screen.Last().Cols(12, 5, 4 + static_cast<int>(label.size())), label) << screen.Last().Row(12);
}

}  // namespace
