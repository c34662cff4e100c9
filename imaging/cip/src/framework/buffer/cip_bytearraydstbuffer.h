// A stream that already lies in the caller's memory, read like an engine output.
#pragma once
#include "framework/buffer/cip_dstbuffer.h"

namespace cip {

class CIP_Header;

// The caller's bytes are neither copied nor owned, so they must stay valid while readers use
// pointers from src_get().
class CIP_ByteArrayDstBuffer : public CIP_DstBufferImpl {
 public:
  explicit CIP_ByteArrayDstBuffer(CIP_Manager* manager) : CIP_DstBufferImpl(manager) {}
  bool terminate() override { return true; }
  uint64_t block_bytes() const override { return write_block_bytes_; }
  bool block_bytes(uint64_t n) override;
  uint8_t* get() override;
  bool release(uint64_t n) override;
  uint64_t src_block_bytes() const override { return read_block_bytes_; }
  bool src_block_bytes(uint64_t n) override;
  bool src_get(uint8_t* dest, uint64_t pos, uint64_t* length) override;
  const uint8_t* src_get(uint64_t pos, uint64_t* length) override;
  // Releasing or ending a reader changes nothing here, because blocks are plain views of memory
  // that stays in place.
  bool src_release(CIP_SrcBuffer*, uint64_t) override { return true; }
  bool src_end(CIP_SrcBuffer*) override { return true; }
  bool src_buffers(CIP_Vector<CIP_SrcBuffer*>& out, uint64_t n) override { return create_src_buffer(out, this, n); }
  CIP_SrcBuffer* src_buffer() override { return create_src_buffer(this); }
  virtual bool skip();
  virtual bool src_skip(CIP_SrcBuffer* reader, uint64_t pos, uint64_t n);
  // The caller's bytes; position receives the highest offset handed out (may be null).
  virtual bool initiate(const CIP_Header* header, const uint8_t* data, uint64_t size, uint64_t* position);

 private:
  uint64_t write_block_bytes_ = 0;
  // 0 until src_block_bytes() sets it; until then src_get() returns null without a report.
  uint64_t read_block_bytes_ = 0;
  const uint8_t* data_ = nullptr;
  uint64_t size_ = 0;
  // Set by initiate(); makes src_get() treat a partial block, or an offset at or past the end, as
  // a read error.
  bool strict_ = false;
  // Points to the caller's counter, or to own_position_ when none was passed; null before
  // initiate().
  uint64_t* position_ = nullptr;
  uint64_t own_position_ = 0;
};

}  // namespace cip
