// The set-up fields at the front of a fuzz input (sizes, depths, flags): a
// short input reads the bytes it lacks as zero, so every input is decoded.
#pragma once
#include <cstddef>
#include <cstdint>

class FuzzSetup {
 public:
  FuzzSetup(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t u8() {
    if (size_ == 0) return 0;
    --size_;
    return *data_++;
  }
  uint16_t u16() { return static_cast<uint16_t>(u8() | u8() << 8); }
  uint32_t u32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(u8()) << (8 * i);
    return v;
  }
  // The input after the fields taken so far.
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  const uint8_t* data_;
  size_t size_;
};
