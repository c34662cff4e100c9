// The input side of the run store: the source buffer, its header and a holder
// that keeps the buffer alive until every line has been read.
#pragma once
#include "framework/base/cip_header.h"
#include "framework/buffer/cip_srcbuffer.h"

namespace cip {

class CIP_TZRLEBufferBase : public CIP_Object {
 public:
  class SrcBufHolder : public CIP_Object {
   public:
    explicit SrcBufHolder(CIP_Manager* manager) : CIP_Object(manager) {}
    bool initiate(CIP_SrcBuffer* src) { return depend(src); }
    bool terminate() override { return true; }
  };

  explicit CIP_TZRLEBufferBase(CIP_Manager* manager) : CIP_Object(manager), header_(manager) {}
  ~CIP_TZRLEBufferBase() override;
  bool terminate() override;
  virtual bool initiate(CIP_SrcBuffer* src_buffer, const CIP_Header* header);

 protected:
  // 1 bit, 1 sample, u_integer, tz_rle, both sizes within 32 bits.
  static bool accepts(const CIP_Header* header);
  void drop_holder();

  uint8_t* block_ = nullptr;
  uint64_t block_size_ = 0;
  CIP_SrcBuffer* src_ = nullptr;
  CIP_Header header_;
  SrcBufHolder* holder_ = nullptr;
};

}  // namespace cip
