// What a module must ask of the program above it (the parameter screen of its own position, a
// run of the canal for module Loop) comes through routines the program installs at start-up.
#pragma once
#include <string>

struct ModuleHooks {
  // Screen #3 for canal position pos; move returns "-", "+" or "". The mailbox (the action of a
  // run under way) is as it was when it returns.
  void (*paramScreen)(int pos, std::string& move) = nullptr;
  // The run routine: mode, then three (position, result number, output text) requests.
  void (*runCanal)(const std::string& mode, int pos1, int res1, std::string& out1, int pos2, int res2,
                   std::string& out2, int pos3, int res3, std::string& out3) = nullptr;
};

// Installs the hooks; a hook left null does nothing when called.
void InstallModuleHooks(const ModuleHooks& hooks);
// The installed hooks, called by the modules.
void HookParamScreen(int pos, std::string& move);
void HookRunCanal(const std::string& mode, int pos1, int res1, std::string& out1, int pos2, int res2, std::string& out2,
                  int pos3, int res3, std::string& out3);
