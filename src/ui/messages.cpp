#include "ui/messages.h"

#include <algorithm>
#include <vector>

#include "base/basic_text.h"
#include "base/take_item.h"
#include "platform/frontend.h"
#include "platform/text_screen.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/message_log.h"
#include "ui/ui_hooks.h"

namespace {

constexpr int kDefaultBeepHz = 900;
constexpr int kKeyLine = 25;
constexpr int kMessagePage = 3;
constexpr int kFramePage = 1;
constexpr int kMaxMessageLines = 20;
constexpr int kMaxMessageWidth = 78;

// Column where a text of `length` characters is centred around `centre` (halves to even).
int CentredColumn(double centre, size_t length) { return CInt(centre - static_cast<double>(length) / 2); }

// The cursor and colours of the caller, put back after a drawing that moves them.
struct ConsoleMark {
  int row = CsrLin(), col = Pos(), fg = CurrentFg(), bg = CurrentBg();
  bool visible = platform::Text().CursorVisible();
  void RestoreCursor() const { Locate(row, col); }
};

// The frame of screen level 1..3 in colour `colour`: a double box and its name on the top border.
void DrawFrame(int level, int colour) {
  static const char* const kNames[] = {"", ": General. ", ": Modules ", ": Parameters "};
  Color(colour, S.ColorBack);
  DrawBox(4 - level, level, 21, 77, 2);
  Color(colour, S.ColorBack);
  Locate(4 - level, 2 * level + 25);
  Print(" Screen #" + Str(level) + kNames[level]);
}

// One character at (row, col) in the current colours.
void PutChar(int row, int col, char ch) {
  Locate(row, col);
  Print(std::string(1, ch));
}

// The lines of a message: split at "@" with the take-item rule, at most 20, each cut to 78.
std::vector<std::string> MessageLines(std::string text) {
  std::vector<std::string> lines;
  std::string item;
  while (static_cast<int>(lines.size()) < kMaxMessageLines - 1) {
    TakeItem(text, item, "@");
    if (item.empty()) break;
    lines.push_back(item);
  }
  lines.push_back(text);
  for (std::string& line : lines) line = Left(line, kMaxMessageWidth);
  return lines;
}

// Shows the prompt of WaitKey mode -1 or -3 on the key line; cursor and colour 7 on ColorBack after.
void ShowWaitPrompt(int mode) {
  ConsoleMark mark;
  ClearKeyLine();
  if (mode == -1) {
    Locate(kKeyLine, 35);
    Print("Hit any key");
  } else {
    Locate(kKeyLine, 15);
    KeyLabel("Notice,  ", S.ColorKeys);
    KeyLabel("Comment,  other key: continue", S.ColorKeys);
  }
  Color(7, S.ColorBack);
  mark.RestoreCursor();
  platform::KeyEvent discarded;
  while (platform::Front().Poll(discarded)) {
  }
}

}  // namespace

void Beep(int& freq) {
  if (freq == 0) freq = kDefaultBeepHz;
  platform::Front().Tone(freq, S.BeepLength);
}

void Beep(const int& freq) {
  int hertz = freq;
  Beep(hertz);
}

void DrawBox(int top, int left, int height, int width, int style) {
  char tl, tr, bl, br, horizontal, vertical;
  if (style == 1) {
    tl = '\xDA', tr = '\xBF', bl = '\xC0', br = '\xD9', horizontal = '\xC4', vertical = '\xB3';
  } else if (style == 2) {
    tl = '\xC9', tr = '\xBB', bl = '\xC8', br = '\xBC', horizontal = '\xCD', vertical = '\xBA';
  } else {
    tl = tr = bl = br = horizontal = vertical = static_cast<char>(style);
  }
  // Cells right of column 80 are left out: printing there would wrap onto the next row.
  const int room = std::max(platform::TextScreen::kCols + 1 - left, 0);
  const std::string inner = width > 1 ? RepeatChar(width - 1, horizontal) : "";
  Locate(top, left);
  Print(Left(tl + inner + tr, room));
  for (int row = top + 1; row < top + height; ++row) {
    PutChar(row, left, vertical);
    if (width < room) PutChar(row, left + width, vertical);
  }
  Locate(top + height, left);
  Print(Left(bl + inner + br, room));
  if (S.ScreenMode == 0) Color(7);
}

void TitleBox(int row, const std::string& text) {
  Color(S.ColorTitle);
  Locate(row, CentredColumn(40, text.size()));
  Print(text);
  Color(S.ColorFrame, S.ColorBack);
  DrawBox(row - 1, CentredColumn(38, text.size()), 2, static_cast<int>(text.size()) + 4, 1);
}

void PrintHeading(const std::string& text) {
  Locate(-1, CentredColumn(42, text.size()));
  PrintLn(text);
  PrintLn();
  Color(7);
}

