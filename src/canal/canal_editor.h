// Screen #2 (library and canal) and screen #3 (the parameters of one position).
#pragma once
#include <string>

// Screen #2 until PGDN; `name` is the file name that "S" offers for saving.
void CanalEditor(const std::string& name);
// Screen #3 for canal position `pos` (1..CanalCount); the values go back to CanalParam on leaving.
// move returns "-" (LEFT), "+" (RIGHT) or "" (ENTER, PGDN).
void ParamScreen(int pos, std::string& move);
