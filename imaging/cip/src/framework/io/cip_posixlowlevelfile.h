// A file descriptor opened by path.
#pragma once
#include "framework/io/cip_posixlowlevelio.h"

namespace cip {

class CIP_PosixLowLevelFile : public CIP_PosixLowLevelIO {
 public:
  static constexpr int kRead = 1;
  static constexpr int kWrite = 2;

  explicit CIP_PosixLowLevelFile(CIP_Manager* manager) : CIP_PosixLowLevelIO(manager) {}
  // Closes what is open, then opens path for reading (answers the file size)
  // or for writing, created or truncated (answers 0); -1 on failure, with errno
  // telling why.
  int64_t open(const char* path, int mode);
  // Whether the last open for reading found a regular file (not a pipe or device).
  bool opened_regular() const { return regular_; }

 private:
  bool regular_ = false;
};

}  // namespace cip
