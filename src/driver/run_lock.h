// The computation has its directory of temporary files to itself: another program running a
// canal with the same directory (NBW, signal files...) is waited for, never mixed with.
#pragma once
#include "platform/directory_lock.h"

class TemporaryFilesLock {
 public:
  // Takes the lock of TempPath. While another program holds it, says so (on the screen; in
  // batch on standard error) and waits, polling the keyboard for the break keys.
  TemporaryFilesLock();

 private:
  platform::DirectoryLock lock_;
};
