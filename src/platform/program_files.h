// Where the program finds its own files (help texts, the notice and its index, the example canals)
// when they are not in the working directory: the share folder of an installation beside the
// executable (../share/telvanor), else, for a program run from its build folder, the build's
// share/ (the generated notice index) and the source tree's share/. The user's own files (STOCK\,
// RS.VAL, temporary files) stay in the working directory.
#pragma once
#include <string>
#include <vector>

namespace platform {

// The folders the program's own files are looked for in after the working directory, in order
// (host paths, each ending without a separator); only folders that exist.
std::vector<std::string> ProgramShareDirs();
// Sets the folders ProgramShareDirs gives (a program that embeds the simulation names its own; an
// empty list: the working directory only).
void SetProgramShareDirs(const std::vector<std::string>& dirs);

// The name to read the program file `name` ("SCR01.HLP", "CONTENTS") from: `name` itself when the
// working directory holds it, else its host path in the first share folder that holds it, else
// `name` (so that a message names the file the user would add).
std::string ProgramFile(const std::string& name);

// The folder of the example canals and tables (a STOCK folder of a share folder), "" when none.
std::string ExampleStockDir();

}  // namespace platform
