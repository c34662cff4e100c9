// C run-time file descriptor calls with their Windows names, over POSIX.
// Offsets are 64-bit; failures answer -1 with errno set.
#pragma once
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <fcntl.h>

constexpr int _O_RDONLY = O_RDONLY;
constexpr int _O_WRONLY = O_WRONLY;
constexpr int _O_RDWR = O_RDWR;
constexpr int _O_CREAT = O_CREAT;
constexpr int _O_TRUNC = O_TRUNC;
constexpr int _O_EXCL = O_EXCL;
constexpr int _O_APPEND = O_APPEND;
constexpr int _O_BINARY = 0;  // no text mode here
constexpr int _O_NOINHERIT = O_CLOEXEC;

// The same bit values as on Windows.
constexpr int _S_IFMT = S_IFMT;
constexpr int _S_IFDIR = S_IFDIR;
constexpr int _S_IFREG = S_IFREG;
constexpr int _S_IREAD = S_IRUSR;
constexpr int _S_IWRITE = S_IWUSR;

struct _stat64 {
  uint32_t st_mode;
  uint32_t st_nlink;
  int64_t st_size;
#ifdef st_mtime
  // The C library spells st_atime/st_mtime/st_ctime as macros for st_Xtim.tv_sec.
  struct timespec st_atim;
  struct timespec st_mtim;
  struct timespec st_ctim;
#else
  int64_t st_atime;
  int64_t st_mtime;
  int64_t st_ctime;
#endif
};

// pmode, used with _O_CREAT, only tells whether the new file is writable
// (_S_IWRITE): it is created 0666 or 0444, less the umask. Opening a folder
// fails with EISDIR. Unknown flags fail with EINVAL.
int _open(const char* path, int oflag, int pmode = 0);
int _close(int fd);
// Read or write until `count` bytes are done, end of file or an error; answer
// the bytes done, or -1 if an error came first.
ptrdiff_t _read(int fd, void* buffer, size_t count);
ptrdiff_t _write(int fd, const void* buffer, size_t count);
// origin is SEEK_SET, SEEK_CUR or SEEK_END. Answers the new position.
int64_t _lseeki64(int fd, int64_t offset, int origin);
int64_t _telli64(int fd);
int _stat64(const char* path, struct _stat64* out);

// Milliseconds since the process started, never going back.
int64_t pel_process_milliseconds();
