// Delivers a loaded JPEG stream line by line from the codec context that
// read its header.
#pragma once
#include "core/jpeg/source/cip_jpeginfointernal.h"
#include "framework/engine/cip_readengine.h"

namespace cip {

class CIP_JPEGInfo;

class CIP_DecodeJPEGEngine : public CIP_ReadEngine {
 public:
  explicit CIP_DecodeJPEGEngine(CIP_Manager* manager) : CIP_ReadEngine(manager) {}
  bool terminate() override;
  bool execute() override;
  using CIP_ReadEngine::initiate;
  // scale: output size in 256ths (256, 128, 64 or 32); luminance_only keeps
  // the first component of YCbCr and L*a*b* streams.
  virtual bool initiate(CIP_InputStorage* storage, const CIP_JPEGInfo& info, CIP_DstBuffer* dst, int32_t scale,
                        bool luminance_only);

 private:
  uint64_t lines_ = 0;
  CIP_CountedPtr<CIP_JPEGInfoInternal> internal_;
  int32_t scale_ = 256;
  bool luminance_only_ = false;
};

}  // namespace cip
