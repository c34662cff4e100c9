#pragma once
#include "framework/engine/cip_nopengine.h"

namespace cip {

// Passes the bytes on unchanged under another header.
class CIP_RewriteHeaderEngine : public CIP_NopEngine {
 public:
  explicit CIP_RewriteHeaderEngine(CIP_Manager* manager) : CIP_NopEngine(manager) {}
  using CIP_NopEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_DstBuffer* dst, const CIP_Header* new_header);
};

}  // namespace cip
