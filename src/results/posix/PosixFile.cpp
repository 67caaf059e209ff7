// F2 on POSIX: the record appended to the results file, whole or not at all.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "results/posix/PosixFile.h"
#include "results/ResultsFile.h"
#include "system/posix/WriteAll.h"

namespace zorbix::results {
namespace {

// Without blocking: a FIFO or a device by that name must not hold the program in open.
constexpr int kOpenFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
constexpr int kOpenAttempts = 8;  // opens of a name removed under a waiting save, at most

// A descriptor that is closed when it goes out of scope, unless released.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { if (fd_ >= 0) ::close(fd_); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() { int fd = fd_; fd_ = -1; return fd; }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// Opens the file for appending, creating a missing one (0666 less the umask).
int openForAppend(const std::string& path, bool& created) {
  created = false;
  int fd = ::open(path.c_str(), kOpenFlags);
  if (fd < 0 && errno == ENOENT) {
    fd = ::open(path.c_str(), kOpenFlags | O_CREAT, 0666);
    created = fd >= 0;
  }
  return fd;
}

// The write descriptor cannot read, so the path is opened again for reading, and only
// trusted if it is still the same file. A file that cannot be read is appended to as it
// stands.
FileEnd readFileEnd(const std::string& path, const struct stat& file) {
  if (file.st_size == 0) return {};
  Descriptor reader(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat again {};
  if (reader.get() < 0 || ::fstat(reader.get(), &again) != 0 ||
      again.st_dev != file.st_dev || again.st_ino != file.st_ino) {
    return {};
  }
  // The last 128 bytes and the one before them, which tells whether a run of marks over
  // the whole window began before it.
  constexpr off_t kRead = static_cast<off_t>(kMarkWindow) + 1;
  const off_t start = file.st_size > kRead ? file.st_size - kRead : 0;
  char window[kRead];
  const std::size_t wanted = static_cast<std::size_t>(file.st_size - start);
  std::size_t got = 0;
  while (got < wanted) {
    ssize_t n = ::pread(reader.get(), window + got, wanted - got, start + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got != wanted) return {};  // the file changed under us: appended to as it stands
  return fileEndOf(std::string_view(window, got));
}

// Flushes the file to the disk.
int syncFile(const FileCalls& calls, int fd) {
  while (calls.sync(fd) != 0) {
    if (errno == EINTR) continue;
    return errno != 0 ? errno : EIO;
  }
  return 0;
}

// Takes the lock without blocking on it: while another save holds it, the save waits in
// short steps, and the wait may give it up (a terminating signal, a typed Ctrl+C). flock
// and not fcntl: its lock belongs to this open file, so closing the reading descriptor, or
// the first of the two below, does not drop it. Where the file system has no locks, the
// save goes on unlocked: O_APPEND still keeps it whole. False: given up.
bool lockFile(const FileCalls& calls, int fd) {
  int step = 1;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return true;
    if (!waitForLockStep(calls.waitForLock, step)) return false;
  }
}

// A file this save created survives a crash only once its directory entry is on disk too.
int syncDirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  Descriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) return 0;  // not ours to open: the file itself is synced
  if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != EROFS) return errno;
  return 0;
}

// Removes the name if it still names the open file fd, while fd holds the lock, so that no
// other save has written to it.
void removeIfSame(const std::string& path, int fd) {
  struct stat named {};
  struct stat open {};
  if (::lstat(path.c_str(), &named) != 0 || ::fstat(fd, &open) != 0) return;
  if (named.st_dev != open.st_dev || named.st_ino != open.st_ino || open.st_size != 0) return;
  ::unlink(path.c_str());
}

// Undoes a failed save: back to the length before the record, and the bytes of a cut-off
// end-of-file mark written back. Best effort: the failure is reported whatever this gives.
void restore(const FileCalls& calls, int fd, off_t cutAt, const std::string& tail) {
  if (::ftruncate(fd, cutAt) != 0) return;
  if (!tail.empty() && posix::writeAll(fd, tail, calls.write) != 0) return;
  calls.sync(fd);
}

}  // namespace

void saveResults(Calculator& calc) {
  FileCalls calls;
  calls.waitForLock = calc.waitAside;
  saveResults(calc, calls);
}

void saveResults(Calculator& calc, const FileCalls& calls) {
  const std::string& path = calc.resultsPath;
  std::string record = resultsRecord(calc.state);

  // Step 1: open. A file that can be neither opened nor created is no save and no message;
  // so is anything but a regular file (a FIFO, a device, a directory).
  // Step 2: lock. Other saves wait here; the marks, the length and the append below are all
  // theirs or all ours. A save given up while waiting writes nothing. A file that a failed
  // first save removed while this one waited for its lock is no longer the results file:
  // the save opens the name again.
  bool created = false;
  Descriptor file;
  struct stat status {};
  for (int attempt = 0;; ++attempt) {
    file.reset(openForAppend(path, created));
    if (file.get() < 0) return;
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return;
    if (!lockFile(calls, file.get())) return;
    if (::fstat(file.get(), &status) != 0) return;  // unreadable state: treat as not opened
    if (status.st_nlink > 0 || attempt == kOpenAttempts - 1) break;
  }

  // Step 3: a run of end-of-file marks that ends the file goes. O_APPEND writes only at the
  // end, so the file is cut before the record goes in; the cut-off bytes (at most 128) stay
  // in memory and go back on a failure, so a failed save leaves the file as it was. They go
  // back into the space the cut has just freed, so that write-back is not starved of space
  // by the disk that failed the record. Kept content that ends inside a line gets a line
  // end, in the same append as the record.
  const FileEnd end = readFileEnd(path, status);
  const std::string& tail = end.padding;
  if (end.needsLineEnd) record.insert(0, "\r\n");
  const off_t cutAt = status.st_size - static_cast<off_t>(tail.size());
  if (!tail.empty() && ::ftruncate(file.get(), cutAt) != 0) {
    // Nothing was changed yet, so there is nothing to undo.
    const int error = errno;
    calc.console.close(error, failureReport(path, error));
    return;
  }

  // Step 4: the record in one append, then on disk before the save counts as done.
  int error = posix::writeAll(file.get(), record, calls.write);
  if (error == 0) error = syncFile(calls, file.get());
  if (error == 0 && created) error = syncDirectoryOf(path);

  // Step 5: close, checked. A second descriptor keeps the file (and the lock) so that a
  // failing close can still be undone before another save gets in.
  Descriptor keep(error == 0 ? ::fcntl(file.get(), F_DUPFD_CLOEXEC, 0) : -1);
  if (error == 0) {
    // Linux frees the descriptor even when close is interrupted, and the data is synced.
    if (calls.close(file.release()) != 0 && errno != EINTR) error = errno != 0 ? errno : EIO;
  }
  if (error == 0) return;

  const int undoOn = keep.get() >= 0 ? keep.get() : file.get();
  if (undoOn >= 0) {
    restore(calls, undoOn, cutAt, tail);
    // A file this save created, still empty, goes again: the directory is as it was.
    if (created && cutAt == 0) removeIfSame(path, undoOn);
  }
  calc.console.close(error, failureReport(path, error));
}

}  // namespace zorbix::results
