// The ".TWT" table of a command "twt MODEL ...": the rows of the model (or of the measured
// points) one per dB, checked, with the comment page that says how they were made.
#pragma once
#include "command_line.h"
#include "table_text.h"

namespace curves {

Table AmplifierTable(const Command& c);

}  // namespace curves
