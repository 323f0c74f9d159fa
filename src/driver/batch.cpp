#include "driver/batch.h"

#include <cstdio>

#include "base/errors.h"
#include "canal/canal_file.h"
#include "driver/run.h"
#include "driver/session.h"
#include "driver/startup.h"
#include "dsp/random.h"
#include "library/library_build.h"
#include "platform/host_files.h"
#include "state/state.h"

int RunBatch(const std::string& canalName) {
  try {
    if (!StartSettings("")) {
      std::fprintf(stderr, "telvanor: no graphics mode can be set\n");
      return 2;
    }
    S.Action = "BEGIN";
    S.Answer = "Y";
    BuildLibrary();
    RandomizeFixed();
    if (!platform::IsPlainName(canalName)) {
      std::fprintf(stderr, "telvanor: canal name refused: %s (1 to 8 letters or digits, no path, no extension)\n",
                   canalName.c_str());
      return 2;
    }
    if (!LoadCanal(canalName)) {
      std::fprintf(stderr, "telvanor: canal STOCK\\%s.CAN cannot be read\n", canalName.c_str());
      return 2;
    }
    S.CanalToRestore = canalName;
    S.CanalLoaded = canalName;
    S.Pause = "NO";
    if (!AllocateFrame()) {
      std::fprintf(stderr, "telvanor: Lack of memory : decrease N or take 'Files' option\n");
      return 2;
    }
    StartComputation();
    return 0;
  } catch (const ProgramExit& e) {
    return e.status;
  }
}
