/*
 * Keeps the installed front end as a plain pointer and falls back to a scripted one, built on
 * first use, while that pointer is null.
 */
#include "platform/frontend.h"

#include <cstdio>

#include "platform/scripted_frontend.h"

namespace platform {

namespace {
ScriptedFrontend& DefaultFrontend() {
  static ScriptedFrontend f;
  return f;
}
Frontend* current = nullptr;
}  // namespace

std::atomic<bool> attention{false};

void EndIfRequested() {
  if (int sig = endRequest.load(std::memory_order_relaxed)) throw Terminated{sig};
}

void Frontend::Report(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

Frontend& Front() { return current ? *current : DefaultFrontend(); }

void SetFrontend(Frontend* f) {
  // `f` must stay alive while installed, since Front() dereferences it.
  current = f;
  attention.store(true, std::memory_order_relaxed);  // let the new front end answer the next poll
}

}  // namespace platform
