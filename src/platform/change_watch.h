// What changed in a few folders and files since the last look, as the kernel reports it
// (inotify): every write, truncation, change of mode, times or links, creation, removal and move
// is reported, whatever wrote it and however quickly, so a name that is not reported is proven
// unchanged without looking at it.
#pragma once
#include <map>
#include <set>
#include <string>

namespace platform {

class ChangeWatch {
 public:
  ChangeWatch() = default;
  ChangeWatch(const ChangeWatch&) = delete;
  ChangeWatch& operator=(const ChangeWatch&) = delete;
  ~ChangeWatch();

  // Starts watching the folder `path` (the entries made, removed or moved in it, and the folder
  // itself) or the file `path` (its contents, mode, times and links), reported as `name`. False
  // when the system refuses (no more watches): the watch then tells nothing (Changed is false)
  // until Stop.
  bool Watch(const std::string& path, const std::string& name);
  // Adds to `names` what changed since the last call: the name of a file watched that changed,
  // and `folderName + entry` for an entry made, removed or moved in a folder watched. False when
  // that cannot be told: nothing watched, reports lost, or a folder watched was itself removed,
  // moved or changed in its mode; look at everything then, and start the watch afresh.
  bool Changed(std::set<std::string>& names);
  // Forgets every watch and report.
  void Stop();
  bool Watching() const { return fd_ >= 0 && !lost_; }

 private:
  int fd_ = -1;
  bool lost_ = false;
  std::map<int, std::string> names_;  // by watch: the name of a file, or a folder's name prefix
  std::set<int> folders_;
};

}  // namespace platform
