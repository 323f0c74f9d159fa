// The real program driven headless by pseudo-random key scripts from fixed seeds, each session
// followed by keys that leave the program from anywhere: whatever the keys, every session ends with
// a quit (status 0) or, after an error inside a computation, through the run error screen
// (status 1), within a time limit, with nothing on standard error and no half-written file left
// behind; a session still running when its script is used up (status 3) could not be left.
// Sessions aimed at places random keys seldom reach are kept as named cases.
//
// TELVANOR_MONKEY_RUNS, TELVANOR_MONKEY_KEYS and TELVANOR_MONKEY_SEED scale the random sessions
// (number of seeds, keys per seed shared by its three sessions, first seed); TELVANOR_MONKEY_KEEP
// names a directory where the scripts of every failing seed are written; TELVANOR_MONKEY_VERBOSE
// prints how each session ended.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>

#include "e2e/e2e_fixture.h"
#include "platform/key_script.h"

namespace {

using e2e::Outcome;
using e2e::Times;

constexpr int kTimeLimitSeconds = 20;

// A small deterministic generator (splitmix64), the same sequence on every host.
class Dice {
 public:
  explicit Dice(uint64_t seed) : state_(seed) {}
  // A value in 0..n-1 (n >= 1).
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  bool OneIn(int n) { return Below(n) == 0; }

