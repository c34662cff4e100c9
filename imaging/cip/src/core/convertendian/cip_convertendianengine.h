#pragma once
#include "framework/engine/cip_processengine.h"
#include "framework/io/cip_byteswapper.h"

namespace cip {

// Reverses the bytes of every sample when the endian type asks for it; T is
// unsigned short, unsigned int or double (16, 32 or 64-bit samples).
template <class T>
class CIP_ConvertEndianEngine : public CIP_ProcessLineToLineEngine {
 public:
  explicit CIP_ConvertEndianEngine(CIP_Manager* manager) : CIP_ProcessLineToLineEngine(manager) {}
  using CIP_ProcessLineToLineEngine::initiate;
  bool process_line(const uint8_t* input, uint8_t* output) override;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        int endian_type);

 private:
  CIP_ByteSwapper swapper_;
};

}  // namespace cip
