#include "platform/whole_file.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "platform/end_request.h"
#include "platform/host_files.h"

namespace platform {

namespace {

constexpr int kMaxLinks = 40;            // symbolic links followed at most (as the kernel does)
constexpr long kFifoPollNs = 20000000;  // a FIFO without a reader is tried again this often

// What the writes ask of the system about the process, asked once a thread: its id (in the names of
// temporary files) and its real user (whether it may write a file). A child made by fork() (a
// sweep worker) asks anew, so that the names of its temporary files are its own. (The program
// never changes its user.)
struct ProcessFacts {
  bool known = false;
  pid_t id = 0;
  uid_t user = 0;
};
thread_local ProcessFacts processFacts;

void ForgetProcessFacts() { processFacts.known = false; }

const ProcessFacts& Process() {
  static const bool forgottenInChildren = pthread_atfork(nullptr, nullptr, ForgetProcessFacts) == 0;
  if (!processFacts.known || !forgottenInChildren) processFacts = ProcessFacts{true, getpid(), getuid()};
  return processFacts;
}

// The temporary file beside `path` that this process writes.
std::string TemporaryName(const std::string& path) { return path + ".tmp" + std::to_string(Process().id); }

FileWrite Failed(int error) { return FileWrite{error == 0 ? EIO : error, false}; }
FileWrite Written() { return FileWrite{0, true}; }

// Writes all of `bytes` to `fd` from its current position; 0 or the errno of the failure.
int WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    done += static_cast<size_t>(n);
  }
  return 0;
}

// WriteAll to a pipe or device with SIGPIPE held back: a reader gone away fails the write (EPIPE)
// instead of ending the program.
int WriteAllHoldingSigpipe(int fd, const std::string& bytes) {
  sigset_t pipeSet, before;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &before);
  sigset_t pendingBefore;
  sigpending(&pendingBefore);
  const int error = WriteAll(fd, bytes);
  if (error == EPIPE && !sigismember(&pendingBefore, SIGPIPE)) {
    const timespec now{0, 0};
    sigtimedwait(&pipeSet, nullptr, &now);  // the signal this write raised, taken back
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return error;
}

// The file a chain of symbolic links ends at (the path itself when it is no link), with its
// status when it exists (`exists` false, errno set, when it does not or cannot be looked at);
// false for a chain too long or a link that cannot be read.
bool FollowLinks(std::string path, std::string& target, struct stat& st, bool& exists) {
  for (int i = 0; i < kMaxLinks; ++i) {
    exists = lstat(path.c_str(), &st) == 0;
    if (!exists || !S_ISLNK(st.st_mode)) {
      const int error = errno;
      target = path;
      errno = error;
      return true;
    }
    char buffer[4096];
    const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer - 1);
    if (n < 0) return false;
    const std::string link(buffer, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    path = (!link.empty() && link[0] == '/') || slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
  }
  errno = ELOOP;
  return false;
}

// Opens the FIFO `path` for writing once a program reads it; -1 (errno set) on failure or when the
// program is asked to end meanwhile (a blocking open would not give way to the signal).
int OpenFifo(const std::string& path) {
  for (;;) {
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    if (errno != ENXIO) return -1;  // ENXIO: no reader yet
    if (endRequest.load() != 0) {
      errno = EINTR;
      return -1;
    }
    const timespec pause{0, kFifoPollNs};
    nanosleep(&pause, nullptr);
  }
}

// A FIFO or character device: opened for writing as it is (never created, never truncated).
FileWrite WriteDirectly(const std::string& path, bool fifo, const std::string& bytes) {
  const int fd = fifo ? OpenFifo(path) : open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Failed(errno);
  const int error = WriteAllHoldingSigpipe(fd, bytes);
  if (close(fd) != 0 && error == 0) return Failed(errno);
  return error == 0 ? Written() : Failed(error);
}

