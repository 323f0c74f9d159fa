/*
 * Turns a recorded signal into an exception thrown from ordinary code, and sends reports to
 * standard error by default.
 */
#include "platform/frontend_interface.h"

#include <cstdio>

namespace platform {

std::atomic<bool> attention{false};

void EndIfRequested() {
  if (int sig = endRequest.load(std::memory_order_relaxed)) throw Terminated{sig};
}

void Frontend::Report(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

}  // namespace platform
