/*
 * Serves reads from a caller's memory block through a position that the moving and seeking methods
 * keep between 0 and size_. Running out of data is reported by get() but is only a short count
 * from read(). The bytes are not copied, so they must stay valid until terminate() or a new
 * initiate().
 */
#include "framework/io/cip_bytearrayinputstorage.h"

#include <cstring>

#include "framework/io/cip_storagemath.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ByteArrayInputStorage::initiate(const void* data, int64_t size) {
  if (!data || size <= 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ByteArrayInputStorage::initiate()");
    return false;
  }
  data_ = static_cast<const uint8_t*>(data);
  size_ = size;
  position_ = 0;
  return true;
}

bool CIP_ByteArrayInputStorage::initiate(const uint8_t* begin, const uint8_t* end) {
  // Pointers are compared as numbers: an end before begin is a caller's error, not UB.
  auto b = reinterpret_cast<uintptr_t>(begin);
  auto e = reinterpret_cast<uintptr_t>(end);
  // An empty, reversed or too large range becomes size 0, which the other initiate() then reports
  // and refuses.
  int64_t size = e > b && e - b <= uintptr_t{INT64_MAX} ? static_cast<int64_t>(e - b) : 0;
  return initiate(begin, size);
}

bool CIP_ByteArrayInputStorage::terminate() {
  data_ = nullptr;
  size_ = 0;
  position_ = 0;
  return true;
}

int CIP_ByteArrayInputStorage::get() {
  if (!data_ || position_ >= size_) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_IO, "CIP_ByteArrayInputStorage::get()");
    return -1;
  }
  return data_[position_++];
}

int64_t CIP_ByteArrayInputStorage::read(void* dest, int64_t n) {
  // With size 10 and position 7, a request for 5 bytes copies 3 and returns 3.
  int64_t part = available(n);
  // After terminate() size_ is 0, so this return also keeps a null data_ away from memcpy.
  if (!dest || part <= 0) return 0;
  memcpy(dest, data_ + position_, static_cast<size_t>(part));
  position_ += part;
  return part;
}

int64_t CIP_ByteArrayInputStorage::available(int64_t n) const {
  int64_t left = size_ - position_;
  if (n < 0) return 0;
  return n < left ? n : left;
}

int64_t CIP_ByteArrayInputStorage::move(int64_t delta) {
  // The result tells how far the position really went: from 8 in 10 bytes, a delta of 5 stops at
  // 10 and returns 2.
  int64_t target = cip_clamp_add(position_, delta, 0, size_);
  int64_t moved = target - position_;
  position_ = target;
  return moved;
}

bool CIP_ByteArrayInputStorage::seek(int64_t pos) {
  // A negative target is refused and leaves the position alone, while one past the end is accepted
  // and stops at the end.
  if (pos < 0) return false;
  position_ = pos < size_ ? pos : size_;
  return true;
}

bool CIP_ByteArrayInputStorage::seek_end(int64_t delta) {
  // The delta counts from the end, so -4 in 10 bytes lands on 6 and a positive one stays at 10.
  position_ = cip_clamp_add(size_, delta, 0, size_);
  return true;
}

bool CIP_ByteArrayInputStorage::to_begin() {
  position_ = 0;
  return true;
}

bool CIP_ByteArrayInputStorage::to_end() {
  position_ = size_;
  return true;
}

}  // namespace cip
