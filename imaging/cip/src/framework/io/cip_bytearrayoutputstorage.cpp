/*
 * Writes into a caller's fixed array with two separate limits: capacity_ is where the array ends,
 * and size_ is the furthest position that writing or skipping has reached. Successful writes and
 * skips go through advance(), which keeps size_ up to date.
 */
#include "framework/io/cip_bytearrayoutputstorage.h"

#include <cstring>

#include "framework/io/cip_bytearrayinputstorage.h"
#include "framework/io/cip_storagemath.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ByteArrayOutputStorage::initiate(void* data, int64_t capacity) {
  if (!data || capacity <= 0) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ByteArrayOutputStorage::initiate()", 166);
    return false;
  }
  data_ = static_cast<uint8_t*>(data);
  capacity_ = capacity;
  position_ = 0;
  return true;
}

bool CIP_ByteArrayOutputStorage::initiate(uint8_t* begin, uint8_t* end) {
  auto b = reinterpret_cast<uintptr_t>(begin);
  auto e = reinterpret_cast<uintptr_t>(end);
  // A range that is empty, reversed or beyond int64_t gives capacity 0, which the call below
  // rejects.
  int64_t capacity = e > b && e - b <= uintptr_t{INT64_MAX} ? static_cast<int64_t>(e - b) : 0;
  return initiate(begin, capacity);
}

bool CIP_ByteArrayOutputStorage::terminate() {
  data_ = nullptr;
  capacity_ = 0;
  position_ = 0;
  return true;
}

int64_t CIP_ByteArrayOutputStorage::available(int64_t n) const {
  const int64_t left = capacity_ - position_;
  if (n <= 0 || left <= 0) return 0;
  return n < left ? n : left;
}

void CIP_ByteArrayOutputStorage::advance(int64_t n) {
  position_ += n;
  // Going back and overwriting does not shrink the size: after 10 bytes, a move to 4 and a 3-byte
  // write leave position 7 and size 10.
  if (size_ < position_) size_ = position_;
}

int CIP_ByteArrayOutputStorage::put(uint8_t byte) {
  if (!data_ || position_ >= capacity_) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_IO, "CIP_ByteArrayOutputStorage::put()", 102);
    return -1;
  }
  data_[position_] = byte;
  advance(1);
  // The byte comes back as 0 to 255, so it cannot be confused with the -1 of a failure.
  return byte;
}

int64_t CIP_ByteArrayOutputStorage::write(const void* data, int64_t n) {
  // An empty write is no error, so it leaves before the check that treats zero bytes of room as
  // one.
  if (n == 0) return 0;
  const int64_t part = data ? available(n) : 0;
  // Only a write that can place nothing is reported. With 2 bytes of room a 5-byte write stores 2
  // and returns 2, so callers must compare the count.
  if (part == 0) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_IO, "CIP_ByteArrayOutputStorage::write()", 145);
    return 0;
  }
  memcpy(data_ + position_, data, static_cast<size_t>(part));
  advance(part);
  return part;
}

int64_t CIP_ByteArrayOutputStorage::skip(int64_t n) {
  const int64_t part = available(n);
  // Skipped bytes count towards size() just like written ones.
  advance(part);
  return part;
}

CIP_InputStorage* CIP_ByteArrayOutputStorage::create_input() {
  if (!data_) return nullptr;
  // The reader works on the same array, not a copy, so the caller's memory must outlive it too.
  return manager_->create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(data_), capacity_);
}

int64_t CIP_ByteArrayOutputStorage::move(int64_t delta) {
  // Bounded by size_, not capacity_: going forward over bytes not yet reached takes skip() or
  // seek_end().
  const int64_t target = cip_clamp_add(position_, delta, 0, size_);
  const int64_t moved = target - position_;
  position_ = target;
  return moved;
}

bool CIP_ByteArrayOutputStorage::seek(int64_t pos) {
  to_begin();
  // With size 6, seek(9) stops at 6 and returns true; with size 0, seek(5) cannot move and returns
  // false.
  return pos <= 0 || move(pos) > 0;
}

bool CIP_ByteArrayOutputStorage::seek_end(int64_t delta) {
  // Past the capacity nothing could be written, so the position stops there.
  position_ = cip_clamp_add(size_, delta, 0, capacity_);
  return true;
}

bool CIP_ByteArrayOutputStorage::to_begin() {
  position_ = 0;
  return true;
}

bool CIP_ByteArrayOutputStorage::to_end() {
  position_ = size_;
  return true;
}

}  // namespace cip
