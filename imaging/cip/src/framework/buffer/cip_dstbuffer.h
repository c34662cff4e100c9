// The writer side of an engine's output stream, and what readers ask of it.
#pragma once
#include "framework/base/cip_root.h"
#include "framework/container/cip_vector.h"

namespace cip {

class CIP_SrcBuffer;

class CIP_DstBuffer : public CIP_Object {
 public:
  explicit CIP_DstBuffer(CIP_Manager* manager) : CIP_Object(manager) {}
  virtual uint64_t block_bytes() const = 0;
  virtual bool block_bytes(uint64_t n) = 0;
  virtual uint8_t* get() = 0;
  // After get(): how many bytes from the memory it gave a reader has lent in
  // one piece, whole blocks that the reader will ask for in order; 0 when only
  // the block is there. A writer that fills more than the block leaves those
  // bytes where they are for the reader's next blocks.
  virtual uint64_t lent_room() const { return 0; }
  virtual bool release(uint64_t n) = 0;
  virtual uint64_t src_block_bytes() const = 0;
  virtual bool src_block_bytes(uint64_t n) = 0;
  virtual uint64_t reserved_query() const { return 0; }
  virtual bool src_get(uint8_t* dest, uint64_t pos, uint64_t* length) = 0;
  // src_get into memory with room for room bytes in one piece (CIP_SrcBuffer::get_lent).
  virtual bool src_get_lent(uint8_t* dest, uint64_t room, uint64_t pos, uint64_t* length) {
    (void)room;
    return src_get(dest, pos, length);
  }
  virtual const uint8_t* src_get(uint64_t pos, uint64_t* length) = 0;
  virtual bool reserved_test() const { return false; }
  virtual bool src_skip_block(CIP_SrcBuffer* reader, uint64_t pos, uint64_t* length) = 0;
  virtual bool src_release(CIP_SrcBuffer* reader, uint64_t pos) = 0;
  virtual bool src_end(CIP_SrcBuffer* reader) = 0;
  virtual bool create_src_buffer(CIP_Vector<CIP_SrcBuffer*>& out, CIP_DstBuffer* dst, uint64_t n) = 0;
  virtual CIP_SrcBuffer* create_src_buffer(CIP_DstBuffer* dst) = 0;
  virtual void dst_end() = 0;
  virtual bool src_buffers(CIP_Vector<CIP_SrcBuffer*>& out, uint64_t n) = 0;
  virtual CIP_SrcBuffer* src_buffer() = 0;
};

// Shared behaviour of destination buffers: one-shot reader creation.
class CIP_DstBufferImpl : public CIP_DstBuffer {
 public:
  explicit CIP_DstBufferImpl(CIP_Manager* manager) : CIP_DstBuffer(manager) {}
  bool src_skip_block(CIP_SrcBuffer* reader, uint64_t pos, uint64_t* length) override;
  bool create_src_buffer(CIP_Vector<CIP_SrcBuffer*>& out, CIP_DstBuffer* dst, uint64_t n) override;
  CIP_SrcBuffer* create_src_buffer(CIP_DstBuffer* dst) override;
  void dst_end() override {}

 protected:
  bool readers_created_ = false;
};

}  // namespace cip