FileWrite WriteStandardOutput(const std::string& bytes) {
  std::cout.flush();  // what was written there before comes first
  std::fflush(stdout);
  const int error = WriteAllHoldingSigpipe(STDOUT_FILENO, bytes);
  return error == 0 ? Written() : Failed(error);
}

// Rewrites the regular file `path` in place: room for the whole text is secured first, so that a
// full disk or a size limit leaves the file as it was.
FileWrite RewriteInPlace(const std::string& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Failed(errno);
  struct stat st {};
  int error = fstat(fd, &st) == 0 ? 0 : errno;
  const off_t size = static_cast<off_t>(bytes.size());
  if (error == 0 && size > st.st_size) {
    const int room = posix_fallocate(fd, 0, size);
    if (room != 0 && room != EINVAL && room != EOPNOTSUPP) {
      error = room;
      if (ftruncate(fd, st.st_size) != 0) {
        // the old length could not be put back: the text itself is untouched
      }
    }
  }
  if (error == 0) error = WriteAll(fd, bytes);
  if (error == 0 && ftruncate(fd, size) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  return error == 0 ? Written() : Failed(error);
}

// Puts the file `temp` in the place of `path`, at once for anyone who opens it; 0 or the errno. A
// rename onto an existing file makes ext4 write the new file's data out there and then (its guard
// against files found empty after a crash of the system), about ten times the cost of the rest of
// the write; an exchange of the two names, then the removal of the old file now under the
// temporary name, replaces the file as atomically without that. Where the target does not exist or
// the exchange is not supported, a plain rename.
int PutInPlace(const std::string& temp, const std::string& path, bool exists) {
#ifdef RENAME_EXCHANGE
  if (exists && renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
    unlink(temp.c_str());
    return 0;
  }
#endif
  return rename(temp.c_str(), path.c_str()) == 0 ? 0 : errno;
}

// Writes `bytes` whole to the new file `hostPath` (as WriteFreshFile does); with `old`, gives it
// the owner, group and exact mode of `old` first, where they differ from what it was made with.
FileWrite WriteFreshFileLike(const std::string& hostPath, const std::string& bytes, unsigned mode,
                             const struct stat* old) {
  const int fd = open(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
  if (fd < 0) return Failed(errno);
  int error = 0;
  struct stat made {};
  if (old && fstat(fd, &made) == 0) {
    const bool otherOwner = made.st_uid != old->st_uid || made.st_gid != old->st_gid;
    if (otherOwner && fchown(fd, old->st_uid, old->st_gid) != 0) {
      // another owner cannot be given by an ordinary user: the file becomes the user's
    }
    // The mode exact, whatever the umask (a change of owner may have taken set-id bits away).
    if ((otherOwner || (made.st_mode & 07777) != mode) && fchmod(fd, mode) != 0) error = errno;
  } else if (old) {
    error = errno;
  }
  if (error == 0) error = WriteAll(fd, bytes);
  if (close(fd) != 0 && error == 0) error = errno;
  if (error != 0) unlink(hostPath.c_str());
  return error == 0 ? Written() : Failed(error);
}

// Replaces the regular file `path` (or makes it, `old` null) through a temporary file beside it
// and a rename, the old file's mode, owner and group kept.
FileWrite ReplaceThroughTemporary(const std::string& path, const std::string& bytes, const struct stat* old) {
  const std::string temp = TemporaryName(path);
  const unsigned mode = old ? static_cast<unsigned>(old->st_mode & 07777) : 0666;
  FileWrite w = WriteFreshFileLike(temp, bytes, mode, old);
  if (!w && w.error == EEXIST) {
    unlink(temp.c_str());  // a temporary file this process left earlier (killed at once) is of no use
    w = WriteFreshFileLike(temp, bytes, mode, old);
  }
  if (!w) return w;
  const int error = PutInPlace(temp, path, old != nullptr);
  if (error == 0) return w;
  unlink(temp.c_str());
  return Failed(error);
}

// Whether the user may write the existing regular file `path` of status `st`, as access(W_OK)
// answers: for the file's owner the owner's write bit decides (groups and access control lists
// count for the others only), so the system is asked about the others' files alone. A read-only
// file system or an immutable file, which that bit does not show, then fails the write itself with
// the same error, the file left as it was.
bool MayWrite(const std::string& path, const struct stat& st) {
  if (st.st_uid == Process().user && (st.st_mode & S_IWUSR) != 0) return true;
  return access(path.c_str(), W_OK) == 0;
}

// Writes `bytes` to the existing file `path` (no symbolic link), whose status is `st`.
FileWrite WriteFound(const std::string& path, const struct stat& st, const std::string& bytes) {
  if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) return WriteDirectly(path, S_ISFIFO(st.st_mode), bytes);
  if (S_ISDIR(st.st_mode)) return Failed(EISDIR);
  if (!S_ISREG(st.st_mode)) return Failed(ENXIO);
  if (!MayWrite(path, st)) return Failed(errno);  // a file the user may not write is not replaced
  if (st.st_nlink > 1) return RewriteInPlace(path, bytes);
  FileWrite w = ReplaceThroughTemporary(path, bytes, &st);
  // A directory that takes no new file may still hold a file the user may write.
  if (!w && (w.error == EACCES || w.error == EPERM)) w = RewriteInPlace(path, bytes);
  return w;
}

}  // namespace

