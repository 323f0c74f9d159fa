// Numbers written as printf writes them in the C locale ("%.<decimals>f", "%.<digits>g"), made by
// std::to_chars: the same characters, several times faster (a plot file holds thousands).
#pragma once
#include <cstddef>
#include <string>

// Room for "%f" of the largest double: 309 digits, a sign, a point and the decimals.
constexpr size_t kPrintfNumberRoom = 400;

// printf("%.*f", decimals, v); decimals 0..17.
std::string FixedText(double v, int decimals);
// printf("%.*g", digits, v); digits 1..17.
std::string GeneralText(double v, int digits);

// The same characters written at `text` (kPrintfNumberRoom of room), for a file made of many
// numbers; how many there are.
size_t FixedChars(double v, int decimals, char* text);
// The same without the zeros that end its decimals, nor the point when no decimal is left ("12.5",
// "3", "-0" for printf's "12.500", "3.000", "-0.000").
size_t TrimmedFixedChars(double v, int decimals, char* text);
// The same characters written at `text` (kPrintfNumberRoom of room); how many there are.
size_t GeneralChars(double v, int digits, char* text);
// The same characters appended to `out`.
void AppendGeneralText(std::string& out, double v, int digits);