void PrintHelpLine(const std::string& text) {
  Locate(-1, 5);
  PrintLn(text);
}

void KeyLabel(const std::string& text, int colour) {
  if (text.empty()) return;
  Color(0, 7);
  Print(text.substr(0, 1));
  Color(colour, 0);
  Print(text.substr(1));
}

void SaveScreen(const std::string& op, int page) {
  if (op == "W") {
    platform::Text().CopyToPage(page);
  } else if (op == "R") {
    Cls();
    platform::Text().CopyFromPage(page);
  }
}

void ClearKeyLine() { ClearKeyLine(S.ColorKeys); }

void ClearKeyLine(int colour) {
  Color(colour, 0);
  Locate(kKeyLine, 1);
  Print(Space(platform::TextScreen::kCols));
  Locate(kKeyLine, 1);
}

void ShowPatient() {
  ConsoleMark mark;
  ClearKeyLine();
  Locate(kKeyLine, 36);
  Print("Patient");
  Color(7, mark.bg);
  mark.RestoreCursor();
}

void ScreenFrame(int kind) {
  if (kind == 0) {
    // Drawn out of sight: the visible screen is kept in the scratch page and put back after.
    ConsoleMark mark;
    SaveScreen("W", kMessagePage);
    Cls();
    for (int level = 1; level <= 3; ++level) DrawFrame(level, S.ColorFrame);
    SaveScreen("W", kFramePage);
    SaveScreen("R", kMessagePage);
    Color(mark.fg, mark.bg);
    mark.RestoreCursor();
    return;
  }
  if (kind < 1 || kind > 3) return;
  SaveScreen("R", kFramePage);
  DrawFrame(kind, S.ColorWarn);
  if (kind == 1) {
    Color(S.ColorFrame, S.ColorBack);
    PutChar(2, 3, '\xCD');
    PutChar(22, 79, '\xBA');
  }
  Color(7, S.ColorBack);
  for (int row = 5 - kind; row < 25 - kind; ++row) {
    Locate(row, kind + 1);
    Print(Space(76));
  }
  Locate(5 - kind, kind + 1);
}

namespace {
std::string lastMessage;  // the last message box shown, for a module that ends the run after it
std::vector<std::string> messagesShown;  // every box since ForgetLastMessage, for a batch run to tell
}  // namespace

std::string LastMessage() { return lastMessage; }

std::vector<std::string> MessagesShown() { return messagesShown; }

void ForgetLastMessage() {
  lastMessage.clear();
  messagesShown.clear();
}

void MessageBox(const std::string& text) {
  ConsoleMark mark;
  SaveScreen("W", kMessagePage);
  const bool wait = text.empty() || text[0] != '@';
  const std::vector<std::string> lines = MessageLines(wait ? text : text.substr(1));
  size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  const int m = static_cast<int>(longest);
  const int n = static_cast<int>(lines.size()) - 1;
  const int h = CInt(m / 2.0);
  const int top = CInt(12 - n / 2.0);
  Color(0, 7);
  ShowCursor(false);
  for (int k = 0; k <= n; ++k) {
    const int pad = CInt((m - static_cast<double>(lines[k].size())) / 2 + 1);
    Locate(top + 1 + k, 40 - h);
    Print(Left(Space(pad) + lines[k] + Space(pad), m + 2));
  }
  Color(0, 7);
  DrawBox(top, 40 - h, n + 2, m + 1, 1);
  lastMessage = wait ? text : text.substr(1);
  if (wait) messagesShown.push_back(lastMessage);
  if (wait) {
    WaitKey(-1);
    SaveScreen("R", kMessagePage);
    ShowCursor(true);
  }
  Color(mark.fg, mark.bg);
  mark.RestoreCursor();
}

// Heading of the screen a batch run writes where a person would have been asked for a key.
static std::string BatchWaitHeading() {
  std::string heading = "--- Key wait";
  if (HookRunningCanal() && S.CurrentPos >= 1 && S.CurrentPos <= S.CanalCount)
    heading += " in position" + Str(S.CurrentPos) + ": " + ShownTitle(S.LibName(S.CanalModule(S.CurrentPos)));
  return heading + " ---";
}

void WaitKey(int mode, int& ch, int& scan) {
  if (S.SkipWaits != "N") return;
  if (platform::Front().Batch()) {
    platform::Front().Snapshot(BatchWaitHeading());
    return;
  }
  if (mode == -1 || mode == -3) ShowWaitPrompt(mode);
  const std::string key = KeyText(platform::Front().Wait());
  HookBreakCheck(key);
  ch = scan = 0;
  if (key.size() == 1) ch = static_cast<unsigned char>(key[0]);
  if (key.size() == 2) scan = static_cast<unsigned char>(key[1]);
}

void WaitKey(int mode) {
  int ch = mode, scan = 0;
  WaitKey(mode, ch, scan);
}
