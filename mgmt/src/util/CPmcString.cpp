#include "util/CPmcString.h"

#include <cstring>
#include <new>

char CPmcString::empty_[1] = {0};

namespace {
// Blocks grow in steps of powers of two up to 1024, then exactly.
uint32_t block_size(uint64_t needed) {
  for (uint32_t step = 64; step <= 1024; step *= 2)
    if (needed < step) return step;
  return needed + 1 > 0xFFFFFFFFu ? 0 : uint32_t(needed + 1);
}
}  // namespace

void CPmcString::release() {
  if (capacity_) delete[] data_;
  data_ = empty_;
  length_ = 0;
  capacity_ = 0;
}

void CPmcString::assign(const char* bytes, uint32_t n) {
  if (!bytes) n = 0;
  if (n == 0) {
    release();
    return;
  }
  if (bytes == data_ && n <= length_) {  // our own prefix
    length_ = n;
    data_[n] = 0;
    return;
  }
  if (n < capacity_) {
    std::memmove(data_, bytes, n);
    data_[n] = 0;
    length_ = n;
    return;
  }
  uint32_t cap = block_size(n);
  char* block = cap ? new (std::nothrow) char[cap] : nullptr;
  if (block) std::memcpy(block, bytes, n);  // before the old block goes
  release();
  if (!block) return;
  block[n] = 0;
  data_ = block;
  length_ = n;
  capacity_ = cap;
}

void CPmcString::assign(const char* text) { assign(text, text ? uint32_t(std::strlen(text)) : 0); }

void CPmcString::assign(const CPmcString& other) {
  if (&other == this) return;
  assign(other.data_, other.length_);
}

void CPmcString::append(const char* bytes, uint32_t n) {
  if (!bytes || n == 0) return;
  uint64_t total = uint64_t(length_) + n;
  if (total < capacity_) {
    std::memmove(data_ + length_, bytes, n);
    length_ = uint32_t(total);
    data_[length_] = 0;
    return;
  }
  uint32_t cap = block_size(total);
  char* block = cap ? new (std::nothrow) char[cap] : nullptr;
  if (!block) {
    release();
    return;
  }
  std::memcpy(block, data_, length_);
  std::memcpy(block + length_, bytes, n);
  block[total] = 0;
  uint32_t keep = uint32_t(total);
  release();
  data_ = block;
  length_ = keep;
  capacity_ = cap;
}

void CPmcString::append(const char* text) {
  if (text) append(text, uint32_t(std::strlen(text)));
}

int CPmcString::compare(const char* text) const {
  int r = std::strcmp(data_, text ? text : "");
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

bool CPmcString::equals(const CPmcString& other) const {
  return length_ == other.length_ && std::memcmp(data_, other.data_, length_) == 0;
}

uint32_t CPmcString::find(char c, uint32_t from) const {
  if (c == 0 || from >= length_) return npos;
  const void* hit = std::memchr(data_ + from, c, length_ - from);
  return hit ? uint32_t(static_cast<const char*>(hit) - data_) : npos;
}

void CPmcString::erase(uint32_t pos, uint32_t n) {
  if (length_ == 0 || pos >= length_) return;
  uint64_t end = n == npos ? uint64_t(length_) : uint64_t(pos) + n;
  if (pos == 0 && end >= length_) {
    release();
    return;
  }
  if (end < length_) {
    std::memmove(data_ + pos, data_ + end, length_ - end + 1);
    length_ -= n;
  } else {
    length_ = pos;
    data_[pos] = 0;
  }
}
