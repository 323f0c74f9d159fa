// What a module must ask of the program above it (the parameter screen of its own position, a
// run of the canal for module Loop) comes through routines the program installs at start-up.
#pragma once
#include <string>
#include <vector>

// A result asked of a run: Result(number) of the module at canal position `position`.
struct ResultRequest {
  int position = 0;
  int number = 0;
};

struct ModuleHooks {
  // Screen #3 for canal position pos; move returns "-", "+" or "". The mailbox (the action of a
  // run under way) is as it was when it returns.
  void (*paramScreen)(int pos, std::string& move) = nullptr;
  // The run routine: the text of each result asked, in the order asked.
  std::vector<std::string> (*runCanal)(const std::string& mode, const std::vector<ResultRequest>& wanted) = nullptr;
};

// Installs the hooks; a hook left null does nothing when called.
void InstallModuleHooks(const ModuleHooks& hooks);
// The installed hooks, called by the modules.
void HookParamScreen(int pos, std::string& move);
// (no hook: an empty text for every result asked)
std::vector<std::string> HookRunCanal(const std::string& mode, const std::vector<ResultRequest>& wanted);
