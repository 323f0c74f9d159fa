// The ".FIL" table of a command "fil MODEL ...": the response of the model on a list of
// frequencies (or the measured points), checked, with the comment page that says how it was made.
#pragma once
#include "command_line.h"
#include "table_text.h"

namespace curves {

Table FilterTable(const Command& c);

}  // namespace curves
