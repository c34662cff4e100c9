// Opening a file for a storage, with the run time's error number in the report.
#pragma once
#include <cerrno>
#include <cstdio>

#include "framework/manager/cip_manager.h"

namespace cip {

template <class File>
class CIP_PosixStorage : public File {
 public:
  explicit CIP_PosixStorage(CIP_Manager* manager) : File(manager) {}

  bool open(const char* path, int mode) {
    if (!path) {
      CIP_REPORT(this->manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_PosixStorage::open()");
      return false;
    }
    if (File::open(path, mode) < 0) {
      char text[64];
      snprintf(text, sizeof text, "CIP_PosixStorage::open() - errno = %d", errno);
      CIP_REPORT(this->manager_, CIP_STATUS_ERROR_IO, text);
      return false;
    }
    return true;
  }
};

}  // namespace cip
