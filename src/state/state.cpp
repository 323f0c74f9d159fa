#include "state/state.h"

State S;

namespace {

// The record as the program starts, made once.
const State& StartState() {
  static const State start;
  return start;
}

}  // namespace

void ResetState() { S = StartState(); }

void ResetRunState() { static_cast<RunState&>(S) = StartState(); }
