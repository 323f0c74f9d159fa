// The take-item rule that splits parameter definitions, lists and messages, and the shown-title
// rule of library titles.
#pragma once
#include <string>

// Takes the item before the first `sep` out of `text` (leading separators dropped first);
// item = "" and text unchanged when there is no separator.
void TakeItem(std::string& text, std::string& item, const std::string& sep);
// A library title as shown on screen and written to files: without its leading "*".
std::string ShownTitle(const std::string& libName);
