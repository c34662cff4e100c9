/*
 * Declares the reader that works on a destination buffer through its block calls. It holds a
 * position and counters but no data: the blocks stay with dst_, and this reader's release() is
 * what allows the memory behind a pointer from get() to go.
 */
#pragma once
#include "framework/buffer/cip_srcbuffer.h"

namespace cip {

class CIP_SrcBufferImpl : public CIP_SrcBuffer {
 public:
  explicit CIP_SrcBufferImpl(CIP_Manager* manager) : CIP_SrcBuffer(manager) {}
  bool terminate() override;
  uint64_t block_bytes() const override;
  bool block_bytes(uint64_t n) override;
  bool get(uint8_t* dest, uint64_t* length) override;
  bool get_lent(uint8_t* dest, uint64_t room, uint64_t* length) override;
  const uint8_t* get(uint64_t* length) override;
  bool skip() override;
  bool release() override;
  bool initiate(CIP_DstBuffer* dst) override;

  CIP_DstBuffer* dst_buffer() const { return dst_; }
  uint64_t position() const { return position_; }

 private:
  uint64_t released_position() const;

  CIP_DstBuffer* dst_ = nullptr;
  uint64_t position_ = 0;
  uint64_t blocks_got_ = 0;
  uint64_t blocks_released_ = 0;
  uint64_t bytes_skipped_ = 0;
};

}  // namespace cip
