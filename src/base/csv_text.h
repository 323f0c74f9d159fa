// Fields of the comma-separated files a spreadsheet or a plotting tool reads as they are: texts in
// double quotes, numbers with a decimal point and no thousands separator, one record per line.
#pragma once
#include <string>
#include <vector>

// A text field: in double quotes, a quote inside doubled.
std::string CsvQuoted(const std::string& text);
// A number in the shortest form that reads back to the same double ("0.3", "20", "1e-06").
std::string CsvNumber(double v);
// A value held as text (a parameter, a result): empty for an empty text, a number when the whole
// text is one in the program's decimal form (" .5", "1D-4", "-2"), the quoted text otherwise.
std::string CsvValue(const std::string& text);
// True when `text`, blanks aside, is one decimal number: sign, digits with at most one point,
// an exponent introduced by E or D.
bool IsNumberText(const std::string& text);
// One record: the fields joined by commas, then CR LF.
std::string CsvRecord(const std::vector<std::string>& fields);
