/*
 * Saves the caller's screen to page 3, shows either a help file page by page or the notice from a
 * chosen topic, then puts the screen and cursor back. The notice is split into lines that keep
 * their byte positions, and the positions listed in CONTENTS are matched against these to find
 * what to draw and where the next page begins. MessageBox saves to page 3 as well, so file
 * problems are told before the viewer draws; a box shown later would replace the saved screen.
 */
#include "ui/help_viewer.h"

#include <algorithm>

#include "base/basic_text.h"
#include "platform/frontend.h"
#include "platform/host_files.h"
#include "platform/program_files.h"
#include "platform/text_screen.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/form.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/notice_index.h"

namespace {

constexpr int kHelpPageLines = 23;
constexpr int kNoticePageLines = 20;

bool EndsWithHlp(const std::string& name) { return name.size() >= 4 && UCase(Right(name, 4)) == ".HLP"; }

// Writes a line with its leading blanks turned into an offset from `column`.
void PrintIndented(int row, int column, const std::string& line) {
  // The blanks are skipped, not printed. From column 3, a line with 5 blanks starts at column 8
  // and is cut to 73 characters, so it ends at column 80 and cannot wrap.
  size_t blanks = line.find_first_not_of(' ');
  if (blanks == std::string::npos) return;
  int col = column + static_cast<int>(blanks);
  if (col > 80) return;
  Locate(row, col);
  Print(Left(line.substr(blanks), 81 - col));
}

// Reads a file of the viewer whole; false, after a message naming the reason, when it cannot.
bool ReadViewerFile(const std::string& file, std::string& text) {
  const platform::ReadResult read = platform::ReadFile(platform::ProgramFile(file), text);
  if (read == platform::ReadResult::kRead) return true;
  MessageBox("File " + file + " " + platform::ReadProblem(read));
  return false;
}

void HelpFile(const std::string& name) {
  std::string text;
  if (!ReadViewerFile(name, text)) return;
  std::vector<std::string> lines = platform::SplitLines(text);
  if (lines.empty()) return;
  const bool plain = UCase(name) == "SCR00.HLP";
  const int pageFg = plain ? 7 : 0;
  const int pageBg = plain ? 0 : S.ColorFrame;
  size_t next = 0;
  for (;;) {
    Color(pageFg, pageBg);
    Cls();
    ClearKeyLine(7);
    Color(plain ? 7 : S.ColorFrame, 0);
    Locate(25, 10);
    Print("PGDN : next (or first) page      Other key: return to programm");
    // `next` runs on from page to page: 50 lines show as 23, 23 and 4, then start over.
    for (int row = 1; row <= kHelpPageLines && next < lines.size(); ++row, ++next) {
      if (next == 0 && !plain)
        Color(0, S.ColorWarn);
      else
        Color(pageFg, pageBg);
      PrintIndented(row, 3, lines[next]);
    }
    if (next >= lines.size()) next = 0;  // the next page is the first one again
    std::string key = WaitKeyText();
    if (key != std::string(1, '\0') + static_cast<char>(platform::kPgDn)) return;
  }
}

// Position of each line start of NOTICE.TXT, with the lines themselves.
struct Notice {
  // Counted from 1 and ascending, one for each entry of `lines`; the binary search in ShowFrom
  // needs this order.
  std::vector<long> starts;
  std::vector<std::string> lines;
};

// CR, LF and CR LF each end one line, and their bytes count in the positions: "AB" CR LF "CD"
// gives starts 1 and 5. A line break at the very end adds no empty line.
Notice ReadNotice(const std::string& text) {
  Notice n;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find_first_of("\r\n", i);
    if (end == std::string::npos) end = text.size();
    n.starts.push_back(static_cast<long>(i) + 1);
    n.lines.push_back(text.substr(i, end - i));
    size_t next = end;
    if (next < text.size() && text[next] == '\r') ++next;
    if (next < text.size() && text[next] == '\n') ++next;
    // `next` equals `end` only when the text ran out without a line break; the extra step then
    // ends the loop.
    i = next == end ? end + 1 : next;
  }
  return n;
}

class NoticeViewer {
 public:
  NoticeViewer(const Notice& notice, const NoticeIndex& index) : notice_(notice), index_(index) {}

  void Run(const std::string& topicName) {
    // An unknown name opens the first topic; NoticeTopic has made sure there is one.
    size_t topic = 0;
    for (size_t t = 0; t < index_.names.size(); ++t)
      if (index_.names[t] == topicName) {
        topic = t;
        break;
      }
    ShowFrom(index_.topics[topic]);
    // Built with a count because the literal "\0" would convert to an empty string.
    const std::string ext(1, '\0');
    for (;;) {
      std::string key = WaitKeyText();
      if (key == "\x1B") return;
      if (key == ext + static_cast<char>(platform::kPgDn)) {
        // current_ counts from 1 but the vector from 0, so pages[current_] is the next page and
        // pages[current_ - 2] the previous one: on page 3 these are entries 3 and 1.
        if (current_ < static_cast<int>(index_.pages.size())) ShowFrom(index_.pages[static_cast<size_t>(current_)]);
      } else if (key == ext + static_cast<char>(platform::kPgUp)) {
        if (current_ > 1) ShowFrom(index_.pages[static_cast<size_t>(current_ - 2)]);
      } else if (key == ext + static_cast<char>(platform::kHome)) {
        const int topic = ChooseTopic();
        if (topic < 0) return;
        ShowFrom(index_.topics[static_cast<size_t>(topic)]);
      }
    }
  }

