#include "ui/console.h"

#include <algorithm>

#include "base/basic_text.h"
#include "platform/text_screen.h"

namespace {

struct ConsoleState {
  uint8_t fg = 7;
  uint8_t bg = 0;
};
ConsoleState console;

platform::TextScreen& Screen() { return platform::Text(); }

// Moves the cursor to the start of the next line; from the last row but one (or below) the rows
// above it scroll up by one line instead, the new line blank in the current colours.
void LineFeed() {
  auto& s = Screen();
  int row = s.CursorRow();
  int last = s.Rows() - 1;
  if (row >= last) {
    s.ScrollUp(last, platform::Cell{' ', console.fg, console.bg});
    s.SetCursor(last, 1);
  } else {
    s.SetCursor(row + 1, 1);
  }
}

void PutChar(uint8_t ch) {
  auto& s = Screen();
  // The wrap waits for the next character: filling column 80 of row 24 does not scroll yet.
  if (s.CursorCol() > platform::TextScreen::kCols) LineFeed();
  s.Put(s.CursorRow(), s.CursorCol(), platform::Cell{ch, console.fg, console.bg});
  s.SetCursor(s.CursorRow(), s.CursorCol() + 1);
}

}  // namespace

void Cls() {
  Screen().Clear(console.fg, console.bg);
  Screen().SetCursor(1, 1);
}

void Locate(int row, int col) {
  auto& s = Screen();
  // Only negative values keep a coordinate; 0 is clamped to 1.
  int r = row < 0 ? s.CursorRow() : row;
  int c = col < 0 ? s.CursorCol() : col;
  if (r < 1) r = 1;
  if (r > s.Rows()) r = s.Rows();
  if (c < 1) c = 1;
  if (c > platform::TextScreen::kCols) c = platform::TextScreen::kCols;
  s.SetCursor(r, c);
}

void ShowCursor(bool visible) { Screen().SetCursorVisible(visible); }

void Color(int fg) { console.fg = static_cast<uint8_t>(fg & 31); }

void Color(int fg, int bg) {
  console.fg = static_cast<uint8_t>(fg & 31);
  console.bg = static_cast<uint8_t>(bg & 7);
}

int CurrentFg() { return console.fg; }
int CurrentBg() { return console.bg; }

void Print(const std::string& text) {
  // What PutChar does character by character, a row's worth of characters at a time: a line feed
  // before a character that finds the cursor past the last column, the cells outside the screen
  // left out, the cursor one column on for every character.
  auto& s = Screen();
  const char* next = text.data();
  size_t left = text.size();
  while (left > 0) {
    if (s.CursorCol() > platform::TextScreen::kCols) LineFeed();
    const int row = s.CursorRow(), col = s.CursorCol();
    const size_t room = static_cast<size_t>(platform::TextScreen::kCols + 1 - col);
    const int count = static_cast<int>(std::min(left, room));
    s.PutText(row, col, next, count, console.fg, console.bg);
    s.SetCursor(row, col + count);
    next += count;
    left -= static_cast<size_t>(count);
  }
}

void PutTextAt(int row, int col, const char* text, int count) {
  Screen().PutText(row, col, text, count, console.fg, console.bg);
}

void PrintLn(const std::string& text) {
  Print(text);
  // A line that ended exactly at column 80 has already moved on; BASIC then adds no empty line.
  LineFeed();
}

void PrintComma() {
  auto& s = Screen();
  int col = s.CursorCol();
  // Zones start at columns 1, 15, 29, 43, 57 and 71: from column 20, 19 / 14 gives 1, so next is
  // 29. From column 71 on, next is 85 and the line ends instead.
  int next = ((col - 1) / 14 + 1) * 14 + 1;
  if (next > 71) {
    LineFeed();
  } else {
    while (s.CursorCol() < next) PutChar(' ');
  }
}

void PrintNum(double v) { Print(NumText(v)); }
void PrintNumSingle(double v) { Print(NumTextSingle(v)); }

int CsrLin() { return Screen().CursorRow(); }
int Pos() {
  return Screen().CursorCol() > platform::TextScreen::kCols ? platform::TextScreen::kCols : Screen().CursorCol();
}

uint8_t ScreenChar(int row, int col) { return Screen().At(row, col).ch; }

void ResetConsole() {
  console = ConsoleState{};
  Screen().SetRows(25);
  Screen().SetCursorVisible(true);
}
