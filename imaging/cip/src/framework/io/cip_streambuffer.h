// A read-ahead area in front of an input storage.
#pragma once
#include "framework/base/cip_root.h"

namespace cip {

class CIP_StreamBuffer {
 public:
  explicit CIP_StreamBuffer(CIP_Manager* manager) : manager_(manager) {}
  ~CIP_StreamBuffer();
  CIP_StreamBuffer(const CIP_StreamBuffer&) = delete;
  CIP_StreamBuffer& operator=(const CIP_StreamBuffer&) = delete;

  // A zero-filled area of n bytes; n must be positive.
  bool initial_allocate(int64_t n);
  // A new area of n bytes keeping the unread bytes at their offsets; answers the capacity.
  int64_t resize(int64_t n);
  void release();

  uint8_t* area = nullptr;
  int64_t start = 0;     // stream offset of the area's first byte
  int64_t position = 0;  // current stream offset
  int64_t end = 0;       // stream offset after the last buffered byte
  int64_t capacity = 0;

 private:
  CIP_Manager* manager_;
};

// What a read-ahead decorator offers besides reading.
class CIP_Bufferable {
 public:
  virtual ~CIP_Bufferable() = default;
  virtual int64_t capacity() const = 0;
  virtual int64_t resize(int64_t n) = 0;
  virtual bool fill() = 0;
};

}  // namespace cip
