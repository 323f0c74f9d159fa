// The virtual text screen as UTF-8 text, for screen logs and batch output.
#pragma once
#include <string>

#include "platform/text_screen.h"

namespace frontends {

// Row `row` (1..Rows()) as UTF-8, trailing blanks removed.
std::string RowText(const platform::TextScreen& screen, int row);
// Row `row` as attribute bytes in hex, two digits per cell as the PC stored them:
// the high digit is the background (+8 when blinking), the low digit the foreground.
std::string RowAttributes(const platform::TextScreen& screen, int row);
// The whole screen, one line per row ending in "\n", trailing blanks removed; with `dropEmptyTail`
// the empty rows at the bottom are left out.
std::string ScreenText(const platform::TextScreen& screen, bool dropEmptyTail);
// `heading` (code page 437) as UTF-8 on a line of its own when it is not empty, then
// ScreenText(screen, dropEmptyTail).
std::string HeadedScreenText(const std::string& heading, const platform::TextScreen& screen, bool dropEmptyTail);

}  // namespace frontends
