// A canal file described as the canal editor shows it: its title and comment page, and each
// position's module with its parameters labelled as on screen #3.
#pragma once
#include <string>
#include <vector>

struct ShownParameter {
  std::string label;  // as screen #3 shows it, without the dots
  std::string value;  // the text stored in the canal
  std::string unit;   // "" when the field has none
};

struct ShownPosition {
  int position = 0;
  std::string module;  // the module's title without "*"
  std::vector<ShownParameter> parameters;
};

struct ShownCanal {
  std::string title;
  std::vector<std::string> comment;  // the 24 lines of the comment page, trailing empty ones left out
  int n = 0;                         // the N the canal is read with (the settings')
  std::vector<ShownPosition> positions;
};

// The module of position `p` (1..CanalCount) of the canal in memory with its parameters, labelled
// from its definitions at "BEGIN" (the mailbox is put back).
ShownPosition DescribePosition(int p);
// Reads STOCK\<name>.CAN of the working directory as a batch run reads it (from the state a new
// process has, the settings of RS.VAL, no screen; damage found is named on stderr) and describes
// it; texts in code page 437. False, the message on stderr, when the canal cannot be read.
bool DescribeCanal(const std::string& name, ShownCanal& canal);
