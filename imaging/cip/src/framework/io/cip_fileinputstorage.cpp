#include "framework/io/cip_fileinputstorage.h"

#include <cstdio>

#include "framework/io/cip_storagemath.h"

namespace cip {

bool CIP_FileInputStorage::terminate() {
  if (owns_)
    file_.close();
  else
    file_.detach();
  return true;
}

bool CIP_FileInputStorage::initiate(int fd, bool owns) {
  if (fd == 0) return true;
  if (fd < 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_FileInputStorage::initiate()");
    return false;
  }
  terminate();
  file_.attach(fd);
  owns_ = owns ? 1 : 0;
  return true;
}

bool CIP_FileInputStorage::open(const char* path) {
  if (!path) return true;
  if (terminate()) renew_change_stamp();
  owns_ = 1;
  if (!name_.assign(path)) return false;
  return file_.open(path, CIP_PosixLowLevelFile::kRead);
}

int64_t CIP_FileInputStorage::read(void* dest, int64_t n) {
  int64_t got = file_.read(dest, n);
  if (got == -1) CIP_REPORT(manager_, CIP_STATUS_ERROR_IO, "CIP_FileInputStorage::read()");
  return got;
}

int64_t CIP_FileInputStorage::move(int64_t delta) {
  if (delta == 0) return 0;
  int64_t old = position();
  int64_t total = size();
  if (old < 0 || total < 0) return 0;
  int64_t target = cip_clamp_add(old, delta, 0, total);
  if (file_.seek(target, SEEK_SET) < 0) return 0;
  return target - old;
}

bool CIP_FileInputStorage::seek(int64_t pos) {
  int64_t total = size();
  if (total < 0) return false;
  return file_.seek(pos < total ? pos : total, SEEK_SET) >= 0;
}

bool CIP_FileInputStorage::seek_end(int64_t delta) {
  int64_t total = size();
  if (total < 0) return false;
  return file_.seek(cip_clamp_add(total, delta, 0, total), SEEK_SET) >= 0;
}

int64_t CIP_FileInputStorage::size() const {
  int64_t here = file_.position();
  if (here < 0) return -1;
  int64_t end = file_.seek(0, SEEK_END);
  file_.seek(here, SEEK_SET);
  return end;
}

bool CIP_FileInputStorage::to_end() { return file_.seek(0, SEEK_END) >= 0; }

}  // namespace cip
