/*
 * Implements byte input, output and positioning on the descriptor in fd_, where -1 means none.
 * Large transfers are cut into pieces of at most chunk_ bytes, and a failure part way is reported
 * while the bytes already moved are still counted in the answer.
 */
#include "framework/io/cip_posixlowlevelio.h"

#include <cstdio>

#include "framework/manager/cip_manager.h"
#include "platform/lowio.h"

namespace cip {

bool CIP_PosixLowLevelIO::close() {
  if (fd_ == -1) return true;
  int result = _close(fd_);
  // Forgotten even if the close failed, so that the destructor does not close the same number
  // again after it may have been reused.
  fd_ = -1;
  if (result != 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_IO, "CIP_PosixLowLevelIO::close()");
    return false;
  }
  return true;
}

void CIP_PosixLowLevelIO::attach(int fd) {
  // Attaching the descriptor already held must not close it, or fd_ would name a closed file.
  if (fd != fd_) close();
  fd_ = fd;
}

int CIP_PosixLowLevelIO::get() {
  uint8_t byte = 0;
  ptrdiff_t got = _read(fd_, &byte, 1);
  if (got < 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_IO, "CIP_PosixLowLevelIO::read()");
    return -1;
  }
  // End of file and failure both answer -1; only the failure is reported.
  return got == 0 ? -1 : byte;
}

int64_t CIP_PosixLowLevelIO::read(void* dest, int64_t n) {
  auto* p = static_cast<uint8_t*>(dest);
  int64_t done = 0;
  while (done < n) {
    // With the default chunk_ of 1 << 30, a count of 5 << 29 goes as two full pieces and one of 1
    // << 29.
    int64_t want = n - done < chunk_ ? n - done : chunk_;
    ptrdiff_t got = _read(fd_, p + done, static_cast<size_t>(want));
    if (got < 0) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_IO, "CIP_PosixLowLevelIO::read()");
      break;
    }
    done += got;
    if (got < want) break;  // end of file
  }
  return done;
}

int CIP_PosixLowLevelIO::put(uint8_t byte) {
  if (_write(fd_, &byte, 1) <= 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_IO, "CIP_PosixLowLevelIO::write()");
    return -1;
  }
  return byte;
}

int64_t CIP_PosixLowLevelIO::write(const void* data, int64_t n) {
  auto* p = static_cast<const uint8_t*>(data);
  int64_t done = 0;
  while (done < n) {
    int64_t want = n - done < chunk_ ? n - done : chunk_;
    ptrdiff_t put = _write(fd_, p + done, static_cast<size_t>(want));
    // Zero counts as a failure too; otherwise a call that accepts nothing would repeat forever.
    if (put <= 0) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_IO, "CIP_PosixLowLevelIO::write()");
      break;
    }
    // Unlike in read(), a short piece does not end the loop: the rest is offered again from p +
    // done.
    done += put;
  }
  return done;
}

int64_t CIP_PosixLowLevelIO::position() const {
  int64_t pos = _telli64(fd_);
  if (pos == -1) CIP_REPORT(manager_, CIP_STATUS_ERROR_IO, "CIP_PosixLowLevelIO::position()");
  return pos;
}

int64_t CIP_PosixLowLevelIO::seek(int64_t offset, int origin) const {
  // lseek answers the new offset itself; no second call to ask for it.
  int64_t at = _lseeki64(fd_, offset, origin);
  if (at == -1) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_IO, "CIP_PosixLowLevelIO::seek()");
    return -1;
  }
  return at;
}

}  // namespace cip