 private:
  // Shows one page from byte position `start` and records which page it was.
  void ShowFrom(long start) {
    Color(0, S.ColorFrame);
    Cls();
    KeyLine();
    size_t line = static_cast<size_t>(std::lower_bound(notice_.starts.begin(), notice_.starts.end(), start) -
                                      notice_.starts.begin());
    for (int row = 2; row < 2 + kNoticePageLines && line < notice_.lines.size(); ++row, ++line) {
      long pos = notice_.starts[line];
      // The first row normally is a page start itself, so only later rows stop at one.
      if (row > 2 && std::binary_search(index_.pages.begin(), index_.pages.end(), pos)) break;
      bool heading = row == 2 && std::find(index_.topics.begin(), index_.topics.end(), pos) != index_.topics.end();
      if (heading) {
        Color(S.ColorTitle, 0);
        PrintIndented(row, 3, notice_.lines[line]);
        Color(0, S.ColorFrame);
      } else {
        Locate(row, 3);
        Print(Left(notice_.lines[line], 78));
      }
    }
    // The first line not drawn should start the next page, and that page's index from 0 equals the
    // number from 1 of the page just shown. When no page starts there, as at the end of the
    // notice, the last page is taken as current.
    long after = line < notice_.starts.size() ? notice_.starts[line] : -1;
    auto it = std::find(index_.pages.begin(), index_.pages.end(), after);
    current_ =
        it == index_.pages.end() ? static_cast<int>(index_.pages.size()) : static_cast<int>(it - index_.pages.begin());
  }

  void KeyLine() {
    ClearKeyLine(7);
    Color(S.ColorFrame, 0);
    Locate(25, 1);
    Print("PGDN : next page      PGUP : previous page      HOME : contents    ESC");
    Color(0, S.ColorFrame);
  }

  // The contents page; returns the index of the topic chosen, or -1 when ESC leaves the notice
  // from there.
  int ChooseTopic() {
    Color(0, S.ColorFrame);
    Cls();
    const size_t count = index_.names.size();
    for (size_t t = 0; t < count; ++t) {
      int number = static_cast<int>(t) + 1;
      // Topic 24 goes to the top of the second column, which ends with topic 46.
      int row = number <= 23 ? number : number - 23;
      int col = number <= 23 ? 2 : 42;
      if (row > 23) continue;  // more topics than the two columns hold
      Locate(row, col);
      Print(Left(index_.names[t], 33));
      Locate(row, col + 34);
      Print(Trim(Str(number)));
    }
    std::string value;
    for (;;) {
      Locate(24, 1);
      Color(0, S.ColorFrame);
      // False also comes when there was no key at all, so this loop ends when no input can arrive.
      if (!EditFieldOrEscape(value, "Choose a number", "", 2, "EN+0", 30, 48)) return -1;
      const int n = static_cast<int>(Val(value));
      // An empty entry counts as 0 and is asked again. Numbers beyond the 46 listed topics are
      // accepted as long as the topic exists.
      if (n >= 1 && static_cast<size_t>(n) <= count) return n - 1;
      Beep(0);
    }
  }

  // Both are references, so the notice and index must outlive the viewer; NoticeTopic holds them
  // while Run works.
  const Notice& notice_;
  const NoticeIndex& index_;
  int current_ = 1;  // the page just shown, from 1
};

void NoticeTopic(const std::string& name) {
  std::string contents, text;
  if (!ReadViewerFile("CONTENTS", contents) || !ReadViewerFile("NOTICE.TXT", text)) return;
  NoticeIndex index;
  Notice notice = ReadNotice(text);
  if (!ParseContents(contents, index) || index.topics.empty()) {
    MessageBox("File CONTENTS is damaged");
    return;
  }
  // Positions that point past the notice (an index of another version) would show nothing useful.
  long size = static_cast<long>(text.size());
  for (long p : index.pages)
    if (p < 1 || p > size) {
      MessageBox("File CONTENTS does not match NOTICE.TXT");
      return;
    }
  for (long p : index.topics)
    if (p < 1 || p > size) {
      MessageBox("File CONTENTS does not match NOTICE.TXT");
      return;
    }
  // The page search and the PGUP/PGDN steps need ascending pages. Topics keep their order because
  // names are matched to them by index.
  std::sort(index.pages.begin(), index.pages.end());
  NoticeViewer(notice, index).Run(name);
}

}  // namespace

void HelpViewer(const std::string& name) {
  auto& screen = platform::Text();
  int row = screen.CursorRow(), col = screen.CursorCol();
  bool visible = screen.CursorVisible();
  SaveScreen("W", 3);
  if (EndsWithHlp(name))
    HelpFile(name);
  else
    NoticeTopic(name);
  SaveScreen("R", 3);
  // Restoring the page clears the screen first, so the cursor is put back after it. The caller's
  // colours are not kept: it gets 7 on ColorBack.
  screen.SetCursor(row, col);
  screen.SetCursorVisible(visible);
  Color(7, S.ColorBack);
}
