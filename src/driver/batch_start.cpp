/*
 * Sets up a run that shows no screen. StartWithoutScreens takes the settings and builds the
 * library, and ReadNamedCanal then brings one canal into memory. A refusal prints its reason
 * through RefuseBatch and comes back as false, so callers need not report it again.
 */
#include "driver/batch_start.h"

#include "driver/batch_message.h"

#include <vector>

#include "base/basic_text.h"
#include "canal/canal_file.h"
#include "driver/startup.h"
#include "library/library_build.h"
#include "platform/frontend.h"
#include "platform/host_files.h"
#include "state/state.h"

void BatchErrorLine(const std::string& message) { platform::Front().Report("telvanor: " + message); }

int RefuseBatch(const std::string& message) {
  BatchErrorLine(message);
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

bool ReadNamedCanal(const std::string& canal, bool& damaged) {
  if (!platform::IsPlainName(canal)) {
    RefuseBatch("canal name refused: " + canal + " (1 to 8 letters or digits, no path, no extension)");
    return false;
  }
  const std::string dosPath = "STOCK\\" + canal + ".CAN";
  std::vector<std::string> damage;
  if (!LoadCanal(canal, &damage)) {
    RefuseBatch("canal " + platform::HostPath(dosPath) + " cannot be read");
    return false;
  }
  for (const std::string& message : damage) platform::Front().Report(BatchMessageLine(message, dosPath));
  // Reached just when the canal was read: on a false return `damaged` keeps the value the caller
  // gave it.
  damaged = !damage.empty();
  return true;
}
