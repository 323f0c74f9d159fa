#include "platform/change_watch.h"

#include <errno.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace platform {

namespace {

// What is reported of a file: anything that changes what a reader finds or what it is.
constexpr uint32_t kFileEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;
// Of a folder: its entries made, removed, moved, written or changed, and the folder itself.
constexpr uint32_t kFolderEvents = kFileEvents | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;

}  // namespace

ChangeWatch::~ChangeWatch() { Stop(); }

void ChangeWatch::Stop() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  lost_ = false;
  names_.clear();
  folders_.clear();
}

bool ChangeWatch::Watch(const std::string& path, const std::string& name) {
  if (lost_) return false;
  if (fd_ < 0) fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  struct stat st {};
  const bool folder = lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  const int wd = fd_ < 0 ? -1 : inotify_add_watch(fd_, path.c_str(), (folder ? kFolderEvents : kFileEvents) | IN_DONT_FOLLOW);
  if (wd < 0) {
    lost_ = true;
    return false;
  }
  names_[wd] = name;
  if (folder) folders_.insert(wd);
  return true;
}

bool ChangeWatch::Changed(std::set<std::string>& names) {
  if (fd_ < 0) return false;
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;
    if (n <= 0) {
      lost_ = true;
      break;
    }
    for (ssize_t at = 0; at < n;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      const char* entry = buffer + at + sizeof event;
      at += static_cast<ssize_t>(sizeof event + event.len);
      if (event.mask & IN_Q_OVERFLOW) {
        lost_ = true;
        continue;
      }
      const auto it = names_.find(event.wd);
      if (it == names_.end()) continue;  // a watch already ended
      if (!folders_.count(event.wd)) {
        names.insert(it->second);
      } else if (event.len > 0 && entry[0] != '\0') {
        names.insert(it->second + entry);
      } else {
        lost_ = true;  // the folder itself changed, went or was moved
      }
      if (event.mask & IN_IGNORED) {
        folders_.erase(event.wd);
        names_.erase(it);
      }
    }
    // A read stops short of the buffer only when the next report would not fit or there is none:
    // with room for the longest left over, none was waiting.
    if (static_cast<size_t>(n) + sizeof(inotify_event) + NAME_MAX + 1 <= sizeof buffer) break;
  }
  return !lost_;
}

}  // namespace platform
