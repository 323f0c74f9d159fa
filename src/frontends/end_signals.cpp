#include "frontends/end_signals.h"

#include <signal.h>

#include "platform/frontend.h"

namespace frontends {

namespace {

constexpr int kEnding[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction previous[3];

void RequestEnd(int sig) {
  int none = 0;
  if (!platform::endRequest.compare_exchange_strong(none, sig)) {
    signal(sig, SIG_DFL);  // asked again: the orderly end is not coming, end now
    raise(sig);
    return;
  }
  platform::attention.store(true, std::memory_order_relaxed);
}

}  // namespace

EndSignals::EndSignals() {
  struct sigaction sa {};
  sa.sa_handler = RequestEnd;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;  // a write to the output in progress goes on
  for (int i = 0; i < 3; ++i) sigaction(kEnding[i], &sa, &previous[i]);
}

EndSignals::~EndSignals() {
  for (int i = 0; i < 3; ++i) sigaction(kEnding[i], &previous[i], nullptr);
}

}  // namespace frontends
