/*
 * Gives low-level file calls on top of the POSIX ones, with failure reported as -1 and the reason
 * in errno. Reads and writes share one loop that carries on after short transfers and interrupts.
 * Separately, a start time from the monotonic clock is kept, against which the process's age is
 * measured.
 */
#include "platform/lowio.h"

#include <unistd.h>

#include <cerrno>
#include <climits>

static_assert(sizeof(off_t) == 8, "64-bit file offsets");

namespace {

int64_t monotonic_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t start_ns() {
  // Set once by whichever caller comes first, even another static initializer; later calls return
  // the same value.
  static const int64_t start = monotonic_ns();
  return start;
}

// Taken while the program starts, not at the first call.
[[maybe_unused]] const int64_t g_startAtLoad = start_ns();

constexpr int kKnownFlags = O_ACCMODE | O_CREAT | O_TRUNC | O_EXCL | O_APPEND | O_CLOEXEC;

}  // namespace

int _open(const char* path, int oflag, int pmode) {
  // Both access bits together (3) are none of read-only 0, write-only 1 and read-write 2.
  if (!path || (oflag & ~kKnownFlags) || (oflag & O_ACCMODE) == O_ACCMODE) {
    errno = EINVAL;
    return -1;
  }
  // Used only when open() creates the file, and cut by the umask: 0666 under umask 022 gives 0644.
  mode_t mode = (pmode & _S_IWRITE) ? 0666 : 0444;
  int fd;
  do {
    fd = open(path, oflag, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  // open() lets a folder be opened for reading; the file calls must not.
  struct stat st;
  int err = 0;
  if (fstat(fd, &st) != 0)
    err = errno;
  else if (S_ISDIR(st.st_mode))
    err = EISDIR;
  if (err) {
    close(fd);
    // Put back because close() may change errno.
    errno = err;
    return -1;
  }
  return fd;
}

int _close(int fd) {
  // Not retried on EINTR: Linux has released the descriptor already.
  return close(fd) == 0 ? 0 : -1;
}

namespace {

// Moves the whole count unless the end or an error comes first; EINTR retried.
template <class Byte, class Call>
ptrdiff_t transfer_all(int fd, Byte* buffer, size_t count, Call call) {
  // A larger count could not be returned as ptrdiff_t. A null buffer passes with count 0, which
  // returns 0 without touching fd.
  if ((!buffer && count) || count > static_cast<size_t>(PTRDIFF_MAX)) {
    errno = EINVAL;
    return -1;
  }
  size_t done = 0;
  while (done < count) {
    ssize_t n = call(fd, buffer + done, count - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      // Bytes already moved win over the error: if 60 of 100 went through before it, the answer is
      // 60.
      if (done == 0) return -1;
      break;
    }
  }
  return static_cast<ptrdiff_t>(done);
}

}  // namespace

ptrdiff_t _read(int fd, void* buffer, size_t count) {
  return transfer_all(fd, static_cast<char*>(buffer), count, [](int f, char* p, size_t n) { return read(f, p, n); });
}

ptrdiff_t _write(int fd, const void* buffer, size_t count) {
  return transfer_all(fd, static_cast<const char*>(buffer), count,
                      [](int f, const char* p, size_t n) { return write(f, p, n); });
}

int64_t _lseeki64(int fd, int64_t offset, int origin) {
  if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END) {
    errno = EINVAL;
    return -1;
  }
  return lseek(fd, offset, origin);
}

int64_t _telli64(int fd) { return lseek(fd, 0, SEEK_CUR); }

int _stat64(const char* path, struct _stat64* out) {
  if (!path || !out) {
    errno = EINVAL;
    return -1;
  }
  struct stat st;
  if (stat(path, &st) != 0) return -1;
  *out = {};
  out->st_mode = st.st_mode;
  out->st_nlink = static_cast<uint32_t>(st.st_nlink);
  out->st_size = st.st_size;
#ifdef st_mtime
  // Where st_mtime is a macro, struct stat holds timespecs, so nanoseconds are kept.
  out->st_atim = st.st_atim;
  out->st_mtim = st.st_mtim;
  out->st_ctim = st.st_ctim;
#else
  out->st_atime = st.st_atime;
  out->st_mtime = st.st_mtime;
  out->st_ctime = st.st_ctime;
#endif
  return 0;
}

int64_t pel_process_milliseconds() { return (monotonic_ns() - start_ns()) / 1000000; }
