#include "snmp/CPmsBerWriter.h"

#include <cstring>

void CPmsBerWriter::put_byte(uint8_t b) {
  if (overflow_ || position_ == buffer_->begin()) {
    overflow_ = true;
    return;
  }
  *--position_ = b;
}

void CPmsBerWriter::put_bytes(const void* data, uint32_t n) {
  if (overflow_ || uint32_t(position_ - buffer_->begin()) < n) {
    overflow_ = true;
    return;
  }
  position_ -= n;
  if (n) std::memcpy(position_, data, n);
}

int32_t CPmsBerWriter::put_length(uint32_t n) {
  if (n < 0x80) {
    put_byte(uint8_t(n));
    return 1;
  }
  int32_t count = 0;
  while (n) {
    put_byte(uint8_t(n));
    n >>= 8;
    ++count;
  }
  put_byte(uint8_t(0x80 | count));
  return count + 1;
}

int32_t CPmsBerWriter::put_base128(uint32_t v) {
  put_byte(uint8_t(v & 0x7F));
  int32_t count = 1;
  v >>= 7;
  while (v) {
    put_byte(uint8_t(0x80 | (v & 0x7F)));
    v >>= 7;
    ++count;
  }
  return count;
}

void CPmsBerWriter::put_contents(uint32_t v, int32_t size) {
  for (int32_t i = 0; i < size; ++i) {
    put_byte(i < 4 ? uint8_t(v >> (8 * i)) : 0);
  }
}

int32_t CPmsBerWriter::unsigned_size(uint32_t v) {
  if (v < 0x80) return 1;
  if (v < 0x8000) return 2;
  if (v < 0x800000) return 3;
  if (v < 0x80000000u) return 4;
  return 5;
}
