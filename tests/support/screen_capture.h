// A scripted front end that keeps a copy of the screen text each time a key is awaited, so a test
// can read a message box that is taken down again after its key.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/scripted_frontend.h"
#include "platform/text_screen.h"

// The characters of screen row `row` (1-based), trailing blanks removed.
inline std::string ScreenRow(int row) {
  std::string s;
  for (int c = 1; c <= platform::TextScreen::kCols; ++c) s += static_cast<char>(platform::Text().At(row, c).ch);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

// `cells` (column, text) laid out on one screen row, as ScreenRow gives it back.
inline std::string RowOf(const std::vector<std::pair<int, std::string>>& cells) {
  std::string row;
  for (const auto& c : cells) {
    row.resize(static_cast<size_t>(c.first - 1), ' ');
    row += c.second;
  }
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

// The whole screen, one line per row.
inline std::string ScreenText() {
  std::string s;
  for (int r = 1; r <= platform::Text().Rows(); ++r) s += ScreenRow(r) + "\n";
  return s;
}

class ScreenCapture : public platform::ScriptedFrontend {
 public:
  using platform::ScriptedFrontend::ScriptedFrontend;
  // Every screen seen at a wait, joined, with the screen as it is now.
  std::string Seen() const {
    std::string all;
    for (const std::string& s : screens) all += s;
    return all + ScreenText();
  }
  std::vector<std::string> screens;

 protected:
  void BeforeWait() override { screens.push_back(ScreenText()); }
};

// A batch front end: every wait returns at once; the snapshot headings a batch run would write are
// kept in order.
class BatchCapture : public ScreenCapture {
 public:
  bool Batch() const override { return true; }
  void Snapshot(const std::string& heading) override { headings.push_back(heading); }
  void Report(const std::string& line) override { platform::Frontend::Report(line); }  // to stderr, as in batch
  std::vector<std::string> headings;
};

// `n` copies of a key-script token.
inline std::string RepeatKeys(const std::string& key, int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += key;
  return keys;
}
