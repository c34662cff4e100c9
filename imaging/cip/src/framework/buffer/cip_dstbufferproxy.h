// The face of an engine's output that the engine and its readers see; the real
// buffer is attached when the engine is registered.
#pragma once
#include "framework/buffer/cip_dstbuffer.h"

namespace cip {

class CIP_DstBufferBase;

class CIP_DstBufferProxy : public CIP_DstBufferImpl {
 public:
  explicit CIP_DstBufferProxy(CIP_Manager* manager) : CIP_DstBufferImpl(manager) {}
  bool destroy() override;
  bool terminate() override;
  uint64_t block_bytes() const override;
  bool block_bytes(uint64_t n) override;
  uint8_t* get() override;
  uint64_t lent_room() const override;
  bool release(uint64_t n) override;
  uint64_t src_block_bytes() const override;
  bool src_block_bytes(uint64_t n) override;
  uint64_t reserved_query() const override;
  bool src_get(uint8_t* dest, uint64_t pos, uint64_t* length) override;
  bool src_get_lent(uint8_t* dest, uint64_t room, uint64_t pos, uint64_t* length) override;
  const uint8_t* src_get(uint64_t pos, uint64_t* length) override;
  bool reserved_test() const override;
  bool src_skip_block(CIP_SrcBuffer* reader, uint64_t pos, uint64_t* length) override;
  bool src_release(CIP_SrcBuffer* reader, uint64_t pos) override;
  bool src_end(CIP_SrcBuffer* reader) override;
  void dst_end() override;
  bool src_buffers(CIP_Vector<CIP_SrcBuffer*>& out, uint64_t n) override;
  CIP_SrcBuffer* src_buffer() override;
  bool initiate() { return true; }

  // Takes the real buffer; false (and nothing attached) when it is null or
  // refuses the pending write block size.
  bool attach(CIP_DstBufferBase* real);
  CIP_DstBufferBase* real() const { return real_; }

 private:
  CIP_DstBufferBase* real_ = nullptr;
  uint64_t pending_block_bytes_ = 0;
};

}  // namespace cip
