// Run-length DIB pixels: the coded bytes, the RLE8 or RLE4 decoder and, for bottom-up data, the vertical mirror.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_DIBInfo;
class CIP_InputStorage;

class CIP_ReadDIBRLE : public CIP_EngineCreator {
 public:
  explicit CIP_ReadDIBRLE(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  // The storage stands at the first pixel byte.
  virtual CIP_Engine* engine(CIP_InputStorage* storage, const CIP_DIBInfo& info);
};

}  // namespace cip
