/*
 * Cuts separated text from the front, one item per call, and strips a leading mark from titles.
 */
#include "base/take_item.h"

void TakeItem(std::string& text, std::string& item, const std::string& sep) {
  if (sep.empty()) {
    item.clear();
    return;
  }
  while (text.compare(0, sep.size(), sep) == 0) text.erase(0, sep.size());
  size_t c = text.find(sep);
  if (c == std::string::npos) {
    item.clear();
    return;
  }
  item = text.substr(0, c);
  // With "," the text "a,b" gives "a" and leaves "b".
  text.erase(0, c + sep.size());
}

std::string ShownTitle(const std::string& libName) {
  return !libName.empty() && libName[0] == '*' ? libName.substr(1) : libName;
}
