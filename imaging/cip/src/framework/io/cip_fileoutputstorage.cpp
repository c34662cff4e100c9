/*
 * Writes a file through its descriptor, whose position is the storage's position, so size() goes
 * to the end and comes back. create_input() opens the file again by the name kept in initiate(),
 * which gives the reader a position of its own.
 */
#include "framework/io/cip_fileoutputstorage.h"

#include "framework/io/cip_fileinputstorage.h"
#include "framework/io/cip_storagemath.h"

namespace cip {

bool CIP_FileOutputStorage::initiate(const char* path) {
  if (!path) return true;
  if (!name_.assign(path)) return false;
  owns_ = 1;
  return file_.open(path, CIP_PosixLowLevelFile::kWrite);
}

bool CIP_FileOutputStorage::terminate() {
  if (owns_)
    file_.close();
  else
    file_.detach();
  return true;
}

int64_t CIP_FileOutputStorage::skip(int64_t n) {
  if (n < 1) return 0;
  int64_t here = position();
  int64_t end = size();
  if (here < 0 || end < 0) return 0;
  int64_t target;
  // An n that would take the position past INT64_MAX skips nothing.
  if (__builtin_add_overflow(here, n, &target)) return 0;
  // At 10 in a file of 10 bytes, skip(5) gives target 15, writes a zero at 14 and leaves the file
  // 15 bytes long.
  if (target <= end) {
    // Inside what is written: only move, the bytes there stay.
    return file_.seek(target, SEEK_SET) < 0 ? 0 : n;
  }
  // Past the end: the last new byte is written, the gap before it reads as zeros.
  if (file_.seek(target - 1, SEEK_SET) < 0 || file_.put(0) < 0) {
    // Back to the old position, so that the next write does not land inside the gap.
    file_.seek(here, SEEK_SET);
    return 0;
  }
  return n;
}

CIP_InputStorage* CIP_FileOutputStorage::create_input() {
  if (name_.empty()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_FileOutputStorage::create_input()");
    return nullptr;
  }
  return manager_->create_initiated<CIP_FileInputStorage>(name_.c_str());
}

int64_t CIP_FileOutputStorage::move(int64_t delta) {
  if (delta == 0) return 0;
  int64_t old = position();
  int64_t total = size();
  if (old < 0 || total < 0) return 0;
  int64_t target = cip_clamp_add(old, delta, 0, total);
  if (file_.seek(target, SEEK_SET) < 0) return 0;
  return target - old;
}

int64_t CIP_FileOutputStorage::size() const {
  int64_t here = file_.position();
  if (here < 0) return -1;
  int64_t end = file_.seek(0, SEEK_END);
  file_.seek(here, SEEK_SET);
  return end;
}

}  // namespace cip
