// An exclusive lock on a file, held across processes for one scope.
#pragma once
#include <sys/types.h>

#include <string>

namespace pel {

class FileLock {
 public:
  // Creates `path` with `mode` if missing (never through a link) and waits
  // for the lock; ok() is false when the file cannot be opened.
  FileLock(const std::string& path, mode_t mode);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace pel
