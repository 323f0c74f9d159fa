#include "driver/run_lock.h"

#include "platform/frontend.h"
#include "state/state.h"
#include "ui/keyboard.h"
#include "ui/messages.h"

namespace {
constexpr int kPollMs = 50;  // the keyboard (and a signal) is looked at this often while waiting
}

TemporaryFilesLock::TemporaryFilesLock() {
  // A directory where no lock file can be made cannot hold temporary files either: the run goes
  // on and meets that when it writes one.
  if (!lock_.Open(S.TempPath) || lock_.TryLock()) return;
  const std::string where = S.TempPath.empty() ? "the working directory" : S.TempPath;
  const std::string holder = lock_.Holder();
  const std::string who = holder.empty() ? "" : " (" + holder + ")";
  platform::Front().Report("telvanor: another run of TELVANOR" + who + " uses the temporary files (lock file " +
                           lock_.Path() + "): waiting for it to end; end that run (an interactive run may be " +
                           "waiting for a key) or stop this one with Ctrl-C");
  if (!platform::Front().Batch()) {
    MessageBox("@Another run of TELVANOR" + (holder.empty() ? "" : "@(" + holder + ")") +
               "@uses the temporary files@of " + where + ":@waiting for it to end");
    platform::Front().Refresh();
    platform::Front().Snapshot("Waiting for the temporary files");
  }
  while (!lock_.WaitLock(kPollMs)) PollBreak();
}
