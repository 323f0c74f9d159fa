/*
 * Defines the shared program state and resets it in place.
 */
#include "driver/state.h"

State S;

void ResetState() { S = State(); }
