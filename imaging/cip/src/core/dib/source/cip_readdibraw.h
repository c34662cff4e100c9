// Uncompressed and bit-field DIB pixels through CIP_ReadDIBRawEngine.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_DIBInfo;
class CIP_InputStorage;

class CIP_ReadDIBRaw : public CIP_EngineCreator {
 public:
  explicit CIP_ReadDIBRaw(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  // The storage stands at the first pixel byte.
  virtual CIP_Engine* engine(CIP_InputStorage* storage, const CIP_DIBInfo& info);
};

}  // namespace cip
