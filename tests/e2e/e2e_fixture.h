// The real program run from outside in a fresh working directory prepared as the README's run
// command prepares it: headless sessions driven by key scripts, batch runs, and the screen log
// read back as screens and the beeps logged before each of them.
#pragma once
#include <stdlib.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

// One screen of the log: its header ("wait 12", "exit status 0"), its 25 rows as UTF-8 text
// without trailing blanks, and the beeps logged since the screen before it ("900 Hz ...").
struct Screen {
  std::string header;
  std::vector<std::string> rows;
  std::vector<std::string> attributes;  // with --attr-log: two hex digits per cell (background, foreground)
  std::vector<std::string> tonesBefore;

  // Attribute of the cell at row r (1..25), column c (1..80) as its two hex digits, "" when not logged.
  std::string Attribute(int r, int c) const {
    if (r < 1 || r > static_cast<int>(attributes.size())) return "";
    const std::string& row = attributes[r - 1];
    return 2 * c <= static_cast<int>(row.size()) ? row.substr(2 * (c - 1), 2) : "";
  }

  // Row r (1..25), "" when missing.
  std::string Row(int r) const { return r >= 1 && r <= static_cast<int>(rows.size()) ? rows[r - 1] : ""; }
  bool Has(const std::string& text) const {
    for (const std::string& row : rows)
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  // Columns first..last (1..80) of row r as UTF-8 text, blanks where the row is shorter.
  std::string Cols(int r, int first, int last) const {
    std::string row = Row(r), out;
    int column = 1;
    for (size_t i = 0; i < row.size() && column <= last; ++column) {
      size_t len = 1;
      unsigned char lead = static_cast<unsigned char>(row[i]);
      if (lead >= 0xF0)
        len = 4;
      else if (lead >= 0xE0)
        len = 3;
      else if (lead >= 0xC0)
        len = 2;
      if (column >= first) out += row.substr(i, len);
      i += len;
    }
    for (; column <= last; ++column)
      if (column >= first) out += ' ';
    return out;
  }
  // Rows first..last joined with "\n" (each followed by one).
  std::string Rows(int first, int last) const {
    std::string out;
    for (int r = first; r <= last; ++r) out += Row(r) + "\n";
    return out;
  }
  bool BeepedAt(int hertz) const {
    for (const std::string& t : tonesBefore)
      if (t.rfind(std::to_string(hertz) + " Hz", 0) == 0) return true;
    return false;
  }
};

// What one run of the binary left: exit status, standard output and error, the screens logged.
struct Outcome {
  int status = -1;
  std::string out, err;
  std::vector<Screen> screens;

