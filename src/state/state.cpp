#include "state/state.h"

State S;

void ResetState() { S = State(); }
