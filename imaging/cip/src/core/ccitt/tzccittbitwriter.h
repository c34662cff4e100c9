// Bit writer of the CCITT encoders: most significant bit first, codes gathered
// in a 64-bit accumulator and handed to the stream in whole buffers.
#pragma once
#include <cstddef>
#include <cstdint>

class TZCCITTDataOutStream {
 public:
  virtual ~TZCCITTDataOutStream() = default;
  // One byte; false when it is refused.
  virtual bool put(uint8_t byte) = 0;
  virtual bool write(const uint8_t* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i)
      if (!put(bytes[i])) return false;
    return true;
  }
};

class TZCCITTBitWriter {
 public:
  explicit TZCCITTBitWriter(TZCCITTDataOutStream* stream) : stream_(stream) {}

  // Appends the low length bits of code (length at most 32).
  inline void write_bits(uint32_t code, int length) {
    acc_ = (acc_ << length) | code;
    count_ += length;
    if (count_ >= 32) {
      count_ -= 32;
      uint32_t v = static_cast<uint32_t>(acc_ >> count_);
      buf_[len_] = static_cast<uint8_t>(v >> 24);
      buf_[len_ + 1] = static_cast<uint8_t>(v >> 16);
      buf_[len_ + 2] = static_cast<uint8_t>(v >> 8);
      buf_[len_ + 3] = static_cast<uint8_t>(v);
      len_ += 4;
      if (len_ > sizeof buf_ - 4) flush_buffer();
    }
  }
  // Completes the last byte with 0 bits.
  void flush_bits() {
    while (count_ >= 8) {
      count_ -= 8;
      put_byte(static_cast<uint8_t>(acc_ >> count_));
    }
    if (count_ > 0) {
      put_byte(static_cast<uint8_t>(acc_ << (8 - count_)));
      count_ = 0;
    }
  }
  // Hands the gathered whole bytes to the stream; false once a byte was refused.
  bool flush_buffer() {
    if (len_ > 0 && !failed_) failed_ = !stream_->write(buf_, len_);
    len_ = 0;
    return !failed_;
  }
  bool failed() const { return failed_; }
  bool pending() const { return count_ != 0; }

 private:
  void put_byte(uint8_t byte) {
    buf_[len_++] = byte;
    if (len_ > sizeof buf_ - 4) flush_buffer();
  }

  TZCCITTDataOutStream* stream_;
  uint64_t acc_ = 0;
  int count_ = 0;
  size_t len_ = 0;
  bool failed_ = false;
  uint8_t buf_[4096];
};
