// The module library: the numbered entries, the dispatcher, the parsing of parameter definitions.
#pragma once
#include <string>

#include "modules/module_descriptor.h"

// Calls the module of library `entry` for the action in S.Action; exists = "N" when the number
// has no module, header = the group text for a header entry.
void Dispatch(int entry, std::string& exists, std::string& header);
// The action in S.Action ("BEGIN", "HELP", "EXCEPT", "COMPUTE", "RESULT") as calls of `module`;
// the answer of "EXCEPT" goes to S.Answer ("Y", "N", "NN", "+k"). Other actions do nothing.
void Perform(const ModuleDescriptor& module);
// The description of library entry `entry`; null for a header or a number without module.
const ModuleDescriptor* LibraryModule(int entry);
// The group text of a header entry ("@Digital"...); null for any other number.
const char* LibraryHeader(int entry);
