// The console print model, as BASIC gave it: locate, colour, print with ";" and "," semantics
// (print zones of 14 columns), line feed. Printing past the last row but one scrolls the rows above
// it; the last row (row 25 in text mode) is the key line and is written only by explicit positioning.
// Everything here writes to the virtual text screen (platform/text_screen.h).
#pragma once
#include <cstdint>
#include <string>

// CLS: clears the screen in the current colours; cursor to row 1, column 1.
void Cls();
// LOCATE row, col (1-based); a negative value keeps that coordinate.
void Locate(int row, int col);
void ShowCursor(bool visible);
// COLOR fg[, bg]: fg 0..15, +16 blinks; bg 0..7.
void Color(int fg);
void Color(int fg, int bg);
int CurrentFg();
int CurrentBg();

// PRINT text;  (no line feed)
void Print(const std::string& text);
// The text (one row's worth) at row, col in the current colours, the cursor left where it is:
// what LOCATE row, col: PRINT text; shows, without the cursor moves.
void PutTextAt(int row, int col, const char* text, int count);
// PRINT text   (followed by a line feed)
void PrintLn(const std::string& text = "");
// PRINT ,      (moves to the next print zone of 14 columns; to the next line past column 70)
void PrintComma();
// PRINT x;     (a number: leading blank or minus sign, one trailing blank)
void PrintNum(double v);
void PrintNumSingle(double v);

int CsrLin();  // cursor row
int Pos();     // cursor column
// SCREEN(row, col): the character code at a cell.
uint8_t ScreenChar(int row, int col);

// Puts colours and cursor back to start-up values (tests).
void ResetConsole();
