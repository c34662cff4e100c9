// Bit reader of the CCITT decoders: most significant bit first, a 64-bit
// accumulator filled eight bytes at a time from a small read-ahead buffer.
#pragma once
#include <cstdint>
#include <cstring>

class TZCCITTDataInStream {
 public:
  virtual ~TZCCITTDataInStream() = default;
  // One byte; false at the end of the data.
  virtual bool get(uint8_t& byte) = 0;
  // Up to n bytes; answers how many were read (0 at the end of the data).
  virtual size_t read(uint8_t* bytes, size_t n) {
    size_t i = 0;
    while (i < n && get(bytes[i])) ++i;
    return i;
  }
};

// Bytes already in memory as a stream (band joins and checks of coded data).
class TZCCITTMemoryIn : public TZCCITTDataInStream {
 public:
  TZCCITTMemoryIn(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool get(uint8_t& byte) override {
    if (pos_ >= size_) return false;
    byte = data_[pos_++];
    return true;
  }
  size_t read(uint8_t* bytes, size_t n) override {
    const size_t k = size_ - pos_ < n ? size_ - pos_ : n;
    if (k > 0) std::memcpy(bytes, data_ + pos_, k);
    pos_ += k;
    return k;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

class TZCCITTBitReader {
 public:
  // The readable bits. A decoding loop keeps a copy in locals (window(),
  // fill(Window&), set_window()) so they stay in registers between codes.
  struct Window {
    uint64_t acc = 0;  // readable bits at the top; bits below them are zero or the next bytes
    int count = 0;
    // The next n bits (1..32) right-aligned; missing bits at the end read as 0.
    inline uint32_t peek(int n) const {
      if (count >= n) return static_cast<uint32_t>(acc >> (64 - n));
      if (count <= 0) return 0;
      return static_cast<uint32_t>((acc & (~0ull << (64 - count))) >> (64 - n));
    }
    inline void consume(int n) {
      acc <<= n;
      count -= n;
    }
  };

  explicit TZCCITTBitReader(TZCCITTDataInStream* stream) : stream_(stream) {}

  // Makes at least 57 bits readable unless the data ends first.
  inline void fill(Window& w) {
    if (w.count > 56) return;
    if (len_ - pos_ >= 8) {
      uint64_t v;
      std::memcpy(&v, buf_ + pos_, 8);
      v = __builtin_bswap64(v);
      w.acc |= v >> w.count;
      uint32_t bytes = (63 - w.count) >> 3;
      pos_ += bytes;
      taken_ += bytes;
      w.count += bytes * 8;
      return;
    }
    w_ = w;
    fill_slow();
    w = w_;
  }
  inline void fill() { fill(w_); }
  Window window() const { return w_; }
  void set_window(const Window& w) { w_ = w; }

  inline uint32_t peek(int n) const { return w_.peek(n); }
  inline void consume(int n) { w_.consume(n); }
  int available() const { return w_.count; }
  // Bits consumed since the start (or the last reset).
  uint64_t position() const { return taken_ * 8 - static_cast<uint64_t>(w_.count); }
  // One bit, or -1 at the end of the data.
  inline int read_bit() {
    fill();
    if (w_.count <= 0) return -1;
    int bit = static_cast<int>(w_.acc >> 63);
    consume(1);
    return bit;
  }
  // Drops the unread bits of the current byte.
  void align() {
    int drop = w_.count & 7;
    consume(drop);
  }
  // Forgets everything read ahead (the stream moved to a new strip).
  void reset() {
    w_ = Window();
    pos_ = len_ = 0;
    taken_ = 0;
    eof_ = false;
  }

 private:
  void fill_slow() {
    while (w_.count <= 56) {
      if (pos_ == len_) {
        if (eof_) return;
        pos_ = 0;
        len_ = stream_ ? stream_->read(buf_, sizeof buf_) : 0;
        if (len_ == 0) {
          eof_ = true;
          return;
        }
        continue;
      }
      w_.acc |= static_cast<uint64_t>(buf_[pos_++]) << (56 - w_.count);
      ++taken_;
      w_.count += 8;
    }
  }

  TZCCITTDataInStream* stream_;
  Window w_;
  size_t pos_ = 0;
  size_t len_ = 0;
  uint64_t taken_ = 0;  // bytes moved into the window
  bool eof_ = false;
  uint8_t buf_[512];
};
