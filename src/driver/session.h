// The session after start-up: screen #1 and the keys of its bottom line (fields again, help,
// notice, computation, canal editor), until the program ends.
#pragma once
#include <string>

// Releases the frame and allocates it again with N zeros (and the filter arrays in arrays mode)
// when the free memory exceeds the need (16 N bytes in files mode, 32 N in arrays mode) by more
// than 2000 bytes; false (nothing allocated) otherwise.
bool AllocateFrame();
// Loads the canal to restore when it is not the canal loaded, after the "Loading file" box.
// True when a load was tried (the canal is recorded as loaded only when it could be read).
bool LoadCanalToRestore();
// Screen #1 shown, then its key loop, forever: the program ends through Quit().
[[noreturn]] void Session();
