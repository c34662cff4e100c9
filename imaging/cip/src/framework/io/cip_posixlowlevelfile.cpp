/*
 * Turns a path and a mode into an open descriptor held by the base class, and answers the size or
 * -1. All failures meet in one block that reports them and restores errno for the caller.
 */
#include "framework/io/cip_posixlowlevelfile.h"

#include <cerrno>

#include "framework/manager/cip_manager.h"
#include "platform/lowio.h"

namespace cip {

int64_t CIP_PosixLowLevelFile::open(const char* path, int mode) {
  // Closing first means a failed open leaves nothing open, not the earlier file.
  close();
  regular_ = false;
  int64_t result = -1;
  int fd = -1;
  if (!path) {
    errno = EINVAL;
  } else if (mode == kRead) {
    // The size comes from this query, which also lets a directory be refused before any descriptor
    // exists.
    struct _stat64 st;
    if (_stat64(path, &st) == 0) {
      if ((st.st_mode & _S_IFMT) == _S_IFDIR) {
        errno = EISDIR;
      } else {
        fd = _open(path, _O_BINARY | _O_NOINHERIT);
        if (fd != -1) {
          result = st.st_size;
          regular_ = (st.st_mode & _S_IFMT) == _S_IFREG;
        }
      }
    }
  } else if (mode == kWrite) {
    fd = _open(path, _O_BINARY | _O_NOINHERIT | _O_TRUNC | _O_CREAT | _O_WRONLY, 0644);
    if (fd != -1) result = 0;
  } else {
    errno = EINVAL;
  }
  if (result < 0) {
    int err = errno;  // the report must not hide why the open failed
    CIP_REPORT(manager_, CIP_STATUS_ERROR_IO, "CIP_PosixLowLevelFile::open()");
    errno = err;
    return -1;
  }
  fd_ = fd;
  return result;
}

}  // namespace cip
