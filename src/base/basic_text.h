// The classic BASIC text conventions that every screen, message and result relies on:
// number to text, number pictures, decimal reading, rounding, and a few string helpers.
// Numbers are double unless a name says Single (a value held in single precision).
#pragma once
#include <string>

// STR$: free format with one leading blank when not negative (a minus sign otherwise), no trailing
// blank. At most 16 significant digits for a double (1599.9999999999998 gives " 1600"), no leading
// zero before the point (" .5"), exponent form "1D+20"-style as BASIC wrote doubles ("E" for singles)
// only where the fixed form would need more digits than that.
std::string Str(double v);
// STR$ of a single-precision value: at most 7 significant digits (the value is rounded to float first).
std::string StrSingle(double v);
// The form PRINT gives a number: Str(v) followed by one blank.
std::string NumText(double v);
std::string NumTextSingle(double v);

// PRINT USING with one numeric picture: "###.##", "#####.###", "##.##^^^^" ... The number is
// right-aligned in the picture's width and rounded to its decimals; "^^^^" gives E, sign, two
// digits and keeps one position for the sign (" 1.00E-02"). A number too wide for its picture is
// written whole with a leading "%".
std::string Using(const std::string& picture, double v);

// VAL: leading blanks skipped, optional sign, digits, point, exponent with E or D ("1D-4" is 1E-4);
// reading stops at the first character that cannot continue the number; a non-number reads 0.
// Blanks inside the number are skipped as BASIC did (" 1 2" reads 12).
double Val(const std::string& text);

// CINT: nearest integer, halves to the even neighbour; outside -32768..32767 raises error 6.
int CInt(double x);
// INT: the largest integer not above x.
double Int(double x);
// Clamps x to -32768..32767 (x is changed) and returns it rounded as CINT does.
int ClampToInt(double& x);

// String helpers with BASIC meaning; a negative count or a start below 1 raises error 5 as in BASIC.
std::string Trim(const std::string& s);  // blanks removed at both ends
std::string LTrim(const std::string& s);
std::string RTrim(const std::string& s);
std::string UCase(const std::string& s);  // a..z only; code page 437 letters are left as they are
std::string LCase(const std::string& s);
std::string Left(const std::string& s, int n);
std::string Right(const std::string& s, int n);
std::string Mid(const std::string& s, int start, int n = -1);  // start counts from 1
std::string Space(int n);
std::string RepeatChar(int n, char c);
