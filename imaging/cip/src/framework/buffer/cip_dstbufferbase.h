// Common state of the memory destination buffers.
#pragma once
#include "framework/buffer/cip_dstbuffer.h"

namespace cip {

class CIP_DstBufferProxy;

class CIP_DstBufferBase : public CIP_DstBufferImpl {
 public:
  // The write block size can change only in kOpen. kReady lets the writer ask for a block, and the
  // two writing states last until that block is released.
  enum State { kOpen = 0, kDetached = 1, kReady = 2, kWritingBlock = 3, kWritingSpill = 4 };

  explicit CIP_DstBufferBase(CIP_Manager* manager) : CIP_DstBufferImpl(manager) {}
  bool terminate() override { return true; }
  uint64_t block_bytes() const override { return write_block_bytes_; }
  bool block_bytes(uint64_t n) override;
  uint64_t src_block_bytes() const override { return read_block_bytes_; }
  bool src_block_bytes(uint64_t n) override;
  // Refuses because readers are made through the proxy, which passes itself to create_src_buffer()
  // as their source.
  bool src_buffers(CIP_Vector<CIP_SrcBuffer*>& out, uint64_t) override {
    out.clear();
    return false;
  }
  CIP_SrcBuffer* src_buffer() override { return nullptr; }
  // Leaves written_ and the stored blocks alone, so only further writing stops.
  virtual void detach() { state_ = kDetached; }
  virtual bool initiate(uint64_t capacity);

  void owner(CIP_DstBufferProxy* proxy) { owner_ = proxy; }
  CIP_DstBufferProxy* owner() const { return owner_; }
  int state() const { return state_; }
  uint64_t capacity() const { return capacity_; }
  uint64_t bytes_written() const { return written_; }

 protected:
  int state_ = kOpen;
  uint64_t written_ = 0;
  // Bytes the writer passed over without storing; they count towards capacity_ but not towards
  // reader positions.
  uint64_t writer_skipped_ = 0;
  CIP_DstBufferProxy* owner_ = nullptr;
  uint64_t capacity_ = 0;
  uint64_t write_block_bytes_ = 0;
  uint64_t read_block_bytes_ = 0;
};

}  // namespace cip
