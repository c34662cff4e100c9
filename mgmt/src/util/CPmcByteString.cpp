#include "util/CPmcByteString.h"

#include <cstring>
#include <new>

#include "util/PmcStatus.h"

CPmcByteString::~CPmcByteString() { delete[] data_; }

int32_t CPmcByteString::assign(const void* bytes, uint32_t n) {
  if (n == 0 || !bytes) {
    delete[] data_;
    data_ = nullptr;
    length_ = 0;
    return pmc::kOk;
  }
  char* block = new (std::nothrow) char[size_t(n) + 1];
  if (!block) return pmc::kNoMemory;
  std::memcpy(block, bytes, n);  // bytes may point into our own block
  block[n] = 0;
  delete[] data_;
  data_ = block;
  length_ = n;
  return pmc::kOk;
}

int32_t CPmcByteString::assign_text(const char* text) {
  return assign(text, text ? uint32_t(std::strlen(text)) : 0);
}

int32_t CPmcByteString::append(const void* bytes, uint32_t n) {
  if (n == 0 || !bytes) return pmc::kOk;
  if (uint64_t(length_) + n + 1 > 0xFFFFFFFFu) return pmc::kNoMemory;
  char* block = new (std::nothrow) char[size_t(length_) + n + 1];
  if (!block) return pmc::kNoMemory;
  if (length_) std::memcpy(block, data_, length_);
  std::memcpy(block + length_, bytes, n);
  block[length_ + n] = 0;
  delete[] data_;
  data_ = block;
  length_ += n;
  return pmc::kOk;
}

int32_t CPmcByteString::append_text(const char* text) {
  if (!text) return pmc::kOk;
  return append(text, uint32_t(std::strlen(text)));
}

int32_t CPmcByteString::append_string(const IPmcByteString* other) {
  if (!other) return pmc::kOk;
  return append(other->data(), other->length());
}

int32_t CPmcByteString::clone(IPmcByteString** out) const {
  if (!out) return pmc::kBadArgument;
  *out = nullptr;
  auto* copy = new (std::nothrow) CPmcByteString;
  if (!copy) return pmc::kNoMemory;
  if (copy->assign(data_, length_) != pmc::kOk) {
    copy->destroy();
    return pmc::kOk;
  }
  *out = copy;
  return pmc::kOk;
}

bool CPmcByteString::equals_bytes(const void* bytes, uint32_t n) const {
  if (n == 0) return length_ == 0;
  if (!bytes || n != length_) return false;
  return std::memcmp(data_, bytes, n) == 0;
}

bool CPmcByteString::equals_text(const char* text) const {
  if (!text) return false;
  return equals_bytes(text, uint32_t(std::strlen(text)));
}

bool CPmcByteString::equals_string(const IPmcByteString* other) const {
  if (!other) return false;
  return equals_bytes(other->data(), other->length());
}

IPmcByteString* pmc_create_byte_string(int32_t* status) {
  auto* s = new (std::nothrow) CPmcByteString;
  pmc::put_status(status, s ? pmc::kOk : pmc::kNoMemory);
  return s;
}
