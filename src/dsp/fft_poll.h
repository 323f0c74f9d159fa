// The keyboard poll a long transform makes, shared by the transform and its stages.
#pragma once
#include <atomic>
#include <cstddef>

// Made every few dozen butterflies so that a long transform can be interrupted: `call` (which may
// throw) runs when `flag` is up, tested in the stages themselves so that a poll with nothing to
// say calls nothing; without a flag, `call` runs at every poll; without a call, nothing is polled.
struct FftPoll {
  FftPoll(std::nullptr_t = nullptr) {}
  FftPoll(void (*call)()) : call(call) {}
  FftPoll(const std::atomic<bool>* flag, void (*call)()) : flag(flag), call(call) {}
  const std::atomic<bool>* flag = nullptr;
  void (*call)() = nullptr;
};
