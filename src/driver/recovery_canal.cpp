/*
 * Saves the canal in memory to a new file when the program has to end, and words the result for
 * the user. KeepRecoveryCanal makes the text once, then tries the directories of Places in order
 * until WriteInto succeeds. The RecoveryOutcome it returns records the file written and the
 * directories that failed, and ScreenLines and ReportLine build their messages from those fields
 * alone.
 */
#include "driver/recovery_canal.h"

#include <cstdlib>
#include <exception>

#include "base/basic_text.h"
#include "base/errors.h"
#include "canal/canal_file.h"
#include "platform/host_files.h"
#include "platform/whole_file.h"
#include "state/state.h"

namespace {

constexpr int kMaxRecoveryCanals = 999;
const char kStock[] = "STOCK\\";

// Name k of the recovery canals: RECOVER, RECOVER1 .. RECOVER9, RECOVE10 .. RECOV999 (8 characters).
std::string RecoveryName(int k) {
  if (k == 0) return "RECOVER";
  const std::string digits = std::to_string(k);
  // "RECOVER" loses letters from its end to make room for the digits: 10 keeps six letters and
  // gives RECOVE10, 999 keeps five and gives RECOV999.
  return std::string("RECOVER").substr(0, 8 - digits.size()) + digits;
}

// A directory to try: as the program names it (DOS style) and as the screen shows it.
struct Place {
  std::string dosDir, shown;
};

std::vector<Place> Places() {
  std::vector<Place> places{{kStock, kStock}};
  // The comparison ignores case, so a temporary path "stock\" is not tried a second time.
  if (UCase(S.TempPath) != kStock)
    places.push_back({S.TempPath, S.TempPath.empty() ? "the working directory" : S.TempPath});
  const char* home = std::getenv("HOME");
  if (home && *home) places.push_back({std::string(home) + "/", home});
  return places;
}

// Writes `text` as the first free recovery name of `dosDir`; the host path written, "" when none.
std::string WriteInto(const std::string& dosDir, const std::string& text, std::string& name) {
  if (dosDir == kStock && !platform::MakeDirectory(dosDir)) return "";
  for (int k = 0; k <= kMaxRecoveryCanals; ++k) {
    name = RecoveryName(k);
    const std::string file = dosDir + name + ".CAN";
    const platform::NewFileResult r = platform::WriteNewFile(file, text);
    if (r == platform::NewFileResult::kWritten) return platform::HostPath(file);
    // A failed write gives up this directory at once. Any result other than written or failed
    // moves on to the next name.
    if (r == platform::NewFileResult::kFailed) return "";
  }
  return "";
}

// The host form of a directory for standard error ("STOCK/", "./" for the working directory).
std::string HostDir(const std::string& dosDir) {
  const std::string host = platform::HostPath(dosDir);
  if (host.empty()) return "./";
  return host.back() == '/' ? host : host + "/";
}

// "A", "A and B", "A, B and C".
std::string Listed(const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    // The last item gets " and ", those between get a comma; a single item gets neither.
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

}  // namespace

std::vector<std::string> RecoveryOutcome::ScreenLines() const {
  if (path.empty()) {
    // No path and no directory tried means that the text of the canal could not be made.
    if (unwritable.empty()) return {"The canal could not be kept: it could not be written out."};
    return {"The canal could not be kept:", Listed(unwritable) + " could not be written."};
  }
  if (!restoreName.empty())
    return {"The canal has been kept in STOCK\\" + restoreName + ".CAN:",
            "give " + restoreName + " as canal to be restored."};
  return {Listed(unwritable) + " could not be written:", "the canal has been kept in", path,
          "(copy it into STOCK\\ to restore it)."};
}

std::string RecoveryOutcome::ReportLine() const {
  std::string line = "telvanor: ";
  if (!hostUnwritable.empty()) line += Listed(hostUnwritable) + " could not be written: ";
  if (path.empty()) return line + "the canal could not be kept";
  line += "the canal had changes that were not saved and has been kept in " + path;
  if (!restoreName.empty()) line += " (give " + restoreName + " as canal to be restored)";
  return line;
}

RecoveryOutcome KeepRecoveryCanal(const std::string& title) {
  RecoveryOutcome outcome;
  std::string text;
  // The program is already ending when this is called, so an error here becomes an empty outcome
  // rather than a second failure.
  try {
    text = CanalFileText(title);
  } catch (const BasicError&) {
    return outcome;
  } catch (const std::exception&) {
    return outcome;
  }
  for (const Place& place : Places()) {
    std::string name;
    outcome.path = WriteInto(place.dosDir, text, name);
    if (!outcome.path.empty()) {
      // The name can be given as canal to be restored just when the file lies in STOCK\; elsewhere
      // the user has to copy it first.
      if (place.dosDir == kStock) outcome.restoreName = name;
      return outcome;
    }
    outcome.unwritable.push_back(place.shown);
    outcome.hostUnwritable.push_back(HostDir(place.dosDir));
  }
  return outcome;
}