 private:
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  uint64_t state_;
};

struct Weighted {
  int weight;
  const char* keys;
};

// The keys of the program, weighted so that sessions move forward into the screens more often than
// they leave them; "q" and Ctrl-C end or restart a session and stay rare. Letters of the plot
// commands (M P E Z T) come now and then; ESC leaves a plot.
const Weighted kKeys[] = {
    {18, "{ENTER}"},
    {10, "{DOWN}"},
    {5, "{UP}"},
    {4, "{LEFT}"},
    {4, "{RIGHT}"},
    {8, "{PGUP}"},
    {4, "{PGDN}"},
    {2, "{HOME}"},
    {2, "{END}"},
    {7, "{INS}"},
    {3, "{DEL}"},
    {3, "{TAB}"},
    {3, "{BKSP}"},
    {3, "{ESC}"},
    {1, "{F1}"},
    {1, "{F2}"},
    {1, "{F3}"},
    {1, "{F4}"},
    {1, "{F5}"},
    {1, "{F6}"},
    {1, "{F7}"},
    {1, "{F8}"},
    {1, "{F9}"},
    {1, "{F10}"},
    {1, "{CTRL-C}"},
    {2, "{CTRL-S}"},
    {1, "{CTRL-Y}"},
    {1, "q"},
    {2, "9"},
    {1, "@"},
    {3, " "},
    {1, "{#130}"},
    {1, "{#129}"},
    {1, "{#164}"},
    {4, "S"},
    {3, "H"},
    {3, "N"},
    {3, "C"},
    {3, "R"},
    {2, "y"},
    {2, "b"},
    {1, "-"},
    {1, "."},
    {1, "E"},
    {1, "M"},
    {1, "P"},
    {1, "Z"},
    {1, "T"},
    {1, "{POLL}{CTRL-C}"},
    {1, "{POLL} "},
    {1, "{POLL}{ESC}"},
};

// Words typed now and then: names of the shipped canals, the file list and its commands, numbers
// and odd texts.
const char* const kWords[] = {
    "999{ENTER}",
    "QPSK{ENTER}",
    "QAM16{ENTER}",
    "QPSKEYE{ENTER}",
    "QAM16CON{ENTER}",
    "QAM16SPE{ENTER}",
    "RECOVER{ENTER}",
    "1D-4{ENTER}",
    "-1{ENTER}",
    "0{ENTER}",
    "1E30{ENTER}",
    "32{ENTER}",
    "8192{ENTER}",
    "..\\X{ENTER}",
    "A:B{ENTER}",
    "LAST{ENTER}",
    "12345678901234567890{ENTER}",
    "3,4,5{ENTER}",
    "L1{ENTER}",
    "V2{ENTER}",
    "K3{ENTER}",
    "L99{ENTER}",
};

const int kWordCount = static_cast<int>(sizeof kWords / sizeof kWords[0]);

// Openings that take a session deep at once; the random keys go on from there.
const std::string kToCanalField = " {DOWN}" + Times(7, "{ENTER}");
const char* const kShippedCanals[] = {"QPSK", "QAM16", "QPSKEYE", "QAM16CON", "QAM16SPE"};

std::string Opening(Dice& dice) {
  switch (dice.Below(8)) {
    case 0: {  // a shipped canal loaded and run, or refused for an N of the extremes
      const char* const sizes[] = {"{ENTER}", "{ENTER}", "32{ENTER}", "8192{ENTER}"};
      return " {DOWN}" + Times(6, "{ENTER}") + sizes[dice.Below(4)] + kShippedCanals[dice.Below(5)] +
             Times(5, "{ENTER}");
    }
    case 1:  // the file list of the canals
      return kToCanalField + "999{ENTER}";
    case 2:  // a shipped canal loaded, then its editor and a position's parameters
      return kToCanalField + kShippedCanals[dice.Below(5)] + "{ENTER}{ENTER}{ENTER}{PGUP}{PGUP}";
    case 3: {  // screen #2 with a few modules inserted from random library rows
      std::string keys = " {PGUP}";
      for (int k = dice.Below(4) + 1; k > 0; --k) keys += Times(dice.Below(40), "{DOWN}") + "{INS}";
      return keys + "{TAB}";
    }
    case 6: {  // a shipped canal's position given odd values, then the canal run
      std::string keys = kToCanalField + kShippedCanals[dice.Below(5)] + "{ENTER}{ENTER}{ENTER}{PGUP}" +
                         Times(dice.Below(6), "{DOWN}") + "{PGUP}";
      for (int k = dice.Below(5) + 1; k > 0; --k)
        keys +=
            Times(dice.Below(3), "{DOWN}") + Times(4, "{BKSP}") + Times(4, "{DEL}") + kWords[dice.Below(kWordCount)];
      return keys + Times(12, "{ENTER}") + "{PGDN}" + Times(12, "{ENTER}");
    }
    case 7: {  // a plot of a shipped canal and its commands
      std::string keys = kToCanalField + "QPSKEYE" + Times(5, "{ENTER}") + Times(5, " ");
      const char* const commands[] = {"M",     "P",       "E",       "Z",    "T",      "{F2}",
                                      "{F10}", "{ENTER}", "{RIGHT}", "{UP}", "{PGUP}", "2"};
      for (int k = dice.Below(20) + 5; k > 0; --k) keys += commands[dice.Below(12)];
      return keys;
    }
    case 4:  // the notice
      return " N";
    default:
      return " ";
  }
}

// A script of an opening and `length` keys drawn from `dice`.
std::string MonkeyScript(Dice& dice, int length) {
  int total = 0;
  for (const Weighted& w : kKeys) total += w.weight;
  std::string script = Opening(dice);
  for (int k = 0; k < length; ++k) {
    if (dice.OneIn(25)) {
      script += kWords[dice.Below(kWordCount)];
      continue;
    }
    if (dice.OneIn(12)) {
      script += "ABCDEFGHIJKLMNOPRSTUVWXYZ"[dice.Below(25)];  // no Q: quitting stays rare
      continue;
    }
    if (dice.OneIn(12)) {
      script += static_cast<char>('0' + dice.Below(10));
      continue;
    }
    int pick = dice.Below(total);
    for (const Weighted& w : kKeys) {
      if (pick < w.weight) {
        script += w.keys;
        break;
      }
      pick -= w.weight;
    }
  }
  return script;
}

// Keys that leave the program from wherever a session got to: ESC out of the notice, the comment
// editor or a plot (which read their keys without the break menu), the break menu and its "d",
// then a key for the quit help. A session whose script is used up (status 3) did not let them out.
const std::string kWayOut = Times(3, "{ESC}") + "{CTRL-C}d" + Times(4, " ");

// The scripts of `sessions` sessions played one after the other in one working directory (the
// settings, canals and recovered canal of one session are there for the next), `length` keys in all.
std::vector<std::string> MonkeyChain(uint64_t seed, int length, int sessions = 3) {
  Dice dice(seed);
  std::vector<std::string> scripts;
  for (int k = 0; k < sessions; ++k) scripts.push_back(MonkeyScript(dice, length / sessions) + kWayOut);
  return scripts;
}

// Places deep in the program, by a text only they show; the seeded scripts must reach them all.
struct Place {
  const char* name;
  const char* text;
};
const Place kPlaces[] = {
    {"canal editor", "Library"},
    {"parameters of a position", "=other modules"},
    {"a module computed", "Module # "},
    {"a plot", "reTrace  Quit."},
    {"file list", "Note the number xx"},
    {"save dialogue", "Save on disk"},
    {"comment editor", "Caract. ASCII > 31"},
    {"notice", "PGUP : previous page"},
    {"break menu", "Return to DOS (d)"},
};

int EnvNumber(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::atoi(text) : fallback;
}

class Monkey : public e2e::Session {
 protected:
  // The working directory laid anew, as at the start of a test.
  void LayAnew() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    std::filesystem::create_directory(dir_);
    CopyShare();
  }

