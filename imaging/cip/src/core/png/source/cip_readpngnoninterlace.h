// Builds the row engine of a non-interlaced PNG.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_InputStorage;
class CIP_PNGInfo;

class CIP_ReadPNGNoninterlace : public CIP_EngineCreator {
 public:
  explicit CIP_ReadPNGNoninterlace(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_InputStorage* storage, const CIP_PNGInfo& info);
};

}  // namespace cip
