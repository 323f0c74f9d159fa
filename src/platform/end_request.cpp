/*
 * Holds the pending end signal; it starts at 0, none.
 */
#include "platform/end_request.h"

namespace platform {

std::atomic<int> endRequest{0};

}  // namespace platform
