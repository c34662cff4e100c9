// Writes BER backwards, from the end of a raw packet's area to its begin.
// An overflow is sticky: later writes are dropped.
#pragma once
#include <cstdint>

#include "snmp/CPmsRawPacket.h"

class CPmsBerWriter {
 public:
  explicit CPmsBerWriter(CPmsRawPacket* buffer)
      : buffer_(buffer), position_(buffer->begin() + buffer->size()) {}

  void put_byte(uint8_t b);
  void put_bytes(const void* data, uint32_t n);
  int32_t put_length(uint32_t n);
  int32_t put_base128(uint32_t v);
  // Unsigned or signed integer contents, least significant octet first.
  void put_contents(uint32_t v, int32_t size);

  bool overflow() const { return overflow_; }
  uint8_t* position() const { return position_; }
  // Bytes written so far.
  uint32_t written() const { return uint32_t(buffer_->begin() + buffer_->size() - position_); }

  // Minimal two's-complement sizes.
  static int32_t unsigned_size(uint32_t v);
  static int32_t signed_size(int32_t v) { return unsigned_size(v >= 0 ? uint32_t(v) : ~uint32_t(v)); }

 private:
  CPmsRawPacket* buffer_;
  uint8_t* position_;
  bool overflow_ = false;
};