  // Index of the first screen from `from` on that holds `text`, -1 when none does.
  int Find(const std::string& text, int from = 0) const {
    for (int i = from < 0 ? 0 : from; i < static_cast<int>(screens.size()); ++i)
      if (screens[i].Has(text)) return i;
    return -1;
  }
  const Screen& Last() const {
    static const Screen none;
    return screens.empty() ? none : screens.back();
  }
  // Every beep of the session, in order.
  std::vector<std::string> Tones() const {
    std::vector<std::string> all;
    for (const Screen& s : screens) all.insert(all.end(), s.tonesBefore.begin(), s.tonesBefore.end());
    return all;
  }
  std::string Dump() const {
    std::string text = "status " + std::to_string(status) + "\nstderr: " + err + "\n";
    for (const Screen& s : screens) {
      for (const std::string& t : s.tonesBefore) text += "tone " + t + "\n";
      text += "=== " + s.header + " ===\n" + s.Rows(1, 25);
    }
    return text;
  }
};

// Whole content of a file, "" when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The screens and tones of a screen log (the format of the headless front end).
inline std::vector<Screen> ParseScreenLog(const std::string& log) {
  std::vector<Screen> screens;
  std::vector<std::string> tones;
  std::istringstream in(log);
  std::string line;
  std::vector<std::string>* filling = nullptr;  // the rows or the attributes being read
  while (std::getline(in, line)) {
    if (filling && filling->size() < 25) {
      filling->push_back(line);
    } else if (line.rfind("=== ", 0) == 0 && line.size() >= 8 && line.compare(line.size() - 4, 4, " ===") == 0) {
      screens.push_back(Screen{line.substr(4, line.size() - 8), {}, {}, tones});
      tones.clear();
      filling = &screens.back().rows;
    } else if (line == "--- attributes ---" && !screens.empty()) {
      filling = &screens.back().attributes;
    } else if (line.rfind("tone ", 0) == 0) {
      tones.push_back(line.substr(5));
    }
  }
  return screens;
}

// A test with its own working directory: share/ and the built notice index copied into it.
class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "telvanor-e2e-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    CopyShare();
  }
  // share/ and the built notice index copied into the working directory.
  void CopyShare() const {
    std::filesystem::copy(TELVANOR_SOURCE_DIR "/share", dir_, std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(TELVANOR_BUILD_SHARE "/CONTENTS", dir_ + "/CONTENTS",
                               std::filesystem::copy_options::overwrite_existing);
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string Read(const std::string& name) const { return ReadFile(Path(name)); }
  void Write(const std::string& name, const std::string& content) const {
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out << content;
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }

  // Runs the binary in the working directory with `args` (already quoted for the shell).
  Outcome Run(const std::string& args) const {
    std::string cmd =
        "cd '" + dir_ + "' && timeout 30 '" TELVANOR_BINARY "' " + args + " </dev/null >e2e.stdout 2>e2e.stderr";
    int raw = std::system(cmd.c_str());
    Outcome o;
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.out = Read("e2e.stdout");
    o.err = Read("e2e.stderr");
    return o;
  }

  // Runs the binary as Run does under a file-size limit of `kilobytes` (ulimit -f, as a user sets
  // it); standard output is dropped and standard error read through a pipe, beyond the limit.
  Outcome RunUnderFileSizeLimit(int kilobytes, const std::string& args) const {
    const std::string cmd = "cd '" + dir_ + "' && { (ulimit -f " + std::to_string(kilobytes) +
                            "; exec timeout 30 '" TELVANOR_BINARY "' " + args +
                            " 2>&1 >/dev/null) </dev/null; echo $? >e2e.status; } | cat >e2e.stderr";
    std::system(cmd.c_str());
    Outcome o;
    const std::string status = Read("e2e.status");
    o.status = status.empty() ? -1 : std::stoi(status);
    o.err = Read("e2e.stderr");
    return o;
  }

  // A headless session: `keys` in the key-script format, the screen log read back.
  Outcome Play(const std::string& keys, const std::string& moreArgs = "") const {
    Write("e2e.keys", keys);
    std::filesystem::remove(Path("e2e.log"));
    Outcome o = Run("--script e2e.keys --screen-log e2e.log " + moreArgs);
    o.screens = ParseScreenLog(Read("e2e.log"));
    return o;
  }

  // A key script kept under tests/e2e/scripts/.
  static std::string Script(const std::string& name) {
    return ReadFile(TELVANOR_SOURCE_DIR "/tests/e2e/scripts/" + name);
  }
  // A golden screen text kept under tests/e2e/golden/.
  static std::string Golden(const std::string& name) {
    return ReadFile(TELVANOR_SOURCE_DIR "/tests/e2e/golden/" + name);
  }

  std::string dir_;
};

// Lines of a text file written with CR LF.
inline std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The fields of a CSV row of numbers and quoted texts that hold no comma.
inline std::vector<std::string> CsvFields(const std::string& row) {
  std::vector<std::string> fields;
  std::stringstream in(row);
  for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
  if (!row.empty() && row.back() == ',') fields.push_back("");
  return fields;
}

// `text` without blanks at both ends.
inline std::string Trimmed(const std::string& text) {
  size_t a = text.find_first_not_of(' '), b = text.find_last_not_of(' ');
  return a == std::string::npos ? "" : text.substr(a, b - a + 1);
}

// Compares rows first..last of a screen with a golden text, reporting each row that differs.
inline void ExpectRows(const Screen& actual, const std::string& golden, int first = 1) {
  std::istringstream in(golden);
  std::string line;
  for (int r = first; std::getline(in, line); ++r) EXPECT_EQ(actual.Row(r), line) << "row " << r;
}

// A canal file of `modules` lines (title, count and values already written) for N = 256.
inline std::string CanalFile(const std::string& title, int count, const std::string& modules) {
  std::string text = title + "\r\n";
  for (int k = 0; k < 24; ++k) text += "\r\n";
  return text + "256\r\n" + std::to_string(count) + "\r\n" + modules;
}

// `key` written `count` times, for scripts that walk through lists.
inline std::string Times(int count, const std::string& key) {
  std::string out;
  for (int i = 0; i < count; ++i) out += key;
  return out;
}

}  // namespace e2e
