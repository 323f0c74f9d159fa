#include "platform/frontend.h"

#include "platform/scripted_frontend.h"

namespace platform {

namespace {
ScriptedFrontend& DefaultFrontend() {
  static ScriptedFrontend f;
  return f;
}
Frontend* current = nullptr;
}  // namespace

Frontend& Front() { return current ? *current : DefaultFrontend(); }

void SetFrontend(Frontend* f) {
  current = f;
  attention.store(true, std::memory_order_relaxed);  // let the new front end answer the next poll
}

}  // namespace platform
