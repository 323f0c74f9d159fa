// Screen #3: the parameters of one canal position, edited under the module's "EXCEPT" answers.
#pragma once
#include <string>

// Screen #3 for canal position `pos` (1..CanalCount); the values go back to CanalParam on leaving.
// move returns "-" (LEFT), "+" (RIGHT) or "" (ENTER, PGDN).
void ParamScreen(int pos, std::string& move);
