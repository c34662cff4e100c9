// The operations the file storages need from an open file.
#pragma once
#include <cstdint>

namespace cip {

class CIP_File {
 public:
  virtual ~CIP_File() = default;
  virtual bool is_open() const = 0;
  virtual bool close() = 0;
  // The next byte 0..255, or -1 at the end or on an error.
  virtual int get() = 0;
  virtual int64_t read(void* dest, int64_t n) = 0;
  // Answers the byte, or -1.
  virtual int put(uint8_t byte) = 0;
  virtual int64_t write(const void* data, int64_t n) = 0;
  virtual int64_t position() const = 0;
  // origin is SEEK_SET, SEEK_CUR or SEEK_END; answers the new position or -1.
  virtual int64_t seek(int64_t offset, int origin) const = 0;
};

}  // namespace cip
