// Shared set-up of the fuzz targets: a scratch working directory, the state with the real module
// library, and scripted front ends fed with plenty of ENTER keys or with keys made from fuzz bytes.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/errors.h"
#include "library/library_build.h"
#include "platform/frontend.h"
#include "platform/scripted_frontend.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/messages.h"

namespace fuzz {

// Makes the file paths among the command-line arguments absolute: the corpus directories and files,
// and the values of the options that name files or directories. A target moves into its scratch
// directory at its first input, after which a relative path would name nothing (libFuzzer reads
// and writes the corpus all along), so relative and absolute paths both work.
inline void AbsolutePathArguments(int* argc, char*** argv) {
  static std::deque<std::string> kept;  // the new arguments, alive as long as libFuzzer uses them
  static const char* const kPathOptions[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=",
                                             "-merge_control_file=", "-features_dir=", "-data_flow_trace="};
  const std::string cwd = std::filesystem::current_path().string() + "/";
  for (int i = 1; i < *argc; ++i) {
    std::string arg = (*argv)[i];
    size_t value = 0;
    if (!arg.empty() && arg[0] == '-') {
      value = std::string::npos;
      for (const char* option : kPathOptions)
        if (arg.rfind(option, 0) == 0) value = std::strlen(option);
      if (value == std::string::npos) continue;
    }
    if (value >= arg.size() || arg[value] == '/') continue;
    kept.push_back(arg.substr(0, value) + cwd + arg.substr(value));
    (*argv)[i] = const_cast<char*>(kept.back().c_str());
  }
}

// Moves the process, once, into a fresh directory under /tmp holding an empty STOCK/.
inline void EnterScratchDir() {
  static bool entered = false;
  if (entered) return;
  char pattern[] = "/tmp/telvanor_fuzz_XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  std::filesystem::create_directory(std::filesystem::path(pattern) / "STOCK");
  std::filesystem::current_path(pattern);
  entered = true;
}

// Writes bytes to a host path relative to the scratch directory.
inline void WriteFile(const std::string& relative, const uint8_t* data, size_t size) {
  std::ofstream(relative, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A fresh state and console holding the library the modules build; the library is built once.
inline void ResetWithLibrary() {
  static State built = [] {
    ResetState();
    ResetConsole();
    BuildLibrary();
    return S;
  }();
  S = built;
  ResetConsole();
  ScreenFrame(0);
}

// A scripted front end holding `count` ENTER keys, so every message box returns.
inline void FeedEnters(platform::ScriptedFrontend& front, int count = 200) {
  front.FeedKeys(std::vector<platform::KeyEvent>(static_cast<size_t>(count), platform::KeyEvent{13, 0}));
}

// Keys from fuzz bytes: a 0 byte makes the next byte the scan code of an extended key; any other
// byte is that character. At most `limit` keys are made.
inline std::vector<platform::KeyEvent> KeysFromBytes(const uint8_t* data, size_t size, size_t limit = 4000) {
  std::vector<platform::KeyEvent> keys;
  for (size_t i = 0; i < size && keys.size() < limit; ++i) {
    if (data[i] == 0 && i + 1 < size)
      keys.push_back(platform::KeyEvent{0, data[++i]});
    else
      keys.push_back(platform::KeyEvent{data[i], 0});
  }
  return keys;
}

// Runs `body`, taking the ends a scripted session may have as normal: the keys ran out, or a key
// (CTRL-C and the break menu's quit) ended the program.
template <class Body>
void RunSession(Body body) {
  try {
    body();
  } catch (const platform::ScriptExhausted&) {
  } catch (const ProgramExit&) {
  }
}

// Installs a front end for the life of the object and removes it at the end.
class FrontendScope {
 public:
  explicit FrontendScope(platform::Frontend* front) { platform::SetFrontend(front); }
  ~FrontendScope() { platform::SetFrontend(nullptr); }
  FrontendScope(const FrontendScope&) = delete;
  FrontendScope& operator=(const FrontendScope&) = delete;
};

}  // namespace fuzz

// libFuzzer calls this once before reading its arguments; each target includes this file once.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::AbsolutePathArguments(argc, argv);
  return 0;
}
