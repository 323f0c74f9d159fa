// Screen #2 (library and canal) and screen #3 (the parameters of one position).
#pragma once
#include <string>

void CanalEditor(const std::string& name);
// move returns "-" (LEFT), "+" (RIGHT) or "" (ENTER, PGDN).
void ParamScreen(int pos, std::string& move);
