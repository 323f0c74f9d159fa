/*
 * Fills a working directory with the installed examples and tests whether one has its STOCK
 * folder. PrepareWorkingDirectory lists and sorts the examples before it touches the target, then
 * makes the folders and copies file by file. It stops at the first failure and undoes nothing, so
 * files already copied stay and a later call reports them as kept.
 */
#include "driver/working_directory.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/host_files.h"
#include "platform/whole_file.h"
#include "platform/program_files.h"

namespace {

// stat follows symbolic links, so a link to a folder counts as one; a path that cannot be examined
// does not.
bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool PrepareWorkingDirectory(const std::string& dir, std::string& report, std::string& error) {
  const std::string examples = platform::ExampleStockDir();
  if (examples.empty()) {
    error = "the example canals are not installed (no share/telvanor/STOCK beside the program)";
    return false;
  }
  std::vector<std::string> names;
  std::error_code ec;
  // If the folder cannot be opened the range is empty and ec stays set, which the test after the
  // sort picks up.
  for (const auto& e : std::filesystem::directory_iterator(examples, ec))
    if (e.is_regular_file(ec)) names.push_back(e.path().filename().string());
  // Directory order is unspecified; sorting makes the copies and the report come out in the same
  // order each time.
  std::sort(names.begin(), names.end());
  if (ec || names.empty()) {
    error = "the example canals in " + examples + " cannot be read";
    return false;
  }
  const std::string stock = dir + "/STOCK";
  for (const std::string& folder : {dir, stock}) {
    std::filesystem::create_directories(folder, ec);
    // The outcome is judged by the folder being there, not by ec, which only adds detail to the
    // message.
    if (!IsFolder(folder)) {
      error = "the folder " + folder + " cannot be made" + (ec ? ": " + ec.message() : "");
      return false;
    }
  }
  int written = 0, kept = 0;
  for (const std::string& name : names) {
    std::string bytes;
    if (!platform::ReadWholeFile(examples + "/" + name, bytes)) {
      error = "the example " + examples + "/" + name + " cannot be read";
      return false;
    }
    const std::string target = stock + "/" + name;
    // The existence test is left to the write itself, so a user's edited canal is kept and counted
    // rather than treated as an error.
    switch (platform::WriteNewFile(target, bytes)) {
      case platform::NewFileResult::kWritten:
        report += target + " written\n";
        ++written;
        break;
      case platform::NewFileResult::kExists:
        report += target + " kept (already there)\n";
        ++kept;
        break;
      case platform::NewFileResult::kFailed:
        error = target + " cannot be written";
        return false;
    }
  }
  report += std::to_string(written) + " written, " + std::to_string(kept) + " kept. Start the program there: cd " +
            dir + " && telvanor\n";
  return true;
}

bool WorkingDirectoryHasStock() { return IsFolder(platform::HostPath("STOCK")); }
