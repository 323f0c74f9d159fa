#include "driver/batch_start.h"

#include <cstdio>

#include "canal/canal_file.h"
#include "driver/startup.h"
#include "library/library_build.h"
#include "platform/host_files.h"
#include "state/state.h"

int RefuseBatch(const std::string& message) {
  std::fprintf(stderr, "telvanor: %s\n", message.c_str());
  return kBatchRefused;
}

bool StartWithoutScreens() {
  if (!StartSettings("")) {
    RefuseBatch("no graphics mode can be set");
    return false;
  }
  S.Action = "BEGIN";
  S.Answer = "Y";
  BuildLibrary();
  return true;
}

bool ReadNamedCanal(const std::string& canal) {
  if (!platform::IsPlainName(canal)) {
    RefuseBatch("canal name refused: " + canal + " (1 to 8 letters or digits, no path, no extension)");
    return false;
  }
  if (!LoadCanal(canal)) {
    RefuseBatch("canal " + platform::HostPath("STOCK\\" + canal + ".CAN") + " cannot be read");
    return false;
  }
  return true;
}
