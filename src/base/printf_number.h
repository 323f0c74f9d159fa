// Numbers written as printf writes them in the C locale ("%.<decimals>f", "%.<digits>g"), made by
// std::to_chars: the same characters, several times faster (a plot file holds thousands).
#pragma once
#include <string>

// printf("%.*f", decimals, v); decimals 0..17.
std::string FixedText(double v, int decimals);
// printf("%.*g", digits, v); digits 1..17.
std::string GeneralText(double v, int digits);
