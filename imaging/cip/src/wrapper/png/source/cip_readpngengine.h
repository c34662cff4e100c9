// What the PNG row and whole-image engines share: the libpng front they read
// through and a row count.
#pragma once
#include "framework/container/cip_countedptr.h"
#include "framework/engine/cip_readengine.h"
#include "wrapper/png/source/cip_pnginfointernal.h"

namespace cip {

class CIP_PNGInfo;

class CIP_ReadPNGEngine : public CIP_ReadEngine {
 public:
  explicit CIP_ReadPNGEngine(CIP_Manager* manager) : CIP_ReadEngine(manager) {}
  bool terminate() override;
  using CIP_ReadEngine::initiate;
  virtual bool initiate(CIP_InputStorage* storage, CIP_DstBuffer* dst, const CIP_PNGInfo& info);

 protected:
  bool check() const;

  CIP_CountedPtr<CIP_PNGInfoInternal> internal_;
  uint64_t rows_ = 0;
};

}  // namespace cip
