// The commit the program was built from: its short hash, "-modified" after it when the tree had
// changes not committed, "unknown" when built outside a git checkout. The version itself is
// TELVANOR_VERSION, from the build.
#pragma once

extern const char* const kBuildCommit;