  // A session with `keys` in the working directory as the sessions before left it; status 124 or
  // 137 means the time limit ended it, 128+n a signal.
  Outcome PlayLimited(const std::string& keys) {
    Write("e2e.keys", keys);
    std::string cmd = "cd '" + dir_ + "' && timeout -k 2 " + std::to_string(kTimeLimitSeconds) +
                      " '" TELVANOR_BINARY
                      "' --script e2e.keys --screen-log e2e.log </dev/null >e2e.stdout 2>e2e.stderr";
    int raw = std::system(cmd.c_str());
    Outcome o;
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
    o.out = Read("e2e.stdout");
    o.err = Read("e2e.stderr");
    o.screens = e2e::ParseScreenLog(Read("e2e.log"));
    return o;
  }

  // Files the program left half-written (the temporary of an atomic write).
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      std::string name = it->path().filename().string();
      if (name.find(".tmp") != std::string::npos) found.push_back(it->path().string());
    }
    return found;
  }

  // What was wrong with the session, "" when it ended well.
  std::string Fault(const Outcome& o) const {
    if (o.status == 124 || o.status == 137) return "no end within " + std::to_string(kTimeLimitSeconds) + " s";
    if (!o.err.empty()) return "standard error: " + o.err.substr(0, 2000);
    // An error inside a computation ends the program with status 1 through its error screen.
    bool runError = o.status == 1 && o.Find("Please see User's guide.") >= 0;
    if (o.status == 3) return "the break menu's \"d\" did not end the session";
    if (o.status != 0 && !runError) return "exit status " + std::to_string(o.status);
    std::vector<std::string> left = Leftovers();
    if (!left.empty()) return "half-written file " + left.front();
    return "";
  }

  // Plays the sessions of `scripts` one after the other from a directory laid anew, up to the
  // first fault, and reports it with the scripts (kept in TELVANOR_MONKEY_KEEP as <label>-<k>.keys
  // too). The places of kPlaces the sessions showed are added to `reached`.
  void Check(const std::string& label, const std::vector<std::string>& scripts,
             std::set<std::string>* reached = nullptr) {
    LayAnew();
    const char* keep = std::getenv("TELVANOR_MONKEY_KEEP");
    const bool verbose = std::getenv("TELVANOR_MONKEY_VERBOSE") != nullptr;
    for (size_t k = 0; k < scripts.size(); ++k) {
      Outcome o = PlayLimited(scripts[k]);
      std::string fault = Fault(o);
      for (const Place& p : kPlaces)
        if (reached && o.Find(p.text) >= 0) reached->insert(p.name);
      if (verbose)
        std::printf("%s-%zu: status %d, %zu screens, %zu tones\n", label.c_str(), k + 1, o.status, o.screens.size(),
                    o.Tones().size());
      if (fault.empty() && !verbose) continue;
      for (size_t j = 0; keep && j <= k; ++j)
        std::ofstream(std::string(keep) + "/" + label + "-" + std::to_string(j + 1) + ".keys", std::ios::binary)
            << scripts[j];
      if (fault.empty()) continue;
      std::string played;
      for (size_t j = 0; j <= k; ++j) played += "session " + std::to_string(j + 1) + ": " + scripts[j] + "\n";
      ADD_FAILURE() << label << ", session " << k + 1 << ": " << fault << "\n"
                    << played << "last screen:\n"
                    << o.Last().Rows(1, 25);
      return;
    }
  }
};

