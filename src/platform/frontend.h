// The front end in use: the one main() or a test installs, a scripted one without keys before.
#pragma once
#include "platform/frontend_interface.h"

#include "platform/end_request.h"

namespace platform {

// The front end in use; a scripted one with an empty script until main() or a test sets another.
Frontend& Front();
// Installs `f` (not owned; nullptr puts the default back).
void SetFrontend(Frontend* f);

}  // namespace platform
