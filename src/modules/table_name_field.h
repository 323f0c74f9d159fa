// "EXCEPT" of a parameter that names a table of STOCK\ without its extension (".FIL", ".TWT", ...):
// the table reader and the file list take plain names only.
#pragma once
#include <string>

#include "modules/module_descriptor.h"

// Param(index) is a plain file name, or empty or 999 for the list of the files with `ext`; a
// name that is not plain is refused (after a message); otherwise the file-name check of the file
// lists runs (the field edited again after a list) and the name it gives replaces Param(index).
FieldCheck CheckTableNameField(int index, const std::string& ext);
