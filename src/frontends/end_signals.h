// SIGTERM, SIGINT and SIGHUP for the front ends without a terminal (headless, batch): the first
// one only records itself (platform::endRequest) so that the program ends in order at its next
// poll or wait, as the terminal front end does; the same signal again ends the process at once.
#pragma once

namespace frontends {

class EndSignals {
 public:
  EndSignals();   // installs the handlers
  ~EndSignals();  // puts the previous ones back
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;
};

}  // namespace frontends
