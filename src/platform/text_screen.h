// The virtual text screen of the PC: 80 columns, 25 rows in text mode (30, 43 or 60 text rows
// over a graphics mode), each cell a code page 437 byte with a foreground (0..15, +16 blinks)
// and a background (0..7); a cursor; saved pages.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct Cell {
  uint8_t ch = ' ';
  uint8_t fg = 7;  // 0..15, 16..31 blinking
  uint8_t bg = 0;  // 0..7
  bool operator==(const Cell& o) const { return ch == o.ch && fg == o.fg && bg == o.bg; }
};

class TextScreen {
 public:
  static constexpr int kCols = 80;
  static constexpr int kPages = 8;

  TextScreen();

  int Rows() const { return rows_; }
  // Changes the number of rows (a mode switch); the screen is cleared.
  void SetRows(int rows);

  // Rows and columns count from 1. Out-of-range cells read as a blank and ignore writes.
  const Cell& At(int row, int col) const;
  // The kCols cells of row `row`, nullptr for a row outside the screen.
  const Cell* RowCells(int row) const {
    return row < 1 || row > rows_ ? nullptr : &cells_[static_cast<std::size_t>((row - 1) * kCols)];
  }
  // The last column of row `row` that may hold a character other than ' ' (the cells after it
  // hold ' ' in some colours): 0 for a row written with blanks only since its last clear, and
  // for a row outside the screen. A bound kept as the cells are written, so that the text of a
  // row is found without looking at every cell of it.
  int WrittenLength(int row) const {
    return row < 1 || row > rows_ ? 0 : written_[static_cast<std::size_t>(row - 1)];
  }
  void Put(int row, int col, Cell c);
  // count cells from (row, col) on holding the bytes of text in colours fg, bg; cells past the
  // row's end are left out.
  void PutText(int row, int col, const char* text, int count, uint8_t fg, uint8_t bg);
  void Clear(uint8_t fg, uint8_t bg);
  // Rows 2..last move up one row and row `last` becomes `blank` cells (the rows below stay); nothing
  // for a `last` outside the screen.
  void ScrollUp(int last, Cell blank);

  int CursorRow() const { return cursorRow_; }
  int CursorCol() const { return cursorCol_; }
  void SetCursor(int row, int col) {
    cursorRow_ = row;
    cursorCol_ = col;
  }
  bool CursorVisible() const { return cursorVisible_; }
  void SetCursorVisible(bool v) { cursorVisible_ = v; }

  // As made: 25 blank rows, the cursor at the top left and shown, no saved page (the version
  // still goes on increasing).
  void Reset();

  // Page 0 is the visible screen; pages 1..kPages-1 hold saved 80 x 25 copies.
  void CopyToPage(int page);
  void CopyFromPage(int page);

  // Increases on every change, so a front end can skip redrawing an unchanged screen.
  uint64_t Version() const { return version_; }

 private:
  int rows_ = 25;
  int cursorRow_ = 1, cursorCol_ = 1;
  bool cursorVisible_ = true;
  uint64_t version_ = 0;
  // The rows' cells go with the rows' written lengths, on the screen and in every saved page.
  struct Page {
    std::vector<Cell> cells;
    std::vector<uint8_t> written;
  };
  void Written(int row, int length) {
    uint8_t& w = written_[static_cast<std::size_t>(row - 1)];
    if (length > w) w = static_cast<uint8_t>(length);
  }
  std::vector<Cell> cells_;
  std::vector<uint8_t> written_;  // WrittenLength of every row
  std::array<Page, kPages> pages_;
};

}  // namespace platform

namespace platform {
// The one text screen of the virtual PC.
TextScreen& Text();
// The text screen as at the start of the program: 25 blank rows, the cursor at the top left and
// shown, no saved page.
void ResetTextScreen();
}  // namespace platform
