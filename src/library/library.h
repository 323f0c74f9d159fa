// The module library: the numbered entries, the dispatcher, the parsing of parameter definitions.
#pragma once
#include <string>

// A module type is a procedure without arguments that reads S.Action and the mailbox.
using ModuleProc = void (*)();

// Calls the module of library `entry`; exists = "N" when the number has no module,
// header = the group text for a header entry.
void Dispatch(int entry, std::string& exists, std::string& header);
