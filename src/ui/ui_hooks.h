// What the screen routines must learn from the program above them (the meaning of the break keys,
// whether a canal is running) comes through routines the program installs at start-up, as a
// terminal library leaves interrupt handling to its application.
#pragma once
#include <string>

struct UiHooks {
  // Called with every key text read by a key wait or a poll ("" when no key was waiting).
  void (*breakCheck)(const std::string& key) = nullptr;
  // True while the canal's modules are being run.
  bool (*runningCanal)() = nullptr;
};

// Installs the hooks; a hook left null does nothing (breakCheck) or answers false (runningCanal).
void InstallUiHooks(const UiHooks& hooks);
// The installed hooks, called by the screen routines.
void HookBreakCheck(const std::string& key);
bool HookRunningCanal();
