#include "driver/run_lock.h"

#include "platform/frontend.h"
#include "state/state.h"
#include "ui/keyboard.h"
#include "ui/messages.h"

namespace {

constexpr int kPollMs = 50;  // the keyboard (and a signal) is looked at this often while waiting

RunListLock* currentList = nullptr;  // none outside a list of runs

}  // namespace

std::unique_ptr<platform::DirectoryLock> TemporaryFilesLock::TakeKept(const std::string& tempPath) {
  if (!currentList || !currentList->lock_) return nullptr;
  std::unique_ptr<platform::DirectoryLock> lock = std::move(currentList->lock_);
  if (currentList->tempPath_ == tempPath && lock->Held() && lock->IsFileOf(tempPath)) return lock;
  return nullptr;
}

TemporaryFilesLock::TemporaryFilesLock() : lock_(TakeKept(S.TempPath)), tempPath_(S.TempPath) {
  if (lock_) return;
  lock_ = std::make_unique<platform::DirectoryLock>();
  // A directory where no lock file can be made cannot hold temporary files either: the run goes
  // on and meets that when it writes one.
  if (!lock_->Open(tempPath_) || lock_->TryLock()) return;
  const std::string where = tempPath_.empty() ? "the working directory" : tempPath_;
  const std::string holder = lock_->Holder();
  const std::string who = holder.empty() ? "" : " (" + holder + ")";
  platform::Front().Report("telvanor: another run of TELVANOR" + who + " uses the temporary files (lock file " +
                           lock_->Path() + "): waiting for it to end; end that run (an interactive run may be " +
                           "waiting for a key) or stop this one with Ctrl-C");
  if (!platform::Front().Batch()) {
    MessageBox("@Another run of TELVANOR" + (holder.empty() ? "" : "@(" + holder + ")") +
               "@uses the temporary files@of " + where + ":@waiting for it to end");
    platform::Front().Refresh();
    platform::Front().Snapshot("Waiting for the temporary files");
  }
  while (!lock_->WaitLock(kPollMs)) PollBreak();
}

TemporaryFilesLock::~TemporaryFilesLock() {
  if (!currentList || !lock_->Held()) return;  // released with lock_
  currentList->lock_ = std::move(lock_);
  currentList->tempPath_ = tempPath_;
}

RunListLock::RunListLock() : outer_(currentList) { currentList = this; }

RunListLock::~RunListLock() { currentList = outer_; }