TEST_F(Monkey, RandomKeySessionsEndCleanlyAndCanAlwaysBeLeft) {
  const int runs = EnvNumber("TELVANOR_MONKEY_RUNS", 30);
  const int length = EnvNumber("TELVANOR_MONKEY_KEYS", 300);
  const int first = EnvNumber("TELVANOR_MONKEY_SEED", 1);
  std::set<std::string> reached;
  for (int seed = first; seed < first + runs; ++seed)
    Check("seed" + std::to_string(seed), MonkeyChain(seed, length), &reached);
  if (runs < 30) return;
  for (const Place& p : kPlaces) EXPECT_EQ(reached.count(p.name), 1u) << "no script reached the " << p.name;
}

// Sessions aimed at the places random keys seldom reach, each with the text it must show on the way.
struct NamedSession {
  const char* name;
  std::string keys;
  const char* shows;
};

TEST_F(Monkey, AimedSessionsEndWell) {
  const NamedSession cases[] = {
      {"break between two modules, then back to the beginning and the canal run again",
       kToCanalField + "QPSKEYE" + Times(5, "{ENTER}") + "{CTRL-C}b" + kToCanalField + "QPSKEYE" + Times(5, "{ENTER}"),
       "Return to DOS (d)"},
      {"pause toggled between two modules, keys typed ahead of the next ones",
       kToCanalField + "QAM16" + Times(5, "{ENTER}") + "{CTRL-S} {POLL}{CTRL-S}{POLL}x" + Times(8, " "), "Module # 1"},
      {"a shipped canal killed from the file list, then asked for by name",
       kToCanalField + "999{ENTER}K1{ENTER}{ENTER}{ESC}" + kToCanalField + "QAM16" + Times(5, "{ENTER}"),
       "Note the number xx"},
      {"comment lines typed past their end, every line deleted",
       " {PGUP}C" + Times(90, "x") + "{ENTER}" + Times(30, "{DOWN}") + Times(26, "{CTRL-Y}") + Times(5, "{BKSP}") +
           "{ESC}",
       "Caract. ASCII > 31"},
      {"the canal filled past the screen, saved and loaded again",
       " {PGUP}" + Times(40, "{INS}") + "SFULL{ENTER}{ENTER}{ENTER}{ESC}s{PGDN}" + Times(7, "{ENTER}") + "FULL" +
           Times(5, "{ENTER}"),
       "Save on disk"},
      {"every position's parameters walked with RIGHT and LEFT",
       kToCanalField + "QAM16SPE{ENTER}{ENTER}{ENTER}{PGUP}{PGUP}" + Times(8, "{RIGHT}") + Times(8, "{LEFT}") +
           "R{ENTER}",
       "=other modules"},
      {"plot commands typed ahead while the plot is drawn",
       kToCanalField + "QPSKEYE" + Times(5, "{ENTER}") + Times(5, " ") + "{POLL}Z{POLL}E{POLL}T" + "PP{ESC}{ESC}",
       "reTrace  Quit."},
      {"notice paged past both ends and its contents",
       " N" + Times(40, "{PGDN}") + "{HOME}" + Times(40, "{PGUP}") + "{ESC}", "PGUP : previous page"},
  };
  for (const NamedSession& c : cases) {
    SCOPED_TRACE(c.name);
    Check(c.name, {c.keys + kWayOut});
    LayAnew();
    Outcome o = PlayLimited(c.keys);
    EXPECT_GE(o.Find(c.shows), 0) << "never showed \"" << c.shows << "\"\n" << o.Last().Rows(1, 25);
  }
}

TEST(MonkeyScript, IsTheSameForOneSeedAndDiffersBetweenSeedsAndSessions) {
  EXPECT_EQ(MonkeyChain(7, 300), MonkeyChain(7, 300));
  EXPECT_NE(MonkeyChain(7, 300), MonkeyChain(8, 300));
  std::vector<std::string> chain = MonkeyChain(7, 300);
  ASSERT_EQ(chain.size(), 3u);
  EXPECT_NE(chain[0], chain[1]);
  for (const std::string& script : chain) EXPECT_NO_THROW(platform::ParseKeyScript(script)) << script;
}

}  // namespace
