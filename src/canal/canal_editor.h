// Screen #2: the library and the canal.
#pragma once
#include <string>

// Screen #2 until PGDN; `name` is the file name that "S" offers for saving.
void CanalEditor(const std::string& name);