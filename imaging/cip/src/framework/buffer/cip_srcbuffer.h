// The reader side of an engine's output stream.
#pragma once
#include "framework/base/cip_root.h"

namespace cip {

class CIP_DstBuffer;

class CIP_SrcBuffer : public CIP_Object {
 public:
  explicit CIP_SrcBuffer(CIP_Manager* manager) : CIP_Object(manager) {}
  virtual uint64_t block_bytes() const = 0;
  virtual bool block_bytes(uint64_t n) = 0;
  // Copies the next block into dest.
  virtual bool get(uint8_t* dest, uint64_t* length) = 0;
  // The same, where dest has room for room bytes in one piece: the writer may
  // fill the blocks that follow there too, so that a reader lending the next
  // blocks at their places there finds them written and nothing is copied.
  virtual bool get_lent(uint8_t* dest, uint64_t room, uint64_t* length) {
    (void)room;
    return get(dest, length);
  }
  // The next block, held in the buffer until released.
  virtual const uint8_t* get(uint64_t* length) = 0;
  virtual bool skip() = 0;
  virtual bool release() = 0;
  virtual bool initiate(CIP_DstBuffer* dst) = 0;
};

}  // namespace cip
