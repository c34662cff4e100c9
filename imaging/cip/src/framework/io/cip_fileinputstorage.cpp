/*
 * Reads a file in one of two modes. For a regular file opened by path, pos_ is the logical
 * position and moves only change it; get() and read() call sync() first to bring the descriptor
 * there. For an attached descriptor, or a path that is no regular file, the descriptor's own
 * position is used throughout.
 */
#include "framework/io/cip_fileinputstorage.h"

#include <cstdio>

#include "framework/io/cip_storagemath.h"

namespace cip {

bool CIP_FileInputStorage::terminate() {
  tracked_ = false;
  // A descriptor that is not owned is detached, so it stays open for its owner.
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
  // Ends the previous file while owns_ still tells how to release it; setting owns_ first would
  // close or detach it by the new file's rule.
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
  if (!file_.open(path, CIP_PosixLowLevelFile::kRead)) return false;
  tracked_ = file_.opened_regular();
  pos_ = 0;
  at_ = 0;
  return true;
}

bool CIP_FileInputStorage::sync() {
  if (at_ == pos_) return true;
  // A failed seek stores -1 in at_, which matches no position, so the next read seeks again. With
  // pos_ 10 and at_ 100 after size(), the seek brings the descriptor back to 10.
  at_ = file_.seek(pos_, SEEK_SET);
  return at_ == pos_;
}

int CIP_FileInputStorage::get() {
  if (!tracked_) return file_.get();
  if (!sync()) return -1;
  int byte = file_.get();
  if (byte >= 0) at_ = ++pos_;
  return byte;
}

int64_t CIP_FileInputStorage::read(void* dest, int64_t n) {
  if (tracked_ && !sync()) return 0;
  int64_t got = file_.read(dest, n);
  if (got == -1) CIP_REPORT(manager_, CIP_STATUS_ERROR_IO, "CIP_FileInputStorage::read()");
  if (tracked_ && got > 0) at_ = pos_ += got;
  return got;
}

int64_t CIP_FileInputStorage::move(int64_t delta) {
  if (delta == 0) return 0;
  int64_t old = position();
  int64_t total = size();
  if (old < 0 || total < 0) return 0;
  // From 90 in a file of 100 bytes, a delta of 20 stops at 100 and answers 10.
  int64_t target = cip_clamp_add(old, delta, 0, total);
  if (tracked_) {
    pos_ = target;
  } else if (file_.seek(target, SEEK_SET) < 0) {
    return 0;
  }
  return target - old;
}

bool CIP_FileInputStorage::seek(int64_t pos) {
  int64_t total = size();
  if (total < 0) return false;
  int64_t target = pos < total ? pos : total;
  // A negative offset still goes to the descriptor, which refuses and reports it.
  if (tracked_ && target >= 0) {
    pos_ = target;
    return true;
  }
  return file_.seek(target, SEEK_SET) >= 0;
}

bool CIP_FileInputStorage::seek_end(int64_t delta) {
  int64_t total = size();
  if (total < 0) return false;
  int64_t target = cip_clamp_add(total, delta, 0, total);
  if (tracked_) {
    pos_ = target;
    return true;
  }
  return file_.seek(target, SEEK_SET) >= 0;
}

int64_t CIP_FileInputStorage::size() const {
  if (tracked_) {
    // The file may grow while it is read (an output storage's create_input),
    // so the end is asked for each time; the descriptor stays there.
    at_ = file_.seek(0, SEEK_END);
    return at_;
  }
  // Without tracking, the descriptor holds the position, so it is put back after the end is found.
  int64_t here = file_.position();
  if (here < 0) return -1;
  int64_t end = file_.seek(0, SEEK_END);
  file_.seek(here, SEEK_SET);
  return end;
}

bool CIP_FileInputStorage::to_begin() {
  if (tracked_) {
    pos_ = 0;
    return true;
  }
  return file_.seek(0, SEEK_SET) == 0;
}

bool CIP_FileInputStorage::to_end() {
  if (tracked_) {
    int64_t total = size();
    if (total < 0) return false;
    pos_ = total;
    return true;
  }
  return file_.seek(0, SEEK_END) >= 0;
}

}  // namespace cip
