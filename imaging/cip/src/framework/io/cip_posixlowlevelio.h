// A file descriptor of the C run-time file layer.
#pragma once
#include "framework/io/cip_file.h"

namespace cip {

class CIP_Manager;

class CIP_PosixLowLevelIO : public CIP_File {
 public:
  explicit CIP_PosixLowLevelIO(CIP_Manager* manager) : manager_(manager) {}
  ~CIP_PosixLowLevelIO() override { close(); }
  CIP_PosixLowLevelIO(const CIP_PosixLowLevelIO&) = delete;
  CIP_PosixLowLevelIO& operator=(const CIP_PosixLowLevelIO&) = delete;

  bool is_open() const override { return fd_ != -1; }
  bool close() override;
  int get() override;
  int64_t read(void* dest, int64_t n) override;
  int put(uint8_t byte) override;
  int64_t write(const void* data, int64_t n) override;
  int64_t position() const override;
  int64_t seek(int64_t offset, int origin) const override;

  int descriptor() const { return fd_; }
  // Takes over fd; the one held before is closed.
  void attach(int fd);
  // Forgets the descriptor without closing it (it belongs to someone else).
  void detach() { fd_ = -1; }

  // The most one platform call is asked to move; larger counts go in pieces,
  // so no count is ever cut to 32 bits on its way down.
  static constexpr int64_t kChunk = int64_t{1} << 30;
  void set_chunk(int64_t bytes) { chunk_ = bytes < 1 ? 1 : (bytes > kChunk ? kChunk : bytes); }

 protected:
  CIP_Manager* manager_;
  int fd_ = -1;
  int64_t chunk_ = kChunk;
};

}  // namespace cip