std::string FileWrite::Problem() const {
  if (written) return "";
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return "the disk is full";
    case EFBIG:
      return "the disk is full for it (the file size limit is reached)";
    case EISDIR:
      return "it is a directory";
    case ENXIO:
      return "it is not a regular file, a FIFO or a device that can be written: it is left as it is";
    default:
      break;
  }
  std::string text = std::strerror(error);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

FileWrite WriteWholeFile(const std::string& name, const std::string& bytes) {
  if (name == kStandardOutput) return WriteStandardOutput(bytes);
  // A name that leads to a file as it is written is its own host path (the look-up of each part,
  // ignoring case, would find that very name): one system call instead of one a part. Its status,
  // when it is no symbolic link, is the one the write goes on from.
  const std::string exact = ExactPath(name);
  struct stat st {};
  if (!exact.empty() && lstat(exact.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) return WriteFound(exact, st, bytes);
    if (stat(exact.c_str(), &st) == 0) return WriteWholeHostFile(exact, bytes);
  }
  return WriteWholeHostFile(HostPath(name), bytes);
}

FileWrite WriteWholeHostFile(const std::string& hostPath, const std::string& bytes) {
  if (hostPath == kStandardOutput) return WriteStandardOutput(bytes);
  std::string path;
  struct stat st {};
  bool exists = false;
  if (!FollowLinks(hostPath, path, st, exists)) return Failed(errno);
  if (!exists) {
    if (errno != ENOENT) return Failed(errno);
    return ReplaceThroughTemporary(path, bytes, nullptr);
  }
  return WriteFound(path, st, bytes);
}

FileWrite WriteFreshFile(const std::string& hostPath, const std::string& bytes, unsigned mode) {
  return WriteFreshFileLike(hostPath, bytes, mode, nullptr);
}

void IgnoreFileSizeSignal() { signal(SIGXFSZ, SIG_IGN); }

NewFileResult WriteNewFile(const std::string& dosName, const std::string& bytes) {
  const std::string target = HostPath(dosName);
  if (access(target.c_str(), F_OK) == 0) return NewFileResult::kExists;
  const std::string temp = TemporaryName(target);
  if (!WriteFreshFile(temp, bytes)) return NewFileResult::kFailed;
  // A hard link is made only when the name is free, so a file written meanwhile is never replaced.
  const bool linked = link(temp.c_str(), target.c_str()) == 0;
  const int error = errno;
  std::remove(temp.c_str());
  if (linked) return NewFileResult::kWritten;
  return error == EEXIST ? NewFileResult::kExists : NewFileResult::kFailed;
}

}  // namespace platform
